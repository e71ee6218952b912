// The view's message library and the codec each describe every device message's payload; these
// tests tie the two, so a layout changed on one side and not the other fails here. A library
// record's payload is built from its own field sizes; the codec's decoder must take exactly that
// many bytes and refuse one byte less (and one more), and a request's encoder must write exactly
// those bytes. The view must walk the same bytes to their end.
#include "runtime/protocol/codec/PayloadTestTables.h"

#include "model/messages/QuorZoz.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/codec/ReportPayloads.h"
#include "runtime/protocol/codec/TestJigPayloads.h"
#include "runtime/protocol/codec/TunnelPayloads.h"
#include "runtime/protocol/endpoint/DebugValueReport.h"
#include "runtime/protocol/view/BSTMsg.h"
#include "runtime/protocol/view/BstMessageLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace bst_library_codec_agreement_test_cases {

using namespace bem_test;

using QuorKitLib::BstFieldDef;
using QuorKitLib::BstMessageDef;

namespace {

// The byte every array, text and block field is filled with.
constexpr std::uint8_t kFill = 0x41;

// A field value other than the default 1, by field name: the codec checks these.
using FieldValues = std::vector<std::pair<std::string, std::uint64_t>>;

// One library record and the codec function that must agree with it. The id and part together pick
// the record, because one id can have several parts with different layouts, as 0xA041 does.
struct LayoutCase {
    std::uint32_t id;
    std::uint32_t part;
    // Exactly one of the two: responses and reports are decoded, requests encoded.
    std::function<int(const ByteZoz*)> decode;
    // Left empty in a decode row, and the other way round. The two layout tests use this emptiness
    // to skip rows that are not theirs; calling an empty std::function would throw.
    std::function<int(ByteZoz*)> encode;
    FieldValues values;
};

// Encoder for requests that are a header and nothing else, which buildPayload must match with an
// empty payload.
std::function<int(ByteZoz*)> noPayload(std::uint16_t id)
{
    // The id is captured by value because the returned function outlives this call.
    return [id](ByteZoz* b) { return bem_putHeader(id, b, 0); };
}

// These arrays have static storage, so the captureless lambdas in the table can point at them. The
// byte equals the fill that buildPayload gives arrays; the flag is 1, the value it gives numbers.
const std::uint8_t kOneByte[] = { kFill };
const std::uint8_t kOneFlag[] = { 1 };

// The debug report needs storage for its text before decoding starts, so it gets its own function
// instead of the into<> wrapper.
int decodeDebugValue(const ByteZoz* m)
{
    // The room lives on this stack frame. That is enough, since the report is dropped here and the
    // return code is all that leaves.
    std::uint8_t room[kDebugTextCapacity];
    DebugValueReport report {};
    byteZozInitExternal(&report.text, room, sizeof room);
    return bem_decodeDebugValue(m, &report);
}

// The value is matched to the field by its exact library name. A name that matches no field is
// ignored without a message, and the field then gets the default 1.
FieldValues variant(std::uint64_t id)
{
    return { { "Structure variant", id } };
}

std::vector<LayoutCase> layoutCases()
{
    // Request rows pass 1 for numbers and "A" (0x41, the fill byte) for text, so that the
    // encoder's bytes can equal those buildPayload makes from the library. The empty text for
    // 0xA143 and 0xA144 pairs with the empty text written for BSTK_LENGTH_TEXT. A new available
    // record needs a row here or an entry in kNotInCodec.
    return {
        // Responses of the main application.
        { 0xA000, 1, into<BemResult, bem_decodeHeaderOnly>(), {}, {} },
        { 0xA001, 1, into<BemResult, bem_decodeHeaderOnly>(), {}, {} },
        { 0xA002, 1, into<BemResult, bem_decodeHeaderOnly>(), {}, {} },
        { 0xA010, 1, into<HardwareInfoResult, bem_decodeHardwareInfo>(), {}, {} },
        { 0xA011, 1, into<OperatingModeResult, bem_decodeOperatingMode>(), {}, {} },
        { 0xA013, 1, into<PortFlagsResult, bem_decodePortPCodes>(), {}, {} },
        { 0xA014, 1, into<PortFlagsResult, bem_decodePortFlags>(), {}, {} },
        { 0xA015, 1, into<TotalTimeResult, bem_decodeTotalTime>(), {}, {} },
        { 0xA017, 1, into<PortBaudRateResult, bem_decodePortBaudRate>(), {}, {} },
        { 0xA018, 1, into<ByteArrayResult, bem_decodeByteArray>(), {}, {} },
        { 0xA019, 1, into<ByteArrayResult, bem_decodeByteArray>(), {}, {} },
        { 0xA01A, 1, into<KeyValueResult, bem_decodeKeyValue>(), {}, variant(0x500) },
        { 0xA040, 1, into<SupportedPgnListResult, bem_decodeSupportedPgnList>(), {}, variant(0x1100) },
        { 0xA041, 1, into<ProductInfoResult, bem_decodeProductInfoPart1>(), {}, {} },
        { 0xA041, 2, into<ProductInfoTextResult, bem_decodeProductInfoText>(), {}, {} },
        { 0xA041, 3, into<ProductInfoTextResult, bem_decodeProductInfoText>(), {}, {} },
        { 0xA041, 4, into<ProductInfoTextResult, bem_decodeProductInfoText>(), {}, {} },
        { 0xA041, 5, into<ProductInfoTextResult, bem_decodeProductInfoText>(), {}, {} },
        { 0xA041, 6, into<ProductInfoResult, bem_decodeProductInfo>(), {}, { { "Format", 17 } } },
        { 0xA042, 1, into<CanConfigResult, bem_decodeCanConfig>(), {}, {} },
        { 0xA043, 1, into<CanInfoFieldResult, bem_decodeCanInfoField>(), {}, {} },
        { 0xA044, 1, into<CanInfoFieldResult, bem_decodeCanInfoField>(), {}, {} },
        { 0xA045, 1, into<CanInfoFieldResult, bem_decodeCanInfoField>(), {}, {} },
        { 0xA046, 1, into<RxPgnEnableResult, bem_decodeRxPgnEnable>(), {}, {} },
        { 0xA047, 1, into<TxPgnEnableResult, bem_decodeTxPgnEnable>(), {}, {} },
        { 0xA04A, 1, into<PgnListIdResult, bem_decodePgnListId>(), {}, {} },
        { 0xA04B, 1, into<BemResult, bem_decodeHeaderOnly>(), {}, {} },
        { 0xA04C, 1, into<PgnListIdResult, bem_decodePgnListId>(), {}, {} },
        { 0xA04D, 1, into<PgnListParamsResult, bem_decodePgnListParams>(), {}, {} },
        { 0xA04E, 1, into<RxPgnListResult, bem_decodeRxPgnList>(), {}, variant(0x1101) },
        { 0xA04F, 1, into<TxPgnListResult, bem_decodeTxPgnList>(), {}, variant(0x1102) },
        { 0xA04F, 2, into<TxPgnListResult, bem_decodeTxPgnList>(), {}, variant(0x1103) },
        { 0xA060, 1, into<ChannelSettingResult, bem_decodeChannelSetting>(), {}, {} },
        { 0xA061, 1, into<ChannelSettingResult, bem_decodeChannelSetting>(), {}, {} },
        { 0xA062, 1, into<SampleRequestResult, bem_decodeSampleRequest>(), {}, {} },
        // Reports.
        { 0xA0F0, 1, into<StartupStatusReport, bem_decodeStartupStatus>(), {}, {} },
        { 0xA0F1, 1, into<ErrorReport, bem_decodeErrorReport>(), {}, {} },
        { 0xA0F2, 1, into<SystemStatusReport, bem_decodeSystemStatus>(), {}, {} },
        { 0xA0F3, 1, into<PortBaudRateResult, bem_decodePortBaudRate>(), {}, {} },
        { 0xA0F4, 1, into<NegativeAckReport, bem_decodeNegativeAck>(), {}, {} },
        { 0xA201, 1, decodeDebugValue, {}, {} },
        { 0xA202, 1, decodeDebugValue, {}, {} },
        { 0xA204, 1, decodeDebugValue, {}, {} },
        // Requests.
        { 0xA100, 1, {}, noPayload(0xA100), {} },
        { 0xA101, 1, {}, noPayload(0xA101), {} },
        { 0xA102, 1, {}, noPayload(0xA102), {} },
        { 0xA110, 1, {}, noPayload(0xA110), {} },
        { 0xA111, 1, {}, [](ByteZoz* b) { return bem_encodeSetOperatingMode(b, 1); }, {} },
        { 0xA113, 1, {}, [](ByteZoz* b) { return bem_encodeSetPortFlags(0xA113, b, kOneFlag, 1); }, {} },
        { 0xA114, 1, {}, [](ByteZoz* b) { return bem_encodeSetPortFlags(0xA114, b, kOneFlag, 1); }, {} },
        { 0xA115, 1, {}, [](ByteZoz* b) { return bem_encodeSetTotalTime(b, 1, 1); }, {} },
        { 0xA117, 1, {}, [](ByteZoz* b) { return bem_encodeSetPortBaudRate(b, 1, 1, 1); }, {} },
        { 0xA118, 1, {},
            [](ByteZoz* b) {
                std::uint8_t echo[] = { kFill };
                ByteZoz bytes;
                byteZozInitExternal(&bytes, echo, sizeof echo);
                // The init call is given the capacity of the storage; the length set here makes
                // the one byte count as content.
                bytes.length = sizeof echo;
                return bem_encodeEcho(b, &bytes);
            },
            {} },
        { 0xA119, 1, {}, [](ByteZoz* b) { return bem_encodeJsonRpc(b, "A", 1); }, {} },
        { 0xA11A, 1, {}, [](ByteZoz* b) { return bem_encodeSetKeyValue(b, 0x500, kOneByte, 1, kOneByte, 1); },
            variant(0x500) },
        { 0xA140, 1, {}, noPayload(0xA140), {} },
        { 0xA141, 1, {}, noPayload(0xA141), {} },
        { 0xA142, 1, {}, [](ByteZoz* b) { return bem_encodeSetCanConfig(b, 1, 1, 1); }, {} },
        { 0xA143, 1, {}, [](ByteZoz* b) { return bem_encodeSetCanInfoText(0xA143, b, "", 0); }, {} },
        { 0xA144, 1, {}, [](ByteZoz* b) { return bem_encodeSetCanInfoText(0xA144, b, "", 0); }, {} },
        { 0xA145, 1, {}, noPayload(0xA145), {} },
        { 0xA146, 1, {}, [](ByteZoz* b) { return bem_encodeSetRxPgnEnable(b, 1, 1, 1); }, {} },
        { 0xA147, 1, {}, [](ByteZoz* b) { return bem_encodeSetTxPgnEnable(b, 1, 1, 1); }, {} },
        { 0xA14A, 1, {}, [](ByteZoz* b) { return bem_encodePgnListId(0xA14A, b, 1); }, {} },
        { 0xA14B, 1, {}, noPayload(0xA14B), {} },
        { 0xA14C, 1, {}, [](ByteZoz* b) { return bem_encodePgnListId(0xA14C, b, 1); }, {} },
        { 0xA14D, 1, {}, noPayload(0xA14D), {} },
        { 0xA14E, 1, {}, noPayload(0xA14E), {} },
        { 0xA14F, 1, {}, noPayload(0xA14F), {} },
        { 0xA160, 1, {}, [](ByteZoz* b) { return bem_encodeSetChannelSetting(0xA160, b, 1, 1); }, {} },
        { 0xA161, 1, {}, [](ByteZoz* b) { return bem_encodeSetChannelSetting(0xA161, b, 1, 1); }, {} },
        { 0xA162, 1, {}, [](ByteZoz* b) { return bem_encodeSampleRequest(b, 1, 1, 1); }, {} },
    };
}

// Available records whose payload the codec never reads or writes: no command or observer of
// the runtime sends or decodes them, so there is nothing to tie their layout to.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> kNotInCodec = {
    { 0xA012, 1 },
    { 0xA016, 1 },
    { 0xA048, 1 },
    { 0xA048, 2 },
    { 0xA049, 1 },
    { 0xA049, 2 },
    { 0xA049, 3 },
    { 0xA049, 4 },
    { 0xA0F5, 1 },
    { 0xA112, 1 },
    { 0xA116, 1 },
    { 0xA148, 1 },
    { 0xA149, 1 },
    { 0xA200, 1 },
    { 0xA203, 1 },
    { 0xA220, 1 },
    { 0xFFFF, 1 },
};

// Writes the low byte first: 0x500 in four bytes becomes 00 05 00 00.
void putLE(Bytes& out, std::uint64_t value, unsigned width)
{
    // Bytes past the eighth are zero, because shifting a 64-bit value by 64 or more is undefined.
    for (unsigned i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(i < 8 ? value >> (8 * i) : 0));
}

struct BuiltPayload {
    Bytes bytes;
    // The bytes before a field that runs to the end of the payload (all of them without one).
    std::size_t fixedLength = 0;
    // Set when the last field runs to the payload's end. Extra bytes then belong to that field, so
    // the one-byte-more check does not apply.
    bool openTail = false;
};

// A payload laid out field by field as the library describes it: every number 1 unless the
// case names another value, every count 1 (one pass of its group, or one array byte), every
// text and block kFill bytes, a field that runs to the end one byte long.
BuiltPayload buildPayload(const BstMessageDef& def, const FieldValues& values)
{
    BuiltPayload out;
    // The number written last. A sized array or a group takes its count from here, so the count
    // field must come directly before what it counts, with no other number between.
    std::uint64_t previous = 0;
    // Looks a field up in the case's named values by comparing strings; the first match wins.
    const auto valueOf = [&](const BstFieldDef& field) {
        for (const auto& [name, value] : values) {
            if (name == field.name)
                return value;
        }
        return std::uint64_t { 1 };
    };
    const auto put = [&](const BstFieldDef& field) {
        switch (field.kind) {
        case QuorKitLib::BSTK_SIZED_ARRAY:
            // Inserts as many fill bytes as the count says. A count of 1 followed by such an array
            // gives 01 41.
            out.bytes.insert(out.bytes.end(), previous, kFill);
            break;
        case QuorKitLib::BSTK_TEXT:
        case QuorKitLib::BSTK_REMAINING_ARRAY:
            out.openTail = true;
            // Taken before the tail byte is added, so that the one-byte-less check cuts into the
            // fixed part. With four fixed bytes and a tail, the payload has five bytes and the
            // shortened one has three.
            out.fixedLength = out.bytes.size();
            out.bytes.push_back(kFill);
            break;
        case QuorKitLib::BSTK_LENGTH_TEXT:
            // An empty text: the length byte counts itself and the encoding byte (1, ASCII).
            out.bytes.push_back(2);
            out.bytes.push_back(1);
            break;
        default:
            // More than eight bytes cannot be one 64-bit number, so the field is filled as a
            // block, and the count in previous stays as it was.
            if (field.size > 8) {
                out.bytes.insert(out.bytes.end(), field.size, kFill);
            } else {
                // Remembered as well as written, since the next field may be counted by it.
                previous = valueOf(field);
                putLE(out.bytes, previous, field.size);
            }
        }
    };
    // The index moves on as the field is read, so within the loop body it already points at the
    // first member of a group, if there is one.
    for (std::uint32_t i = 0; i < def.fieldCount;) {
        const BstFieldDef& field = def.fields[i++];
        put(field);
        if (field.groupSize == 0)
            continue;
        for (std::uint64_t pass = 0; pass < previous; ++pass) {
            // Group members are written flat: a groupSize on a member itself is not looked at.
            for (std::uint32_t j = 0; j < field.groupSize; ++j)
                put(def.fields[i + j]);
        }
        // Steps over the members just written; without it they would be laid out a second time as
        // ordinary fields.
        i += field.groupSize;
    }
    if (!out.openTail)
        out.fixedLength = out.bytes.size();
    return out;
}

// Gives names such as 0xA041/6 for failure messages. The longest text, eight hex digits and ten
// decimal digits with the "0x" and the slash, takes 21 characters and fits the buffer.
std::string recordName(std::uint32_t id, std::uint32_t part)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%04X/%u", id, part);
    return text;
}

// Wraps a payload in a response header and returns the decoder's code, 0 for accepted. The case
// must have a decoder.
int decodeWithPayload(const LayoutCase& c, const Bytes& payload)
{
    // The message is a named local so that its bytes are still there while the decoder reads
    // through the view.
    const Bytes message = bemResponse(static_cast<std::uint16_t>(c.id), payload, 0, static_cast<std::uint8_t>(c.part));
    const ByteZoz view = viewOf(message);
    return c.decode(&view);
}

// The view's walk over the message: every field read, none cut short.
void expectViewWalksToTheEnd(const LayoutCase& c, const Bytes& message)
{
    QuorKitLib::BSTMsg view(QuorZoz(message.data(), message.size(), message.size()));
    // A failed ASSERT here leaves this helper but not the calling test, which goes on to the next
    // record.
    ASSERT_NE(view.definition(), nullptr) << recordName(c.id, c.part);
    // The view marks a field the payload does not reach as BSTK_NULL, so one such row means that
    // the library expects more bytes than the message has.
    for (unsigned row = 0; row < view.decodedFieldCount(); ++row)
        EXPECT_NE(view.fieldAt(row)->definition->kind, QuorKitLib::BSTK_NULL)
            << recordName(c.id, c.part) << " field " << row + 1 << " " << view.fieldAt(row)->name;
}

} // namespace

TEST(BstLibraryCodecAgreement, EveryAvailableRecordIsTiedToTheCodecOrListedAsNotInIt)
{
    const std::vector<LayoutCase> cases = layoutCases();
    std::size_t available = 0;
    for (std::size_t i = 0; i < QuorKitLib::bstMessageCount(); ++i) {
        const BstMessageDef& def = QuorKitLib::bstMessageAt(i);
        // Unavailable records need no tie to the codec and are left out of the count as well.
        if (!def.available)
            continue;
        ++available;
        const auto key = std::make_pair(def.id, def.part);
        const bool checked = std::any_of(
            cases.begin(), cases.end(), [&](const LayoutCase& c) { return c.id == def.id && c.part == def.part; });
        const bool listed = std::find(kNotInCodec.begin(), kNotInCodec.end(), key) != kNotInCodec.end();
        // Unequal flags mean exactly one is true: a record both checked and listed fails just as
        // one that is neither.
        EXPECT_TRUE(checked != listed) << recordName(def.id, def.part)
                                       << (checked ? " is checked and listed" : " is neither checked nor listed");
    }
    // Catches what the loop cannot see: a row or list entry that is repeated, or whose record is
    // not available, makes this sum larger than the number of available records.
    EXPECT_EQ(available, cases.size() + kNotInCodec.size());
}

TEST(BstLibraryCodecAgreement, DecodersTakeExactlyTheLibraryLayout)
{
    for (const LayoutCase& c : layoutCases()) {
        if (!c.decode)
            continue;
        const std::string name = recordName(c.id, c.part);
        const BstMessageDef* def = QuorKitLib::bstFindMessage(c.id, c.part);
        // Stops the whole test, since the definition is dereferenced next.
        ASSERT_NE(def, nullptr) << name;
        const BuiltPayload built = buildPayload(*def, c.values);

        EXPECT_EQ(decodeWithPayload(c, built.bytes), 0) << name << " takes its layout";
        // With no fixed bytes there is nothing to cut, and 0 - 1 would wrap round to a huge
        // length.
        if (built.fixedLength > 0) {
            const Bytes shorter(
                built.bytes.begin(), built.bytes.begin() + static_cast<std::ptrdiff_t>(built.fixedLength - 1));
            EXPECT_NE(decodeWithPayload(c, shorter), 0) << name << " refuses one byte less";
        }
        // Records without a payload are left out, so a header-only decoder is not asked here to
        // refuse an extra byte.
        if (!built.openTail && !built.bytes.empty()) {
            EXPECT_NE(decodeWithPayload(c, built.bytes + Bytes { kFill }), 0) << name << " refuses one byte more";
        }
        // An empty payload has no fields to walk.
        if (!built.bytes.empty())
            expectViewWalksToTheEnd(
                c, bemResponse(static_cast<std::uint16_t>(c.id), built.bytes, 0, static_cast<std::uint8_t>(c.part)));
    }
}

// The reverse direction: the codec writes the message, and the library's layout is what its bytes
// are compared with.
TEST(BstLibraryCodecAgreement, EncodersWriteExactlyTheLibraryLayout)
{
    for (const LayoutCase& c : layoutCases()) {
        if (!c.encode)
            continue;
        const std::string name = recordName(c.id, c.part);
        const BstMessageDef* def = QuorKitLib::bstFindMessage(c.id, c.part);
        ASSERT_NE(def, nullptr) << name;
        const BuiltPayload built = buildPayload(*def, c.values);

        // Made anew for each row, so no bytes of an earlier request can remain in it.
        TestBuffer buffer;
        ASSERT_EQ(c.encode(buffer.get()), 0) << name;
        const Bytes written = buffer.bytes();
        // Guards the next line, where stepping three bytes into a shorter message would be
        // undefined.
        ASSERT_GE(written.size(), 3u) << name;
        // The first three bytes are the command header (BST id, store length, BEM id), which the
        // library's fields do not describe.
        EXPECT_EQ(Bytes(written.begin() + 3, written.end()), built.bytes) << name;
        if (!built.bytes.empty())
            expectViewWalksToTheEnd(c, written);
    }
}

} // namespace bst_library_codec_agreement_test_cases
