/*
 * Runs a real SerialPort against the gateway simulator over a pty pair and checks what comes back.
 * A request is encoded and framed, written to the port and answered by the simulator; the answer's
 * bytes pass from the port through the BDTP reader into the collector, from which the tests take
 * whole messages and decode them with the codec. Messages are told apart only by their position in
 * the collector, so a test notes how many it holds before it causes new ones. The simulator keeps
 * its state within a test, which makes the order of requests matter.
 */
#include "common/threads/EventRecorder.h"
#include "runtime/core/serial/SerialPort.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/codec/ReportPayloads.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/MessageCollector.h"
#include "runtime/support/SimulatedGatewayTest.h"
#include "standards/support/N2KLogReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

namespace gateway_link_test_cases {

using namespace QCCompLib;
using Bytes = GatewaySimulator::Bytes;

namespace {

// Encodes the request into a local buffer, which limits the unframed message to 256 bytes, and
// copies out only the length the encoder used before that buffer goes away.
Bytes framedRequest(std::uint16_t messageId, const Bytes& payload)
{
    std::uint8_t memory[256];
    ByteZoz buffer;
    byteZozInitExternal(&buffer, memory, sizeof memory);
    bem_putMessage(messageId, &buffer, payload.data(), payload.size(), false);
    return GatewaySimulator::frame(Bytes(memory, memory + buffer.length));
}

// Decodes the answers with the codec's own decoder: 0 and the checks hold, or a failure.
using Check = std::function<::testing::AssertionResult(const std::vector<ByteZoz>& answers)>;

// Zeroing first means that a field the decoder leaves alone reads as 0 instead of as leftover
// memory, so a check on it gives the same outcome on every run.
template <typename Result> Result filled()
{
    Result result;
    std::memset(&result, 0, sizeof result);
    return result;
}

::testing::AssertionResult decoded(int code)
{
    // The shift binds tighter than the conditional, so the text with the code is attached to the
    // failure only.
    return code == 0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "decoder gave " << code;
}

// The message decoded by the codec's own decoder into a record filled with zeros first; the
// decoder's code in code.
template <typename Result, int (*Decode)(const ByteZoz*, Result*)> Result decodedAs(const Bytes& message, int& code)
{
    ByteZoz view;
    byteZozInitView(&view, message.data(), message.size());
    Result result = filled<Result>();
    code = Decode(&view, &result);
    // The record is returned even when the decoder fails, so a caller must look at code before it
    // relies on the fields; the PGN set test reads the header's error from such a record.
    return result;
}

// Four bytes, lowest first: 127250 is 0x0001F112 and gives 12 F1 01 00.
Bytes le32(std::uint32_t value)
{
    return { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
}

// Joins payload parts in the order written: le32(129025) + Bytes { 1 } + le32(3) makes 4 + 1 + 4 =
// 9 bytes. The left side is taken by value, so neither operand is changed.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool isSystemStatus(const Bytes& message)
{
    // The size check comes first because byte 2 is read; a shorter message counts as something
    // else.
    return message.size() > 2 && message[0] == 0xA0 && message[2] == 0xF2;
}

} // namespace

// The gateway simulator on the far end of a pty pair, a serial port on the near end.
class GatewayLinkTest : public SimulatedGatewayTest {
protected:
    // The tests read every message the gateway sends: no status reports in between.
    std::chrono::milliseconds gatewayStatusPeriod() const override { return std::chrono::milliseconds(0); }

    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        // The chain from port to reader to collector is complete before the port opens, so that no
        // message arriving early is lost and the counts taken later are right.
        reader.addObserver(&collector);
        port.addDeserialiser(&reader);
        ASSERT_EQ(port.open(nearPath().c_str(), 115200, 0), 0);
    }

    // Sends the request; the count messages that answer it (fewer when they did not come).
    std::vector<Bytes> ask(std::uint16_t request, const Bytes& payload, std::size_t count)
    {
        // The collector is never emptied, so this count marks where the answers begin. The result
        // is everything after it, not just count messages: an extra message already there makes
        // the caller's size check fail. A failed write or a wait that runs out gives an empty
        // list.
        const std::size_t before = collector.taken().size();
        const Bytes bytes = framedRequest(request, payload);
        if (port.write(bytes.data(), bytes.size()) != 0 || !collector.waitForMessages(before + count))
            return {};
        std::vector<Bytes> answers = collector.taken();
        answers.erase(answers.begin(), answers.begin() + static_cast<std::ptrdiff_t>(before));
        return answers;
    }

    // The order of these members matters: they are destroyed in reverse, so the port goes before
    // the reader it feeds, and the reader before the collector it reports to.
    MessageCollector collector;
    CommonLib::BDTPDeserialiser reader;
    SerialPort port { nullptr };
};

TEST_F(GatewayLinkTest, TheGatewayAnswersWhatDiscoveryAsks)
{
    // A default Identity supplies the expected values, so the test relies on the simulator running
    // with those defaults.
    const GatewaySimulator::Identity identity;
    struct Case {
        const char* name;
        std::uint16_t request;
        Bytes payload;
        std::size_t answers;
        Check check;
    };
    // The rows run in order against one gateway. The first expects the identity's own operating
    // mode and so must precede the row that sets mode 2; the hardware information row then expects
    // that 2.
    const Case cases[] = {
        { "operating mode", 0xA111, {}, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<OperatingModeResult>();
                auto ok = decoded(bem_decodeOperatingMode(&a[0], &r));
                if (ok
                    && (r.operatingMode != identity.operatingMode || r.head.header.modelId != identity.modelId
                        || r.head.header.serialId != identity.serialId))
                    return ::testing::AssertionFailure() << "mode " << r.operatingMode;
                return ok;
            } },
        { "set operating mode", 0xA111, { 2, 0 }, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<OperatingModeResult>();
                auto ok = decoded(bem_decodeOperatingMode(&a[0], &r));
                return ok && r.operatingMode != 2 ? ::testing::AssertionFailure() << "mode " << r.operatingMode : ok;
            } },
        { "hardware information", 0xA110, {}, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<HardwareInfoResult>();
                auto ok = decoded(bem_decodeHardwareInfo(&a[0], &r));
                return ok && r.operatingMode != 2 ? ::testing::AssertionFailure() << "mode " << r.operatingMode : ok;
            } },
        { "product information", 0xA141, {}, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<ProductInfoResult>();
                auto ok = decoded(bem_decodeProductInfo(&a[0], &r));
                return ok && identity.modelVersion != r.info.modelVersion
                    ? ::testing::AssertionFailure() << "model version " << r.info.modelVersion
                    : ok;
            } },
        { "CAN configuration", 0xA142, {}, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<CanConfigResult>();
                auto ok = decoded(bem_decodeCanConfig(&a[0], &r));
                std::uint64_t name = 0;
                // The decoded NAME is copied as raw bytes into an integer so that it can be
                // compared with the identity's in one step.
                std::memcpy(&name, r.name, sizeof name);
                return ok && (name != identity.canName || r.currentAddress != identity.sourceAddress)
                    ? ::testing::AssertionFailure() << "NAME " << name
                    : ok;
            } },
        { "supported PGN list", 0xA140, {}, 1,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<SupportedPgnListResult>();
                auto ok = decoded(bem_decodeSupportedPgnList(&a[0], &r));
                return ok && (r.receivedCount != r.totalCount || r.pgn[2] != 60928)
                    ? ::testing::AssertionFailure() << "count " << int { r.receivedCount }
                    : ok;
            } },
        { "transmit PGN list", 0xA14F, {}, 2,
            [&](const std::vector<ByteZoz>& a) {
                auto r = filled<TxPgnListResult>();
                auto ok = decoded(bem_decodeTxPgnList(&a[0], &r));
                // The list comes in two messages, and both are decoded into the same record: the
                // second adds to what the first left there. A fresh record for each would never
                // hold the whole list.
                if (ok)
                    ok = decoded(bem_decodeTxPgnList(&a[1], &r));
                return ok && (r.receivedCount != r.totalCount || r.enabledPgnCount != 9)
                    ? ::testing::AssertionFailure() << "enabled " << r.enabledPgnCount
                    : ok;
            } },
        { "port baud rate", 0xA117, { 1, 0x00, 0x96, 0, 0, 0x00, 0x96, 0, 0 }, 1,
            [&](const std::vector<ByteZoz>& a) {
                // The request's payload is port 1 followed by the rate twice, low byte first: 00
                // 96 00 00 is 0x9600, or 38400, the session rate expected back.
                auto r = filled<PortBaudRateResult>();
                auto ok = decoded(bem_decodePortBaudRate(&a[0], &r));
                return ok && (r.port != 1 || r.sessionBaudRate != 38400)
                    ? ::testing::AssertionFailure() << "baud " << r.sessionBaudRate
                    : ok;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Bytes> answers = ask(c.request, c.payload, c.answers);
        // This must stop the test on a mismatch, since the checks index a[0] and, for the transmit
        // list, a[1].
        ASSERT_EQ(answers.size(), c.answers);
        std::vector<ByteZoz> views(answers.size());
        // Each view refers to the bytes of a message in answers, which therefore has to outlive
        // the check.
        for (std::size_t i = 0; i < answers.size(); ++i)
            byteZozInitView(&views[i], answers[i].data(), answers[i].size());
        EXPECT_TRUE(c.check(views));
    }
}

TEST_F(GatewayLinkTest, RecordedBusTrafficArrivesAsNmea2000Messages)
{
    const std::vector<n2klog::Message> log = n2klog::readLog(QUOR_DATA_DIR "/logs/n2k/candumpSample1.txt");
    ASSERT_GE(log.size(), 300u);
    std::vector<GatewaySimulator::N2kMessage> traffic;
    for (std::size_t i = 0; i < 300; ++i)
        traffic.push_back({ log[i].pgn, log[i].priority, log[i].source, log[i].destination, log[i].data });
    gateway->streamN2k(traffic);

    ASSERT_TRUE(collector.waitForMessages(traffic.size()));
    const std::vector<Bytes> received = collector.taken();
    ASSERT_EQ(received.size(), traffic.size());
    for (std::size_t i = 0; i < traffic.size(); ++i) {
        SCOPED_TRACE(i);
        const Bytes& m = received[i];
        ASSERT_GE(m.size(), 13u);
        EXPECT_EQ(m[0], 0x93);
        // The PGN has 18 bits, spread over two bytes and the low two bits of a third. For 127250
        // (0x1F112) they are 0x12, 0xF1 and 1; the mask drops whatever else byte 5 carries.
        EXPECT_EQ(std::uint32_t(m[3] | m[4] << 8 | (m[5] & 3) << 16), traffic[i].pgn);
        EXPECT_EQ(m[7], traffic[i].source);
        // The bus data starts at byte 13 and runs to the end; the size check above keeps this
        // range valid, and a message of exactly 13 bytes gives empty data.
        EXPECT_EQ(Bytes(m.begin() + 13, m.end()), traffic[i].data);
    }
}

// The gateway's PGN lists follow the set requests of one PGN: what a set changes, a get and the
// lists give back; a PGN the gateway does not support is refused and changes nothing.
TEST_F(GatewayLinkTest, ThePgnListsFollowTheSetRequests)
{
    struct Case {
        const char* name;
        std::uint16_t request;
        Bytes payload;
        std::int32_t error;
        std::uint32_t enabled;
        std::uint32_t maskOrRate;
    };
    // A payload of the PGN alone asks; one with an enable byte sets, and the mask or rate may
    // follow. Each asking row expects what the set before it left, and the lists checked further
    // down are the outcome of all rows together, so changing a row changes them too.
    const Case cases[] = {
        { "receive 127250 off, its mask kept", 0xA146, le32(127250) + Bytes { 0 }, 0, 0, 1 },
        { "receive 127250 asked", 0xA146, le32(127250), 0, 0, 1 },
        { "receive 129025 with mask 3", 0xA146, le32(129025) + Bytes { 1 } + le32(3), 0, 1, 3 },
        { "transmit 128267 off", 0xA147, le32(128267) + Bytes { 0 } + le32(1000), 0, 0, 1000 },
        { "transmit 130306 every 250 ms", 0xA147, le32(130306) + Bytes { 1 } + le32(250), 0, 1, 250 },
        { "transmit 130306 asked", 0xA147, le32(130306), 0, 1, 250 },
        { "a PGN the gateway does not support", 0xA146, le32(65280) + Bytes { 1 }, -1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Bytes> answer = ask(c.request, c.payload, 1);
        ASSERT_EQ(answer.size(), 1u);
        int code = 0;
        std::int32_t error = 0;
        std::pair<std::uint32_t, std::uint32_t> enable;
        if (c.request == 0xA146) {
            const auto r = decodedAs<RxPgnEnableResult, bem_decodeRxPgnEnable>(answer[0], code);
            // The error is taken from the answer's header whatever the decoder returned. For the
            // refused PGN only this error is compared, so the zeros in that row's last two columns
            // are never used.
            error = r.head.header.errorCode;
            enable = { r.enabled, r.receiveMask };
        } else {
            const auto r = decodedAs<TxPgnEnableResult, bem_decodeTxPgnEnable>(answer[0], code);
            error = r.head.header.errorCode;
            enable = { r.enabled, r.transmitRate };
        }
        EXPECT_EQ(error, c.error);
        if (c.error == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(enable, std::make_pair(c.enabled, c.maskOrRate));
        }
    }

    // The lists: index 5 is 127250, 6 128267, 7 129025, 8 130306.
    int code = 0;
    const std::vector<Bytes> rx = ask(0xA14E, {}, 1);
    ASSERT_EQ(rx.size(), 1u);
    const auto received = decodedAs<RxPgnListResult, bem_decodeRxPgnList>(rx[0], code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(received.totalCount, 8u);
    ASSERT_EQ(received.receivedCount, 8u);
    std::vector<std::pair<int, int>> receive;
    for (int i = 0; i < received.totalCount; ++i)
        receive.emplace_back(received.pgnIndex[i], received.receiveMask[i]);
    // Index 5 is absent because 127250 was switched off, and index 7 carries mask 3 as set for
    // 129025; the remaining entries keep mask 1.
    EXPECT_EQ(receive,
        (std::vector<std::pair<int, int>> {
            { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 6, 1 }, { 7, 3 }, { 8, 1 } }));

    const std::vector<Bytes> tx = ask(0xA14F, {}, 2);
    ASSERT_EQ(tx.size(), 2u);
    auto transmitted = decodedAs<TxPgnListResult, bem_decodeTxPgnList>(tx[0], code);
    ASSERT_EQ(code, 0);
    ByteZoz bits;
    byteZozInitView(&bits, tx[1].data(), tx[1].size());
    // The second message is decoded straight into the record of the first. decodedAs would start
    // from a zeroed record and lose the first part.
    ASSERT_EQ(bem_decodeTxPgnList(&bits, &transmitted), 0);
    EXPECT_EQ(transmitted.totalCount, 8u);
    EXPECT_EQ(transmitted.enabledPgnCount, 8u);
    EXPECT_EQ(transmitted.dataPage0Enables[0], 0xBF) << "every index but 6";
    // With index 6 switched off, the entries behind it move up: places 0 to 5 hold their own
    // index, place 6 holds index 7 and place 7 holds index 8. That last one is 130306, hence the
    // rate of 250 at place 7.
    EXPECT_EQ(transmitted.pgnIndex[6], 7u);
    EXPECT_EQ(transmitted.pgnIndex[7], 8u);
    EXPECT_EQ(transmitted.transmitRate[7], 250u);
    EXPECT_EQ(transmitted.priority[7], 2u);
}

// While its main application runs the gateway reports its system status at its pace: the load of
// the bus it carried since the last report and its operating mode. Its bootloader sends none.
TEST_F(GatewayLinkTest, TheMainApplicationReportsItsStatusAndTheBootloaderDoesNot)
{
    // Decodes afresh from all messages collected so far, starting at from, which is a position
    // among messages of every type and not among reports. Polling through it therefore repeats the
    // decoder check on the same messages.
    const auto reportsFrom = [&](std::size_t from) {
        std::vector<SystemStatusReport> reports;
        const std::vector<Bytes> messages = collector.taken();
        for (std::size_t i = from; i < messages.size(); ++i) {
            if (!isSystemStatus(messages[i]))
                continue;
            int code = 0;
            reports.push_back(decodedAs<SystemStatusReport, bem_decodeSystemStatus>(messages[i], code));
            EXPECT_EQ(code, 0);
        }
        return reports;
    };
    const auto waitForReports = [&](std::size_t from, std::size_t count) {
        return TestSupport::waitFor([&] { return reportsFrom(from).size() >= count; });
    };
    // The fixture turns status reports off, so this test has to turn them on itself.
    gateway->setStatusPeriod(std::chrono::milliseconds(100));
    ASSERT_TRUE(waitForReports(0, 1));
    const SystemStatusReport quiet = reportsFrom(0).front();
    EXPECT_EQ(quiet.head.header.modelId, GatewaySimulator::Identity().modelId);
    EXPECT_EQ(quiet.operatingMode, gateway->operatingMode());
    ASSERT_EQ(quiet.individualCount, 1u);
    EXPECT_EQ(quiet.individual[0].rxBandwidth, 0u);
    EXPECT_EQ(quiet.unifiedCount, 1u);

    // The bus carries traffic: a report gives its load; a report once it is quiet again, 0.
    const std::size_t streamed = collector.taken().size();
    // The position is noted before the traffic starts, so that the idle reports from earlier
    // cannot count as the quiet one expected after the load.
    const std::vector<GatewaySimulator::N2kMessage> traffic(150, { 127250, 2, 35, 255, Bytes(8, 0) });
    gateway->streamN2k(traffic);
    EXPECT_TRUE(TestSupport::waitFor([&] {
        const std::vector<SystemStatusReport> reports = reportsFrom(streamed);
        const auto load = [](const SystemStatusReport& r) { return r.individual[0].rxBandwidth; };
        const auto loaded = std::find_if(reports.begin(), reports.end(), [&](const auto& r) { return load(r) > 0; });
        // The search for a report with load 0 starts at the first loaded one, so the order counts:
        // loads of 0, 5, 0 pass, while 0, 0, 5 keep waiting.
        return loaded != reports.end()
            && std::any_of(loaded, reports.end(), [&](const auto& r) { return load(r) == 0; });
    }));

    // The host connects to the bootloader: no reports until the main application runs again.
    BootloaderSimulator bootloader(*gateway, {});
    const Bytes connect = framedRequest(0xA600, {});
    ASSERT_EQ(port.write(connect.data(), connect.size()), 0);
    // Waits for the answer to the connect request before counting, so that a report the main
    // application sent just before the switch is not taken for one from the bootloader.
    ASSERT_TRUE(TestSupport::waitFor([&] {
        const std::vector<Bytes> messages = collector.taken();
        return std::any_of(messages.begin(), messages.end(),
            [](const Bytes& m) { return m.size() > 2 && m[0] == 0xA5 && m[2] == 0x00; });
    }));
    const std::size_t reportsBefore = reportsFrom(0).size();
    // Five report periods of 100 ms: a main application still running would have reported several
    // times by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(reportsFrom(0).size(), reportsBefore);
    gateway->restartMainApplication("1.000,2.000", 2000);
    // Counted from the first message, so one report more than before the restart is enough.
    EXPECT_TRUE(waitForReports(0, reportsBefore + 1));
}

} // namespace gateway_link_test_cases
