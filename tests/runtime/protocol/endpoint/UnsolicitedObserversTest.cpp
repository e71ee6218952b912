/*
 * Follows unsolicited reports from raw message bytes to the observers registered for an end point.
 * A report observer decodes the message and passes the outcome through the registry, with a fake
 * source at one end supplying mode, address and sender check, and a recording observer at the
 * other writing down what it hears. Some tests feed the report observers directly; the sender
 * tests go through a BstStream or RemoteStream, so that wrapped messages pass the real unwrapping.
 * Recorded calls are compared as text, which makes their number and order part of each check.
 */
#include "runtime/protocol/endpoint/SenderCheck.h"
#include "runtime/protocol/endpoint/UnsolicitedMsgObserver.h"
#include "runtime/protocol/endpoint/UnsolicitedObserverRegistry.h"
#include "runtime/protocol/endpoint/IUnsolicitedSource.h"
#include "runtime/protocol/streams/BstStream.h"
#include "runtime/protocol/streams/MessageKind.h"
#include "runtime/protocol/streams/RemoteStream.h"

#include "../codec/BemTestMessages.h"
#include "runtime/protocol/codec/BstN2kWrap.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace unsolicited_observers_test_cases {

using namespace bem_test;

using namespace QCCompLib;

namespace {

// A 0x93 message as the gateway reports a BST message that a bus device sent wrapped.
Bytes receivedWrapped(const Bytes& bst, std::uint8_t source)
{
    // The first length byte counts everything after itself: ten header bytes, the inner length and
    // the two proprietary header bytes make 13, plus the BST message. The inner length counts only
    // the proprietary header and the message, hence + 2. Both are single bytes, so the wrapped
    // message may be at most 242 bytes long (242 + 13 = 255).
    Bytes m = { 0x93, static_cast<std::uint8_t>(bst.size() + 13), 0x07, 0x00, 0xEF, 0x01, 0x01, source, 0x78, 0x56,
        0x34, 0x12, static_cast<std::uint8_t>(bst.size() + 2),
        static_cast<std::uint8_t>(kMakerProprietaryHeader & 0xFF),
        static_cast<std::uint8_t>(kMakerProprietaryHeader >> 8) };
    return m + bst;
}

// An end point as the registry sees it.
struct FakeSource : IUnsolicitedSource {
    // Together with the address this decides whose reports are accepted. Left false, the end point
    // takes reports that arrive directly; set to true, it takes only those carried from the device
    // at that address.
    bool behindGateway = false;
    std::uint8_t address = 0xFE;
    int mode = 0;
    // Counts the reports that were accepted as activity, so a test can tell a refused or
    // undecodable report from a delivered one.
    int touched = 0;
    int getProtocolMode() override { return mode; }
    std::uint8_t getDeviceAddress() override { return address; }
    // The qualified name is needed: inside this struct the plain name finds the one-argument
    // member, which hides the three-argument library function.
    bool isOwnDeviceSender(int sender) override { return QCCompLib::isOwnDeviceSender(behindGateway, address, sender); }
    void markUnsolicitedReceived() override { ++touched; }
};

// Writes one line per call, e.g. "startup v=0x0203 causes=0x5" or "error QVN_ERR_BEM_PAYLOAD_MISMATCH".
struct RecordingObserver : IUnsolicitedObserver {
    // Holds errors as well as reports, while heads grows only with reports. The two share indexes
    // only as long as no error has been recorded.
    std::vector<std::string> calls;
    std::vector<BemResult> heads;
    Bytes debugText;
    bool throwOnSystemStatus = false;

    void add(const std::string& line, const BemResult& head)
    {
        calls.push_back(line);
        heads.push_back(head);
    }
    void onError(int code) override { calls.push_back("error " + std::to_string(code)); }
    void onStartupStatus(const StartupStatusReport* r) override
    {
        // Numbers are written in decimal, so version 0x0203 appears as 515 and causes 0x85 as 133.
        add("startup v=" + std::to_string(r->firmwareVersion) + " causes=" + std::to_string(r->resetCauses), r->head);
    }
    void onErrorReport(const ErrorReport* r) override { add("errorReport " + std::to_string(r->byteCount), r->head); }
    void onSystemStatus(const SystemStatusReport* r) override
    {
        add("system " + std::to_string(r->individualCount), r->head);
        // The call is recorded before the throw, so a test can still count how often a failing
        // observer was called.
        if (throwOnSystemStatus)
            throw std::runtime_error("observer failure");
    }
    void onAnlgSample(const PortBaudRateResult* r) override { add("sample " + std::to_string(r->port), r->head); }
    void onNegativeAck(const NegativeAckReport* r) override { add("nak " + std::to_string(r->uniqueId), r->head); }
    void onDebugValueTxtAB(const DebugValueReport* r) override
    {
        add("debug " + std::to_string(r->value), r->head);
        // Copies exactly the reported length, so the text can be compared after the delivery has
        // returned and no terminator is relied on.
        debugText.assign(r->text.data, r->text.data + r->text.length);
    }
    void onBootConfirmSoftwareReset(const BemResult* r) override { add("reset", *r); }
    void onBootEraseFlashV2Status(const EraseReport* r) override
    {
        add("erase " + std::to_string(r->step) + "/" + std::to_string(r->steps), r->head);
    }
};

// The ten report observers of one end point, fed directly as a message front end would.
struct Reports {
    // Members are initialised in the order they are declared: the source comes first because the
    // registry is given its address, and the registry comes before the observers that point to it.
    // Keep this order when adding an observer.
    FakeSource source;
    UnsolicitedObserverRegistry registry { &source };
    StartupStatusObserver startup { &registry };
    ErrorReportObserver errorReport { &registry };
    SystemStatusObserver system { &registry };
    AnlgSampleObserver sample { &registry };
    NegativeAckObserver nak { &registry };
    DebugU32Observer debugU32 { &registry };
    DebugS32Observer debugS32 { &registry };
    DebugS64Observer debugS64 { &registry };
    ConfirmSoftwareResetObserver reset { &registry };
    EraseFlashV2Observer erase { &registry };

    // Picks the observer that a front end would have chosen by message id. Any id not listed ends
    // up at the erase observer, which is how 0xA7F0 gets there, so a new report type needs its own
    // case.
    IStreamObserver_s* forId(std::uint16_t id)
    {
        switch (id) {
        case 0xA0F0:
            return &startup;
        case 0xA0F1:
            return &errorReport;
        case 0xA0F2:
            return &system;
        case 0xA0F3:
            return &sample;
        case 0xA0F4:
            return &nak;
        case 0xA201:
            return &debugU32;
        case 0xA202:
            return &debugS32;
        case 0xA204:
            return &debugS64;
        case 0xA5F0:
            return &reset;
        default:
            return &erase;
        }
    }
    // Takes the message by value so that the bytes behind the view stay alive for the whole call,
    // even when the caller passes a temporary.
    void deliver(std::uint16_t id, Bytes message)
    {
        ByteZoz view = viewOf(message);
        forId(id)->onBemResponse(&view);
    }
};

struct DecodeCase {
    const char* name;
    std::uint16_t id;
    Bytes payload;
    // Device error code placed in the response. A nonzero code reaches the observer as an error in
    // place of the report: 5 gives "error 5".
    std::int32_t error;
    std::string expected;
};

class UnsolicitedDecodeTest : public ::testing::TestWithParam<DecodeCase> { };

TEST_P(UnsolicitedDecodeTest, ReachesTheObserverOperationOfItsRecord)
{
    const DecodeCase& c = GetParam();
    Reports reports;
    RecordingObserver observer;
    reports.registry.add(&observer);

    reports.deliver(c.id, bemResponse(c.id, c.payload, c.error));

    // Stops the test here when nothing or too much was recorded, since the next line indexes the
    // first entry.
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0], c.expected);
    // Only a report that decoded counts as activity.
    EXPECT_EQ(reports.source.touched, c.expected.rfind("error ", 0) == 0 ? 0 : 1);
}

Bytes errorReportPayload(std::uint8_t count)
{
    // The first byte states how many bytes follow, and exactly that many are added, so the payload
    // is always consistent. A count of 209 gives 210 bytes; when 210 is refused it is therefore
    // for its size, not for a wrong count.
    Bytes p { count };
    p.resize(1 + count, 'x');
    return p;
}

// The cases sit on the edges of decoding. Startup flags may be one byte (0x85 = 133) or four
// (0x00010085 = 65669). The same 32 bits 0x80000001 read as 2147483649 unsigned and as -2147483647
// signed, and the 64-bit value arrives low half first, giving -2. A debug value with no text after
// it is an error, as is a 64-bit one with only six bytes. The case names become test names, so
// they must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Reports, UnsolicitedDecodeTest,
    ::testing::Values(
        DecodeCase { "StartupShortFlags", 0xA0F0, le16(0x0203) + Bytes { 0x85 }, 0, "startup v=515 causes=133" },
        DecodeCase { "StartupWideFlags", 0xA0F0, le16(0x0203) + le32(0x00010085), 0, "startup v=515 causes=65669" },
        DecodeCase { "ErrorReport209", 0xA0F1, errorReportPayload(209), 0, "errorReport 209" },
        DecodeCase { "ErrorReport210", 0xA0F1, errorReportPayload(210), 0, "error -1140" },
        DecodeCase { "NegativeAck", 0xA0F4, le32(0xA041), 0, "nak 41025" },
        DecodeCase { "DebugU32HighBit", 0xA201, le32(0x80000001) + Bytes { 'a' }, 0, "debug 2147483649" },
        DecodeCase { "DebugS32HighBit", 0xA202, le32(0x80000001) + Bytes { 'a' }, 0, "debug -2147483647" },
        DecodeCase { "DebugS64", 0xA204, le32(0xFFFFFFFE) + le32(0xFFFFFFFF) + Bytes { 'a' }, 0, "debug -2" },
        DecodeCase { "DebugValueWithoutText", 0xA201, le32(7), 0, "error -1140" },
        DecodeCase { "DebugS64TooShort", 0xA204, le32(7) + Bytes { 1, 2 }, 0, "error -1140" },
        DecodeCase { "ResetConfirmed", 0xA5F0, {}, 0, "reset" },
        DecodeCase { "ResetWithDeviceError", 0xA5F0, {}, 5, "error 5" },
        DecodeCase {
            "EraseProgress", 0xA7F0, le16(3) + le16(9) + le32(0x8000) + le32(0x8FFF) + le32(0x1000), 0, "erase 3/9" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UnsolicitedDebugReport, TextBufferHoldsExactlyTheBytesAfterTheValue)
{
    Reports reports;
    RecordingObserver observer;
    reports.registry.add(&observer);

    // The payload is a four-byte value followed by six text bytes; only those six may show up in
    // the text.
    reports.deliver(0xA201, bemResponse(0xA201, le32(42) + Bytes { 'v', 'o', 'l', 't', 's', '!' }));
    EXPECT_EQ(observer.debugText, (Bytes { 'v', 'o', 'l', 't', 's', '!' }));

    // A text longer than the 223-byte block is cut, never written past it.
    reports.deliver(0xA201, bemResponse(0xA201, le32(42) + Bytes(235, 't')));
    EXPECT_EQ(observer.debugText, Bytes(223, 't'));
}

TEST(UnsolicitedRegistry, FillsTheHeadAndCallsObserversInRegistrationOrder)
{
    Reports reports;
    reports.source.mode = 2;
    reports.source.address = 35;
    reports.source.behindGateway = true;
    RecordingObserver first;
    RecordingObserver second;
    // The observer registered first is the one that fails, so the second is reached only if the
    // registry contains the exception and carries on.
    first.throwOnSystemStatus = true;
    EXPECT_EQ(reports.registry.add(&first), 0);
    EXPECT_EQ(reports.registry.add(&second), 0);
    // A second registration of the same observer is refused and leaves the list as it was;
    // otherwise the first observer would record the report twice.
    EXPECT_EQ(reports.registry.add(&first), QVN_ERR_OBSERVER_REGISTERED);

    // Marks what follows as carried from device 35, matching the source's address. With
    // behindGateway set, a report delivered outside such a scope is not heard. The scope must be a
    // named variable, because a temporary would end before the delivery.
    CarriedDeliveryScope fromDevice(35);
    reports.deliver(0xA0F2, bemResponse(0xA0F2, Bytes { 0, 0 }));

    // The first observer throws; the second still hears the report, and the first only once.
    ASSERT_EQ(first.calls, std::vector<std::string> { "system 0" });
    ASSERT_EQ(second.calls, std::vector<std::string> { "system 0" });
    const BemResult& head = second.heads[0];
    // The first two entries mirror the source: protocol mode 2 and device address 35.
    EXPECT_EQ(head.callerArea[0], 2);
    EXPECT_EQ(head.callerArea[1], 35);
    EXPECT_EQ(head.callerArea[2], 0);
    EXPECT_EQ(head.elapsedMs, 0xFFFFFFFFu);
    EXPECT_EQ(head.header.messageId, 0xA0F2u);
    EXPECT_EQ(head.header.serialId, 0x0A0B0C0Du);
}

TEST(UnsolicitedRegistry, RemovalOfAnUnknownObserverIsRefused)
{
    Reports reports;
    RecordingObserver observer;
    EXPECT_EQ(reports.registry.remove(&observer), QVN_ERR_OBSERVER_NOT_REGISTERED);
    reports.registry.add(&observer);
    EXPECT_EQ(reports.registry.remove(&observer), 0);

    // The delivery after removal shows that a successful result really took the observer off the
    // list.
    reports.deliver(0xA0F4, bemResponse(0xA0F4, le32(1)));
    EXPECT_TRUE(observer.calls.empty());
}

// The gateway's own reports reach the local end point; a report carried in NMEA 2000 was sent by
// some device on the bus and must not pass as the gateway's.
TEST(UnsolicitedSender, LocalEndPointHearsOnlyItsOwnDevice)
{
    BstStream stream(nullptr, nullptr);
    Reports reports;
    // Only the reset observer is attached to the stream; the recording observer hears it through
    // the registry.
    stream.addObserver(&reports.reset);
    RecordingObserver observer;
    reports.registry.add(&observer);

    Bytes direct = bemResponse(0xA5F0, {});
    ByteZoz view = viewOf(direct);
    stream.onMessage(&view, MSG_KIND_BEM_RESPONSE);
    // The same report again, this time wrapped as sent by bus device 0x17. The source still has
    // behindGateway false, so this copy must be dropped.
    Bytes carried = receivedWrapped(direct, 0x17);
    ByteZoz carriedView = viewOf(carried);
    stream.onMessage(&carriedView, MSG_KIND_N2K);

    EXPECT_EQ(observer.calls, std::vector<std::string> { "reset" });
    // One touch for two messages: a report from a foreign sender does not count as activity
    // either.
    EXPECT_EQ(reports.source.touched, 1);
}

TEST(UnsolicitedSender, RemoteEndPointHearsOnlyItsOwnAddress)
{
    RemoteStream stream(nullptr, nullptr, 12);
    Reports reports;
    reports.source.behindGateway = true;
    reports.source.address = 12;
    stream.addObserver(&reports.startup);
    RecordingObserver observer;
    reports.registry.add(&observer);

    const Bytes report = bemResponse(0xA0F0, le16(1) + Bytes { 0 });
    // The foreign address 13 goes first and the stream's own address 12 second. Were the sender
    // ignored, two lines would be recorded instead of one.
    for (std::uint8_t source : { 13, 12 }) {
        Bytes carried = receivedWrapped(report, source);
        ByteZoz view = viewOf(carried);
        stream.onMessage(&view, MSG_KIND_N2K);
    }
    EXPECT_EQ(observer.calls, std::vector<std::string> { "startup v=1 causes=0" });

    // Delivered outside any carried delivery, the same report cannot be the remote device's.
    reports.deliver(0xA0F0, report);
    // The count stays at one, so the direct delivery added neither a report nor an error.
    EXPECT_EQ(observer.calls.size(), 1u);
}

} // namespace

} // namespace unsolicited_observers_test_cases
