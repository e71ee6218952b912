// A configuration transfer goes to whoever holds the device's place: the engine monitor's bus
// address behind the gateway, or the port for the gateway itself. When another device answers
// there (another engine monitor the list has not heard of yet, another unit on a moved lead),
// nothing is read from it or written to it and the transfer ends naming both; another claim of
// the address heard from the question on stops a transfer before its next request, or fails it
// when heard before its last reply.
#include "app/config/support/LiveConfigDevice.h"
#include "common/errors/QVNErrorCode.h"

#include <chrono>
#include <thread>

namespace transfers_in_another_devices_place_test_cases {

namespace {

constexpr int kEngineMonitor = StandardsLib::DBTT_ZAV;
constexpr std::uint64_t kOther = 0xC064A00022305E00ull;
constexpr std::uint16_t kProgramDbRequests[] = { 0xA400, 0xA401, 0xA402, 0xA403, 0xA404 };

// What a refused transfer told: the error replies' descriptions, the program log's lines.
class TransferRefusals : public LiveConfigDevice {
protected:
    std::vector<std::string> errorDescriptions()
    {
        std::vector<std::string> out;
        for (const std::string& json : replies.taken(replies.errors))
            out.push_back(parseJson(json).get<std::string>("error_description"));
        return out;
    }
    // The program log's lines that hold the text.
    std::vector<std::pair<int, std::string>> loggedWith(const std::string& text)
    {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& line : logged())
            if (line.second.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }
};

class TransfersInAnotherDevicesPlace : public TransferRefusals {
protected:
    bool engineMonitorOnTheBus() const override { return true; }

    // Another engine monitor answers at the address in place of the one listed, without a claim
    // the network view heard. It keeps its configuration where the listed one did: any request
    // that reaches it is counted there.
    void anotherEngineMonitorAnswers()
    {
        BusDeviceSimulator::Identity other = listed;
        other.serialId = 3000000000u;
        other.serialCode = "3000000000";
        other.canName = kOther;
        engineMonitor.reset();
        engineMonitor = std::make_unique<BusDeviceSimulator>(*gateway, other, *bootloader);
    }
    // The listed one answers at the address, which the view has it at: where another's claim took
    // the address, it claims it back, and the view has heard that before anything else is asked.
    void theListedEngineMonitorAnswers()
    {
        engineMonitor.reset();
        engineMonitor = std::make_unique<BusDeviceSimulator>(*gateway, listed, *bootloader);
        const auto inPlace = [&] {
            const auto known = runtimeManager->findN2kDevice(listed.canName, false);
            return known && known->sourceAddress() == listed.address;
        };
        if (inPlace())
            return;
        engineMonitor->announce();
        ASSERT_TRUE(waitUntil(inPlace));
    }
    int programDbRequests() const
    {
        int count = 0;
        for (const std::uint16_t request : kProgramDbRequests)
            count += bootloader->requestCount(request);
        return count;
    }

    const BusDeviceSimulator::Identity listed {};
};

} // namespace

TEST_F(TransfersInAnotherDevicesPlace, NothingIsReadFromOrWrittenToAnotherDeviceAtTheAddress)
{
    const std::string offline = newDocument("Engine room", 0, 3, kEngineMonitor);
    const std::string named = "Another device answers at bus address 30: ZAV-1 (SID 3000000000), not ZAV-1 (SID 4711)";
    struct Transfer {
        const char* what;
        std::function<int()> run;
        const char* told;
        const char* notLogged;
    };
    const Transfer transfers[] = {
        { "Load from Device", [&] { return loadFromDevice(); }, "; the configuration was not read", "Load config" },
        { "Send To Device", [&] { return sendToDevice(offline, "Engine room"); }, "; the configuration was not sent",
            "Sent config" },
    };
    for (const Transfer& transfer : transfers) {
        SCOPED_TRACE(transfer.what);
        // Its claim, as the transfer asks for it, takes the listed one out of the view.
        theListedEngineMonitorAnswers();
        anotherEngineMonitorAnswers();
        const int requests = programDbRequests();
        const std::size_t told = errorDescriptions().size();
        const std::size_t lines = loggedWith(named).size();
        EXPECT_EQ(transfer.run(), QVN_ERR_CFG_WRONG_DEVICE);
        EXPECT_EQ(programDbRequests(), requests) << "a request reached the other engine monitor";
        const std::vector<std::string> errors = errorDescriptions();
        ASSERT_EQ(errors.size(), told + 1);
        EXPECT_EQ(errors.back(), named + transfer.told);
        const auto logLines = loggedWith(named);
        ASSERT_EQ(logLines.size(), lines + 1);
        EXPECT_EQ(logLines.back(), std::make_pair(static_cast<int>(QVN_ERR_CFG_WRONG_DEVICE), named + transfer.told));
        EXPECT_TRUE(loggedWith(transfer.notLogged).empty());
    }
    // Nothing was read for the next document, and the document sent keeps its name.
    for (const std::string& json : replies.taken(replies.data))
        EXPECT_NE(parseJson(json).get<std::string>("type", ""), "LoadFromDevice") << json;
    EXPECT_NE(document(offline), nullptr);
    EXPECT_EQ(document("Engine room (SID 4711)"), nullptr);
}

// A send waits at its third page while something is heard, then goes on: another NAME's claim of
// the engine monitor's address, or a report of the gateway on the port under another serial number
// (the lead moved to another gateway, behind which an engine monitor answers as this one does). The
// send stops before its next request, and the box names both and says what reached the engine
// monitor, as its replies acknowledged it.
TEST_F(TransfersInAnotherDevicesPlace, AnotherUnitHeardWhileASendWaitsStopsItBeforeItsNextRequest)
{
    const std::string offline = newDocument("Engine room", 0, 3, kEngineMonitor);
    struct Heard {
        const char* what;
        std::function<void()> hear;
        const char* begins; // the box, up to the other device it names (as the view knows it by then)
        const char* ends;
    };
    const Heard cases[] = {
        { "another NAME's claim of the address",
            [&] {
                gateway->streamN2k({ GatewaySimulator::addressClaim(kOther, listed.address) });
                ASSERT_TRUE(waitUntil([&] { return runtimeManager->findN2kDevice(kOther, false) != nullptr; }));
            },
            "Another device claimed bus address 30: ",
            ", not ZAV-1 (SID 4711); the transfer stopped before its next request: ZAV-1 (SID 4711) was erased, took 3 "
            "pages and was not finalised" },
        { "a report of another gateway",
            [&] {
                // A system status report, as a gateway sends it once a second.
                const GatewaySimulator::Bytes status { 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0 };
                gateway->sendMessage(GatewaySimulator::response(
                    GatewaySimulator::anotherUnit(deviceIdentity), { 0xA0F2, status }));
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            },
            "Another gateway answers on the port: a device of SID 3000000000, not Gateway simulator (SID 1234567), "
            "which carried what ZAV-1 (SID 4711) answers at bus address 30; ",
            "the transfer stopped at that device's first message and sent nothing more: ZAV-1 (SID 4711) was erased, "
            "took 3 pages and was not finalised" },
    };
    for (const Heard& heard : cases) {
        SCOPED_TRACE(heard.what);
        theListedEngineMonitorAnswers();
        const int pages = bootloader->requestCount(0xA402);
        const std::size_t told = errorDescriptions().size();
        bootloader->holdRequestsFrom(0xA402, 3);
        put({ "SendToDevice", deviceId, "0", offline, "Engine room" });
        ASSERT_TRUE(waitUntil([&] { return bootloader->isHolding(); }, 15000));
        heard.hear();
        bootloader->holdRequests(false);

        int code = 0;
        ASSERT_TRUE(events.waitForCompletion(code));
        EXPECT_EQ(code, QVN_ERR_CFG_WRONG_DEVICE);
        EXPECT_EQ(bootloader->requestCount(0xA402), pages + 3);
        EXPECT_EQ(bootloader->requestCount(0xA403), 0) << "the sector was finalised";
        const std::vector<std::string> errors = errorDescriptions();
        ASSERT_EQ(errors.size(), told + 1);
        const std::string& box = errors.back();
        const std::string ends = heard.ends;
        EXPECT_EQ(box.rfind(heard.begins, 0), 0u) << box;
        EXPECT_EQ(box.size() - std::min(box.size(), ends.size()), box.rfind(ends)) << box;
    }
    EXPECT_TRUE(loggedWith("Sent config").empty());
}

// The question for the address claim is answered by the listed engine monitor's claim, still on its
// way, and another NAME's claim of the address comes as a request of the transfer is answered,
// followed by another claim of the listed one, which puts the listed one back at the address in
// the network view; the listed one answers the transfer. The other's claim stops the transfer
// before its next request, the box saying what reached the engine monitor, or, heard before the
// last reply, fails it.
struct ClaimAfterAStaleAnswer {
    const char* name;
    bool load;
    std::uint16_t claimedAt; // the request answered after the claims, and which of its kind
    int nth; // 0: the last read
    int reached[4]; // set-sector, erase, write and read requests the transfer sent (-1: every block)
    const char* told;
};

void PrintTo(const ClaimAfterAStaleAnswer& claim, std::ostream* out)
{
    *out << claim.name;
}

class AClaimAfterAStaleAnswer : public TransfersInAnotherDevicesPlace,
                                public ::testing::WithParamInterface<ClaimAfterAStaleAnswer> { };

TEST_P(AClaimAfterAStaleAnswer, StopsTheTransferOrFailsItsLastReply)
{
    const ClaimAfterAStaleAnswer c = GetParam();
    const int reads = static_cast<int>(bootloader->config().programDbSize / bootloader->config().programDbBlockSize);
    const std::string offline = newDocument("Engine room", 0, 3, kEngineMonitor);
    gateway->claimAfterAStaleAnswer(
        listed.address, listed.canName, c.claimedAt, c.nth != 0 ? c.nth : reads, { kOther, listed.canName });
    int code = 0;
    if (c.load) {
        code = loadFromDevice();
    } else {
        put({ "SendToDevice", deviceId, "0", offline, "Engine room" });
        EXPECT_TRUE(events.waitForCompletion(code));
    }
    EXPECT_EQ(code, QVN_ERR_CFG_WRONG_DEVICE);
    const std::uint16_t requests[] = { 0xA400, 0xA401, 0xA402, 0xA404 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bootloader->requestCount(requests[i]), c.reached[i] < 0 ? reads : c.reached[i])
            << std::hex << requests[i];
    const std::vector<std::string> errors = errorDescriptions();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Another device claimed bus address 30: ", 0), 0u) << errors[0];
    const std::string ending = std::string(", not ZAV-1 (SID 4711)") + c.told;
    EXPECT_EQ(errors[0].size() - std::min(errors[0].size(), ending.size()), errors[0].rfind(ending)) << errors[0];
    EXPECT_TRUE(loggedWith(c.load ? "Load config" : "Sent config").empty());
    for (const std::string& json : replies.taken(replies.data))
        EXPECT_NE(parseJson(json).get<std::string>("type", ""), "LoadFromDevice") << json;
}

INSTANTIATE_TEST_SUITE_P(Transfers, AClaimAfterAStaleAnswer,
    ::testing::Values(ClaimAfterAStaleAnswer { "send_at_its_first_request", false, 0xA400, 1, { 1, 0, 0, 0 },
                          "; the transfer stopped before its next request: nothing was written to ZAV-1 (SID 4711)" },
        ClaimAfterAStaleAnswer { "read_at_its_first_request", true, 0xA400, 1, { 1, 0, 0, 0 },
            "; the transfer stopped before its next request: nothing was read" },
        ClaimAfterAStaleAnswer { "send_at_its_erase", false, 0xA401, 1, { 1, 1, 0, 0 },
            "; the transfer stopped before its next request: ZAV-1 (SID 4711) was erased, took no page and was not "
            "finalised" },
        ClaimAfterAStaleAnswer { "send_at_its_20th_page", false, 0xA402, 20, { 1, 1, 20, 0 },
            "; the transfer stopped before its next request: ZAV-1 (SID 4711) was erased, took 20 pages and was not "
            "finalised" },
        ClaimAfterAStaleAnswer { "read_at_its_second_block", true, 0xA404, 2, { 1, 0, 0, 2 },
            "; the transfer stopped before its next request: ZAV-1 (SID 4711) answered 2 of the 64 blocks; nothing "
            "of what was read was kept" },
        ClaimAfterAStaleAnswer { "send_at_its_finalise", false, 0xA403, 1, { 1, 1, 20, 0 },
            "; this was heard before the send's last reply: the configuration may have reached that device" },
        ClaimAfterAStaleAnswer { "read_at_its_last_block", true, 0xA404, 0, { 1, 0, 0, -1 },
            "; this was heard before the read's last reply: what was read may be that device's, and was not "
            "kept" }),
    [](const ::testing::TestParamInfo<ClaimAfterAStaleAnswer>& info) { return std::string(info.param.name); });

// The engine monitor listed at address 30 has left the bus (its lead moved), another answering there
// in its place: the question for the address claim is answered by the listed one's claim, still on
// its way, so the transfer begins; its first request is answered by the other engine monitor,
// whose reply names its own serial number. The transfer stops there and sends nothing more.
TEST_F(TransfersInAnotherDevicesPlace, AnotherEngineMonitorAnsweringAfterAStaleClaimTakesOneRequestOnly)
{
    const std::string offline = newDocument("Engine room", 0, 3, kEngineMonitor);
    const std::string named = "Another device answers at bus address 30: a device of SID 3000000000, not ZAV-1 (SID "
                              "4711); the transfer stopped at that device's first message and sent nothing more: ";
    struct Transfer {
        const char* what;
        std::function<int()> run;
        const char* told;
    };
    const Transfer transfers[] = {
        { "Load from Device", [&] { return loadFromDevice(); }, "nothing was read" },
        { "Send To Device", [&] { return sendToDevice(offline, "Engine room"); },
            "nothing was written to ZAV-1 (SID 4711); nothing was written to the device of SID 3000000000" },
    };
    for (const Transfer& transfer : transfers) {
        SCOPED_TRACE(transfer.what);
        theListedEngineMonitorAnswers();
        anotherEngineMonitorAnswers();
        gateway->claimAfterAStaleAnswer(listed.address, listed.canName, 0, 0, {});
        const int requests = programDbRequests();
        const std::size_t told = errorDescriptions().size();
        EXPECT_EQ(transfer.run(), QVN_ERR_CFG_WRONG_DEVICE);
        EXPECT_EQ(programDbRequests(), requests + 1) << "more than the first request reached the other engine monitor";
        const std::vector<std::string> errors = errorDescriptions();
        ASSERT_EQ(errors.size(), told + 1);
        EXPECT_EQ(errors.back(), named + transfer.told);
        EXPECT_EQ(loggedWith(named + transfer.told).size(), 1u);
    }
    EXPECT_TRUE(loggedWith("Load config").empty());
    EXPECT_TRUE(loggedWith("Sent config").empty());
}

// The gateway on the port, the lead moved to another unit of its model once the list read it.
using TransfersToAnotherUnitOnThePort = TransferRefusals;

TEST_F(TransfersToAnotherUnitOnThePort, ASendWritesNothingToItAndNamesBoth)
{
    const std::string offline = newDocument("Harbour", 0, 1, 0);
    GatewaySimulator otherUnit(pair->farPath(), GatewaySimulator::anotherUnit(deviceIdentity));
    gateway->stop();
    otherUnit.start();

    EXPECT_EQ(sendToDevice(offline, "Harbour"), QVN_ERR_CFG_WRONG_DEVICE);
    for (const GatewaySimulator::Bytes& request : otherUnit.requests())
        EXPECT_NE(request.front(), 0xA4) << "a ProgramDB request reached the other unit";
    EXPECT_EQ(errorDescriptions(),
        std::vector<std::string> { "Another device answers on the port: KTR-1 (SID 3000000000), not KTR-1 (SID "
                                   "1234567); the configuration was not sent" });
    EXPECT_TRUE(loggedWith("Sent config").empty());
    otherUnit.stop();
    gateway->start();
}

} // namespace transfers_in_another_devices_place_test_cases
