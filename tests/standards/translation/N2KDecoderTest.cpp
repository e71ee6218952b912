/*
 * Tests the decoder that takes an NMEA 2000 message and, by the field records of a gateway
 * database, stores its values in a repository or hands them to a sink. The bench ties these
 * together: decode feeds one payload, fetch and usable ask the repository, and the events list
 * holds what the sink's general callback got. Some tests replay recorded logs; the others use
 * small hand-made payloads. Repository and events keep their content between decodes, so tests
 * clear them or build a new bench where an earlier message would disturb the result.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "GatewayDatabase.h"
#include "TranslationTestSupport.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/N2KDecoder.h"
#include "standards/translation/decoder/N2KFieldRecord.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"
#include "support/N2KFieldWalk.h"
#include "support/N2KLogReader.h"
#include "support/TestBytes.h"

namespace n2_k_decoder_test_cases {

namespace {

// A decoder over a builder-made gateway database and a fresh "n2k" repository.
class DecoderBench {
public:
    explicit DecoderBench(const std::vector<gatewaydb::N2KSetting>& settings = {},
        std::uint32_t product = StandardsLib::DBTT_KTR_STANDARD)
        : db(gatewaydb::access(settings, product))
    {
        Repos_init(&repos);
        // The slots are planned before the memory for them is allocated, and the repository and
        // the sink are ready before the decoder is given their addresses. Decoder and callback
        // work on members of this bench, so it has to stay where it was built.
        Repos_planSlotsDefault(&repos);
        Repos_allocate(&repos, kSinkChannelN2K);
        Sink_init(&sink);
        Sink_setGeneralCallback(&sink, trtest::recordEvent, &events);
        N2KDecoder_init(&decoder, &repos, db->n2kSection(), &sink);
    }
    ~DecoderBench() { Repos_free(&repos); }

    void decode(std::uint32_t pgn, const std::vector<std::uint8_t>& data, std::uint8_t source = 1)
    {
        // The payload size is the vector's own length, so a test cuts a message short simply by
        // passing fewer bytes.
        const N2KPayload m { 0, pgn, 2, source, 255, static_cast<std::uint32_t>(data.size()), kN2KPayloadCapacity,
            data.data() };
        N2KDecoder_decode(&decoder, &m);
    }

    FieldValue fetch(std::int32_t type, std::uint8_t reference = 0, std::uint8_t instance = 0)
    {
        // The result starts zeroed and the return value of the fetch is not looked at, so callers
        // judge the value by its status.
        FieldValue v {};
        Repos_fetch(&repos, type, reference, instance, false, &v);
        return v;
    }

    bool usable(std::int32_t type, std::uint8_t reference = 0, std::uint8_t instance = 0)
    {
        const FieldValue v = fetch(type, reference, instance);
        return FieldValue_isUsable(&v);
    }

    std::unique_ptr<StandardsLib::DBAccess> db;
    RepositoryContext repos {};
    DecodedItemSink sink {};
    N2KDecoder decoder {};
    std::vector<trtest::SinkEvent> events;
};

std::string logPath(const char* name)
{
    std::string path(QUOR_DATA_DIR);
    path.append("/logs/n2k/").append(name);
    return path;
}

// Every configured plain field of a received message lands in the repository at the value an
// independent walk of the message's fields reads, under the reference its reference field
// gives. Each message is decoded into an emptied repository, so no other source interferes.
TEST(N2KDecoderRealTraffic, StoredValuesMatchAnIndependentWalkOfEachMessage)
{
    DecoderBench bench;
    // Messages of other PGNs in the logs are decoded as well, but their fields are not compared.
    const std::set<std::uint32_t> spot { 127250, 127251, 128259, 128267, 129025, 129026, 130306, 130310, 127488 };
    std::map<std::uint32_t, int> compared;
    for (const char* name : { "candumpSample1.txt", "candumpSample3.txt", "candump-fast.txt",
             "ais-over-n2k-candump.log", "susteranna2020.raw" }) {
        for (const n2klog::Message& m : n2klog::readLog(logPath(name))) {
            Repos_clearAll(&bench.repos);
            bench.decode(m.pgn, m.data, m.source);
            if (spot.count(m.pgn) == 0)
                continue;
            const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), m.pgn);
            ASSERT_NE(record, nullptr) << m.pgn;
            std::map<std::uint32_t, FieldValue> walked;
            n2kwalk::walk(m.pgn, m.data.data(), static_cast<std::uint32_t>(m.data.size()), [&](const n2kwalk::Field& f) {
                if (f.hasValue)
                    walked[f.row->fieldNumber] = f.value;
            });
            // The references are gathered in a pass of their own, because a reference field may
            // stand behind the field it qualifies: in 127250 the heading is field 1 and its
            // reference field 4. The type of a reference field is its reference kind, which serves
            // as the key.
            std::map<std::int32_t, std::uint8_t> references;
            for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
                const N2KFieldRecord f = N2KFieldRecord_read(N2KSection_fieldOf(bench.db->n2kSection(), record, i));
                if ((f.flags & N2KFIELD_REFERENCE) && walked.count(f.fieldNumber))
                    references[f.type] = static_cast<std::uint8_t>(walked[f.fieldNumber].value);
            }
            for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
                const N2KFieldRecord f = N2KFieldRecord_read(N2KSection_fieldOf(bench.db->n2kSection(), record, i));
                // Fields with a key flag are not plain values, and a field that the walk could not
                // read or found unusable leaves nothing to compare.
                if ((f.flags & N2KFIELD_KEY_MASK) || walked.count(f.fieldNumber) == 0
                    || !FieldValue_isUsable(&walked[f.fieldNumber]))
                    continue;
                // A type with a reference kind is looked up under the value the message gave for
                // that kind, or under 255 if it gave none; a type without a kind uses 0.
                const LibN2KRepositoryType_s* row = LibN2K_repositoryType(f.type);
                std::uint8_t reference = 0;
                // PGN 130310 has no reference field to consult: its field 1 is looked up under
                // reference 0 and its other fields under 1.
                if (m.pgn == 130310)
                    reference = f.fieldNumber == 1 ? 0 : 1;
                else if (row->referenceKind != 0)
                    reference = references.count(static_cast<std::int32_t>(row->referenceKind))
                        ? references[static_cast<std::int32_t>(row->referenceKind)]
                        : 255;
                const FieldValue stored = bench.fetch(f.type, reference, 0);
                ASSERT_TRUE(FieldValue_isUsable(&stored))
                    << name << " PGN " << m.pgn << " field " << int(f.fieldNumber) << " reference " << int(reference);
                const FieldValue& expected = walked[f.fieldNumber];
                // The repository may hold a value at another resolution than the message, so the
                // coarser of the two sets the tolerance.
                const double tolerance = std::max(trtest::resolution(stored), trtest::resolution(expected));
                EXPECT_NEAR(trtest::physical(stored), trtest::physical(expected), tolerance)
                    << name << " PGN " << m.pgn << " field " << int(f.fieldNumber);
                // Counted per PGN, so the check at the end notices a PGN whose comparisons were
                // all skipped.
                ++compared[m.pgn];
            }
        }
    }
    // Position, COG/SOG, heading, water speed, depth and wind were all met in the logs.
    for (const std::uint32_t pgn : { 129025u, 129026u, 127250u, 128267u, 130306u, 128259u })
        EXPECT_GT(compared[pgn], 0) << "PGN " << pgn << " never compared";
}

TEST(N2KDecoderRealTraffic, EveryAisMessageOfTheLogOpensAStreamThatEnds)
{
    DecoderBench bench({}, StandardsLib::DBTT_KTR_AIS);
    int begun = 0;
    for (const n2klog::Message& m : n2klog::readLog(logPath("ais-over-n2k-candump.log"))) {
        // Clearing per message makes the first and last event those of this message alone.
        bench.events.clear();
        bench.decode(m.pgn, m.data, m.source);
        if (m.pgn != 129038 && m.pgn != 129039 && m.pgn != 129794)
            continue;
        // front() and back() need a non-empty list, so an empty one ends the test here.
        ASSERT_FALSE(bench.events.empty()) << m.pgn;
        EXPECT_EQ(bench.events.front().event, SINK_EVENT_BEGIN);
        EXPECT_EQ(bench.events.back().event, SINK_EVENT_END);
        ++begun;
    }
    // Guards against a log that yields hardly any AIS messages, for which the loop would prove
    // little.
    EXPECT_GT(begun, 100);
    EXPECT_EQ(bench.sink.state, 0);
}

TEST(N2KDecoder, PgnWithReceiveClearStoresAndEmitsNothing)
{
    // The setting reads PGN, receive 0, transmit 1, period 100. The payload is the same one the
    // next test stores successfully, so the cleared receive flag makes the difference.
    DecoderBench bench({ { 127250, 0, 1, 100 } });
    bench.decode(127250, { 0x00, 0x10, 0x27, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD });
    EXPECT_FALSE(bench.usable(RD_HeadingSensor, 0));
    EXPECT_FALSE(bench.usable(RD_HeadingSensor, 1));
    EXPECT_TRUE(bench.events.empty());
}

TEST(N2KDecoder, HeadingGoesUnderTheReferenceItsMessageNames)
{
    // In the payload below, bytes 1 and 2 are 0x2710, or 10000 steps of 0.0001 rad, and the low
    // two bits of the last byte 0xFD are 1.
    DecoderBench bench;
    // Heading 1.0000 rad, magnetic (reference 1).
    bench.decode(127250, { 0x00, 0x10, 0x27, 0xFF, 0x7F, 0xFF, 0x7F, 0xFD });
    // Nothing may appear under reference 0, where a reader would take the heading for a true one.
    EXPECT_FALSE(bench.usable(RD_HeadingSensor, 0));
    const FieldValue magnetic = bench.fetch(RD_HeadingSensor, 1);
    ASSERT_TRUE(FieldValue_isUsable(&magnetic));
    EXPECT_NEAR(trtest::physical(magnetic), 1.0, 1e-4);
}

TEST(N2KDecoder, TemperaturePgnStoresSeaAndOutsideTemperatureUnderTheirReferences)
{
    // In the payload below, 0x7148 is 29000 and 0x6D60 is 28000, both in steps of 0.01 K; the
    // pressure is the not-available 0xFFFF.
    DecoderBench bench;
    // SID, water 290.00 K, outside 280.00 K, pressure.
    bench.decode(130310, { 0x00, 0x48, 0x71, 0x60, 0x6D, 0xFF, 0xFF, 0xFF });
    // One repository type holds both temperatures, so the reference has to keep them apart: 0 for
    // the sea, 1 for outside.
    EXPECT_NEAR(trtest::physical(bench.fetch(RD_Temperature, 0)), 290.0, 0.01);
    EXPECT_NEAR(trtest::physical(bench.fetch(RD_Temperature, 1)), 280.0, 0.01);
}

// 129540: SID, mode, satellites in view, then 12 bytes per satellite: PRN, elevation,
// azimuth, SNR, range residual, status (low 4 bits).
std::vector<std::uint8_t> satellites(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& prnAndStatus,
    std::uint8_t inView)
{
    // The count byte is given apart from the list, so a test can make the count and the number of
    // satellites disagree.
    std::vector<std::uint8_t> data { 0x01, 0xFD, inView };
    for (const auto& [prn, status] : prnAndStatus) {
        // The upper four bits of the last byte are ones, so status 2 is sent as 0xF2 and must
        // still be read as 2.
        const std::uint8_t sat[12] = { prn, 0x10, 0x27, 0x20, 0x4E, 0xB8, 0x0B, 0x00, 0x00, 0x00, 0x00,
            static_cast<std::uint8_t>(0xF0 | status) };
        data.insert(data.end(), sat, sat + 12);
    }
    return data;
}

TEST(N2KDecoder, FixedTextFieldsAreStoredAsTheirBytes)
{
    DecoderBench bench;
    // Datum: local "W84", deltas 0, reference "W84".
    bench.decode(129044, { 'W', '8', '4', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'W', '8', '4', 0 });
    for (const std::int32_t type : { RD_DatumLocalCode, RD_DatumReferenceCode }) {
        RepositoryCursor c;
        // Text is read through a cursor, which is opened on a type, placed on reference 0 and
        // instance 0, and then read. The ASSERTs end the test before a read without a found entry.
        ASSERT_EQ(RepositoryCursor_open(&c, &bench.repos, type, false), 0);
        ASSERT_TRUE(RepositoryCursor_find(&c, 0, 0, false)) << type;
        // Zeroed and one byte longer than the three letters, so that the bytes can be compared as
        // a C string.
        std::uint8_t code[4] = {};
        EXPECT_EQ(RepositoryCursor_read(&c, code, 4), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(code)), "W84") << type;
    }
}

TEST(N2KDecoder, SatellitesInViewDecodeOneRepetitionPerSatelliteCounted)
{
    DecoderBench bench;
    // Four satellites in the payload, but the count field says three.
    bench.decode(129540, satellites({ { 3, 1 }, { 9, 2 }, { 12, 2 }, { 30, 1 } }, 3));
    for (std::uint8_t j = 0; j < 3; ++j)
        EXPECT_TRUE(bench.usable(RD_GNSS_SatPRN, 0, j)) << int(j);
    // The fourth satellite, PRN 30, is in the payload but beyond the count, so instance 3 stays
    // empty.
    EXPECT_FALSE(bench.usable(RD_GNSS_SatPRN, 0, 3));
    EXPECT_EQ(bench.fetch(RD_GNSS_SatPRN, 0, 2).value, 12);
}

TEST(N2KDecoder, SolutionLookupListsUsedSatellitesByPrnRange)
{
    DecoderBench bench;
    // PRNs 5 (used), 40 (used, differential), 70 (used), 7 (tracked only).
    bench.decode(129540, satellites({ { 5, 2 }, { 40, 5 }, { 70, 2 }, { 7, 1 } }, 4));
    // The entries are positions in the message, not PRNs: PRN 40 at index 1 comes first, then PRN
    // 5 at index 0, then PRN 70 at index 2.
    const std::int64_t expected[] = { 1, 0, 2 };
    for (std::uint8_t i = 0; i < 3; ++i) {
        const FieldValue v = bench.fetch(RD_GNSS_SatSolutionLookup, 0, i);
        ASSERT_TRUE(FieldValue_isUsable(&v)) << int(i);
        EXPECT_EQ(v.value, expected[i]) << int(i);
    }
    // PRN 7 has status 1 and takes no entry, so the list ends after three.
    EXPECT_FALSE(bench.usable(RD_GNSS_SatSolutionLookup, 0, 3));
}

TEST(N2KDecoder, RepeatingGroupWhoseCountReadsZeroIsStillDecodedOnce)
{
    DecoderBench bench;
    // The count byte is 0 while the payload carries one satellite, and its PRN 21 is still
    // expected under instance 0.
    bench.decode(129540, satellites({ { 21, 2 } }, 0));
    EXPECT_EQ(bench.fetch(RD_GNSS_SatPRN, 0, 0).value, 21);
}

TEST(N2KDecoder, FieldsBeyondAShortPayloadAreNotRead)
{
    DecoderBench bench;
    // COG/SOG cut after the COG: the SOG lies beyond the payload and is not read.
    bench.decode(129026, { 0x00, 0xFC, 0x10, 0x27 });
    // The low two bits of 0xFC give reference 0, and the COG 0x2710 lies wholly within the four
    // bytes.
    EXPECT_TRUE(bench.usable(RD_COG, 0));
    EXPECT_FALSE(bench.usable(RD_SOG));
}

// AIS binary PGNs carry their own data length: a crafted length beyond the payload hands on
// only the bytes the payload holds.
TEST(N2KDecoder, AisBinaryDataIsBoundedByThePayload)
{
    DecoderBench bench({}, StandardsLib::DBTT_KTR_AIS);
    const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), 129797);
    ASSERT_NE(record, nullptr);
    // The field is taken by its index 5, so its type is checked before its bit position is used to
    // lay out the payload.
    const N2KFieldRecord size = N2KFieldRecord_read(N2KSection_fieldOf(bench.db->n2kSection(), record, 5));
    ASSERT_EQ(size.type, RD_AIS_BinaryDataFieldSize1);
    // The payload ends four bytes after the size field and is zero until the bytes below are set.
    std::vector<std::uint8_t> data(size.bitOffset / 8 + size.bitLength / 8 + 4, 0x00);
    data[0] = 8; // message id 8
    // The size field claims 1000 bits of data; the payload holds 4 bytes after it.
    data[size.bitOffset / 8] = 0xE8;
    data[size.bitOffset / 8 + 1] = 0x03;
    bench.decode(129797, data);
    // Without this flag the test would pass if no binary item was emitted at all.
    bool sawBinary = false;
    for (const trtest::SinkEvent& e : bench.events) {
        if (e.event == SINK_EVENT_BYTES && e.type == RD_AIS_BinaryDataField1) {
            sawBinary = true;
            EXPECT_EQ(e.bytes.size(), 4u);
        }
    }
    EXPECT_TRUE(sawBinary);
}

TEST(N2KDecoder, EverySpecialManoeuvreCodeIsHandedOnAsItWasSent)
{
    // PGN 129038's 2-bit indicator at bit 204 (0 not available, 1 not engaged, 2 engaged,
    // 3 reserved, as in the AIS message): no code of it stands for a bad value.
    for (const std::uint8_t raw : { 0, 1, 2, 3 }) {
        // A new bench per code, so the event found below belongs to this code alone.
        DecoderBench bench({}, StandardsLib::DBTT_KTR_AIS);
        std::vector<std::uint8_t> data(28, 0x00);
        data[0] = 1; // message id 1
        // Bit 204 is bit 4 of byte 25: 25 * 8 + 4 = 204.
        data[25] = static_cast<std::uint8_t>(raw << 4);
        bench.decode(129038, data);
        // Points into the events list, so it holds until the next decode or clear.
        const trtest::SinkEvent* indicator = nullptr;
        for (const trtest::SinkEvent& e : bench.events) {
            if (e.event == SINK_EVENT_VALUE && e.type == RD_AIS_SpecialManoeuvre)
                indicator = &e;
        }
        ASSERT_NE(indicator, nullptr) << int(raw);
        EXPECT_EQ(indicator->value, raw);
        EXPECT_EQ(indicator->status, FIELD_VALID) << int(raw);
    }
}

TEST(N2KDecoder, TopCodesThatTheFieldDefinesAreValues)
{
    // A field's all ones and all ones - 1 (3 and 2 of a 2-bit field) are "not available" and
    // "out of range" only where its definition leaves them without a meaning: an integrity of 2
    // is "Caution", an AIS repeat indicator of 3 the final retransmission.
    struct Case {
        std::uint32_t product;
        std::uint32_t pgn;
        std::uint32_t messageId; // AIS PGNs; 0 for others
        std::int32_t type;
        std::uint32_t code;
        std::int32_t status; // FIELD_VALID: the code is the value
    };
    const std::uint32_t kStandard = StandardsLib::DBTT_KTR_STANDARD;
    const std::uint32_t kAis = StandardsLib::DBTT_KTR_AIS;
    const Case cases[] = {
        { kStandard, 129029, 0, RD_GNSSIntegrity, 2, FIELD_VALID }, // Caution
        { kStandard, 129029, 0, RD_GNSSIntegrity, 3, FIELD_VALID }, // Unsafe
        { kAis, 129038, 1, RD_AIS_RepeatIndicator, 2, FIELD_VALID },
        { kAis, 129038, 1, RD_AIS_RepeatIndicator, 3, FIELD_VALID },
        { kAis, 129038, 1, RD_AIS_NavStatus, 14, FIELD_VALID }, // AIS-SART
        { kAis, 129038, 1, RD_AIS_TimeStamp, 62, FIELD_VALID }, // dead reckoning
        { kAis, 129041, 21, RD_AIS_AToNType, 31, FIELD_VALID },
        { kAis, 129794, 5, RD_AIS_Version, 2, FIELD_VALID },
        { kAis, 129795, 6, RD_AIS_SequenceNumber, 3, FIELD_VALID },
        { kAis, 129801, 12, RD_AIS_SequenceNumber, 2, FIELD_VALID },
        // Codes the definition gives no meaning keep the check.
        { kStandard, 129540, 0, RD_GNSSRangeResidualMode, 2, FIELD_OUT_OF_RANGE },
        { kStandard, 129540, 0, RD_GNSSRangeResidualMode, 3, FIELD_NOT_AVAILABLE },
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.pgn) + " type " + std::to_string(c.type) + " code "
            + std::to_string(c.code);
        // The database depends on the product of the case, hence a bench per case.
        DecoderBench bench({}, c.product);
        const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), c.pgn);
        ASSERT_NE(record, nullptr) << what;
        // Zero bytes leave the other fields at code 0, and the ASSERT in the loop confirms that
        // the field under test fits into the 80 bytes.
        std::vector<std::uint8_t> data(80, 0x00);
        bool placed = false;
        // Positions come from the field records of the database, so the payload needs no fixed
        // offsets. The message id is written too, since an AIS PGN needs a known one to open its
        // stream.
        for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
            const N2KFieldRecord f = N2KFieldRecord_read(N2KSection_fieldOf(bench.db->n2kSection(), record, i));
            if (f.type == RD_AIS_MessageID)
                putBits(data, f.bitOffset, f.bitLength, c.messageId);
            if (f.type == static_cast<std::uint32_t>(c.type)) {
                ASSERT_LE(f.bitOffset + f.bitLength, data.size() * 8) << what;
                putBits(data, f.bitOffset, f.bitLength, c.code);
                placed = true;
            }
        }
        // Fails if the PGN has no field of this type, in which case nothing would have been
        // tested.
        ASSERT_TRUE(placed) << what;
        bench.decode(c.pgn, data);
        FieldValue decoded {};
        // Types flagged as not kept do not reach the repository, so their value and status are
        // taken from the sink event; the others are read from the repository.
        if (LibN2K_repositoryFlags(*LibN2K_repositoryType(c.type)) & N2KREPO_NOT_KEPT) {
            const trtest::SinkEvent* emitted = nullptr;
            for (const trtest::SinkEvent& e : bench.events) {
                if (e.event == SINK_EVENT_VALUE && e.type == static_cast<std::uint32_t>(c.type))
                    emitted = &e;
            }
            ASSERT_NE(emitted, nullptr) << what;
            decoded.value = emitted->value;
            decoded.status = emitted->status;
        } else {
            // The slot's own status: a fetch gives an unusable GNSS integrity as a valid 0.
            decoded = bench.fetch(c.type);
            decoded.status = Repos_status(&bench.repos, c.type, 0, 0);
        }
        EXPECT_EQ(decoded.status, c.status) << what;
        // For codes without a meaning the status is the result, and the number that goes with it
        // is not compared.
        if (c.status == FIELD_VALID) {
            EXPECT_EQ(decoded.value, static_cast<std::int64_t>(c.code)) << what;
        }
    }
}

TEST(N2KDecoder, VariableTextWithoutAsciiEncodingIsSkipped)
{
    DecoderBench bench({}, StandardsLib::DBTT_KTR_AIS);
    // AIS safety-related broadcast: its text is a variable-length string.
    const std::uint8_t* record = N2KSection_findPGN(bench.db->n2kSection(), 129802);
    ASSERT_NE(record, nullptr);
    // Counts the text fields found, as the loop would check nothing for a PGN without one.
    int textFields = 0;
    for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
        const N2KFieldRecord f = N2KFieldRecord_read(N2KSection_fieldOf(bench.db->n2kSection(), record, i));
        const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
        if (dd == nullptr || dd->dataType != N2KDT_CH8OR16)
            continue;
        ++textFields;
        // Filled with the letter 'A' and ending eight bytes after the start of the text field.
        std::vector<std::uint8_t> data(f.bitOffset / 8 + 8, 0x41);
        data[0] = 12;
        // The length 6 includes the length and encoding bytes themselves, which leaves 4 letters.
        data[f.bitOffset / 8] = 6;
        data[f.bitOffset / 8 + 1] = 0; // not ASCII
        bench.events.clear();
        bench.decode(129802, data);
        for (const trtest::SinkEvent& e : bench.events)
            EXPECT_FALSE(e.event == SINK_EVENT_BYTES && e.type == f.type);
        // The same payload with the ASCII encoding 1 must now yield its 4 bytes, which shows that
        // the encoding byte alone caused the skip above.
        data[f.bitOffset / 8 + 1] = 1;
        bench.events.clear();
        bench.decode(129802, data);
        bool seen = false;
        for (const trtest::SinkEvent& e : bench.events)
            seen = seen || (e.event == SINK_EVENT_BYTES && e.type == f.type && e.bytes.size() == 4);
        EXPECT_TRUE(seen);
    }
    EXPECT_GT(textFields, 0);
}

TEST(N2KDecoder, ProprietaryStatusMessageIsHandedOnFieldByField)
{
    DecoderBench bench;
    // The first two bytes make 0x824F, whose low 11 bits are 0x24F = 591.
    const std::vector<std::uint8_t> status { 0x4F, 0x82, 0x00, 0x55, 0xAA, 0x12, 0x34, 0x56 };
    bench.decode(65535, status);
    EXPECT_TRUE(bench.events.empty()); // only when asked for
    bench.decoder.flags = N2K_DECODER_PROPRIETARY_STATUS;
    bench.decode(65535, status);
    // A begin event, one event per proprietary field and an end event.
    ASSERT_EQ(bench.events.size(), 2u + LibN2K_propFieldCount());
    EXPECT_EQ(bench.events.front().event, SINK_EVENT_BEGIN);
    EXPECT_EQ(bench.events[1].event, SINK_EVENT_PROPRIETARY_FIELD);
    EXPECT_EQ(bench.events[1].value, 0x24F); // manufacturer code 591
    EXPECT_EQ(bench.events.back().event, SINK_EVENT_END);
    // Another sub-message is not the status message.
    bench.events.clear();
    // This payload differs in its third byte alone, 1 instead of 0, and the decoder flag is still
    // set.
    bench.decode(65535, { 0x4F, 0x82, 0x01, 0x55, 0xAA, 0x12, 0x34, 0x56 });
    EXPECT_TRUE(bench.events.empty());
}

} // namespace

} // namespace n2_k_decoder_test_cases
