#include "app/firmware/programming/BootloaderLink.h"

#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "app/firmware/programming/protocol/UnitHold.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <thread>
#include <tuple>

namespace programming_run_test_cases {

using QuorKitLib::MemBlocks;

namespace {

constexpr std::uint16_t kWrite = 0xA802;
constexpr std::uint16_t kCrc = 0xA805;
constexpr std::uint16_t kEraseSection = 0xA803;


class ProgrammingRun : public BootloaderLink {
protected:
    void productImage(MemBlocks& image) { fillImage(image, { { 0, 5000 }, { 0x2000, 3000 }, { 0x5800, 1001 } }); }
};

TEST_F(ProgrammingRun, ACleanRunLeavesTheImageInFlashAndFinalises)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
    EXPECT_TRUE(bootloader->isFinalised());
    // Bytes of an erased block that the image does not hold read as erased flash.
    EXPECT_EQ(bootloader->flash(bootloader->mainAppAddress() + 5000, 4), BootloaderSimulator::Bytes(4, 0xFF));
}

// The programmer's worker, the runtime's threads and everyone else read one clock: while a run
// keeps them all busy, neither the tick nor the runtime's time base ever goes back.
TEST_F(ProgrammingRun, TheTickOnlyGoesForwardWhileTheProgrammerAndTheRuntimeRun)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    std::atomic<bool> over { false };
    std::atomic<unsigned> stepsBack { 0 };
    std::thread watcher([&] {
        std::uint32_t last = tickCount();
        while (!over.load()) {
            const std::uint32_t tick = tickCount();
            const std::uint32_t runtimeTick = QCCompLib::getSystemTicks();
            const std::uint32_t after = tickCount();
            if (static_cast<std::int32_t>(tick - last) < 0 || static_cast<std::int32_t>(runtimeTick - tick) < 0
                || static_cast<std::int32_t>(after - runtimeTick) < 0)
                ++stepsBack;
            last = after;
            std::this_thread::yield();
        }
    });
    const int result = programFirmware();
    over = true;
    watcher.join();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(stepsBack.load(), 0u);
}

TEST_F(ProgrammingRun, LostAndGarbledRepliesAreRetriedUntilTheImageIsWritten)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    bootloader->dropReplies(kWrite, 2);
    bootloader->garbleReplies(kWrite, 2);
    bootloader->dropReplies(kCrc, 1);
    bootloader->garbleReplies(kEraseSection, 1);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
    EXPECT_GT(bootloader->requestCount(kWrite), static_cast<int>((5000 + 3000 + 1001) / 128));
}

TEST_F(ProgrammingRun, ABootloaderThatRestartsMidWriteIsReconnectedAndTheWriteGoesOn)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    bootloader->restartAfter(kWrite, 20, 700);
    ASSERT_EQ(programFirmware(), 0);
    EXPECT_EQ(bootloader->restarts(), 1);
    // 72 write blocks; the pass goes on from the block that was lost rather than from the start.
    EXPECT_LT(bootloader->requestCount(kWrite), 72 + 10);
    expectFlashHolds(image);
    EXPECT_TRUE(bootloader->isFinalised());
}

TEST_F(ProgrammingRun, ABootloaderUpdateIsWrittenBeforeTheProductFirmware)
{
    MemBlocks update;
    fillImage(update, { { 0x40000, 700 } });
    MemBlocks image;
    productImage(image);
    setImages(&update, &image);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(update);
    expectFlashHolds(image);
    // Both were finalised: once after the update, once after the product firmware.
    EXPECT_EQ(bootloader->requestCount(0xA603), 2);
}

TEST_F(ProgrammingRun, ARunThatCannotGetTheProductImageNeverStartsTheBootloaderUpdate)
{
    MemBlocks update;
    fillImage(update, { { 0x40000, 700 } });
    MemBlocks image;
    productImage(image);
    struct Case {
        const char* name;
        std::vector<std::uint16_t> productPlatforms;
        int result;
    };
    // Platform 0x7777 is no device's; 0xFFFF marks a file whose platform list is undefined.
    const Case cases[] = {
        { "not for this device", { 0x7777 }, QVN_ERR_PLATFORM_MISMATCH },
        { "platform undefined", { 0xFFFF }, QVN_ERR_PLATFORM_MISMATCH },
    };
    for (const Case& c : cases) {
        relink();
        setImages(&update, &image);
        shelf.files["product.quop"].platforms = c.productPlatforms;
        programmer.openProductFile(folder.path() + "/product.quop");
        programmer.characteriseProductFirmware({ 13, 12, 2026 }, { 3, 0, 0, 0, 0 }, 40, 0);
        EXPECT_EQ(programFirmware(), c.result) << c.name;
        EXPECT_EQ(bootloader->requestCount(kEraseSection), 0) << c.name;
        EXPECT_EQ(bootloader->requestCount(kWrite), 0) << c.name;
    }
}

TEST_F(ProgrammingRun, AnImageBelowTheMainApplicationIsRefusedBeforeAnythingIsErased)
{
    MemBlocks image;
    std::vector<std::uint8_t> bytes(256, 0x11);
    image.addBlock(bootloader->mainAppAddress() - 256, 256, bytes.data());
    setImages(nullptr, &image);
    EXPECT_EQ(programFirmware(), QVN_ERR_PRG_OVERLAPS_BOOTLOADER);
    EXPECT_EQ(bootloader->requestCount(kEraseSection), 0);
}

// The bootloader that erases by erase blocks (structure 1) rather than by ranges.
class ProgrammingRunByEraseBlocks : public ProgrammingRun {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.structureId = 1;
        return config;
    }
};

TEST_F(ProgrammingRunByEraseBlocks, ACleanRunLeavesTheImageInFlash)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
    EXPECT_EQ(bootloader->requestCount(0xA801), 6); // erase blocks 0-2, 4-5 and 11
}

} // namespace

namespace {

// The addresses of the requests of one kind, in the order they were sent.
std::vector<std::uint32_t> addressesOf(const std::vector<GatewaySimulator::Bytes>& requests, std::uint16_t requestId)
{
    std::vector<std::uint32_t> addresses;
    for (const auto& request : requests)
        if (request.size() >= 7 && (request[0] << 8 | request[2]) == requestId)
            addresses.push_back(request[3] | request[4] << 8 | request[5] << 16 | std::uint32_t { request[6] } << 24);
    return addresses;
}

TEST_F(ProgrammingRunByEraseBlocks, TheHighestRangeIsErasedFirstAndWrittenLast)
{
    // Three ranges A < B < C, each one write block and one erase block.
    MemBlocks image;
    fillImage(image, { { 0, 100 }, { 0x1000, 100 }, { 0x2000, 100 } });
    setImages(nullptr, &image);
    ASSERT_EQ(programFirmware(), 0);
    const std::uint32_t a = bootloader->mainAppAddress();
    const auto requests = gateway->requests();
    EXPECT_EQ(addressesOf(requests, 0xA801), (std::vector<std::uint32_t> { a + 0x2000, a, a + 0x1000 }));
    EXPECT_EQ(addressesOf(requests, kWrite), (std::vector<std::uint32_t> { a + 0x1000, a, a + 0x2000 }));
    expectFlashHolds(image);
}

} // namespace

namespace {

TEST_F(ProgrammingRun, AWriteAskedForJustAsAKeepAliveFailedStartsOnceReconnected)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    // The keep-alive that follows the erase goes unanswered (sent and repeated).
    bootloader->dropRepliesAfter(kEraseSection, 0xA600, 2);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
}

// The run is made for the device of serial 1234567: a bootloader that reports another serial
// number takes nothing of it, one that reports none (never characterised) takes the run as
// before.
struct BootloaderSerial {
    const char* name;
    std::uint32_t serial;
    int ended;
};

void PrintTo(const BootloaderSerial& bootloader, std::ostream* out)
{
    *out << bootloader.name;
}

class ABootloaderOfASerial : public ProgrammingRun, public ::testing::WithParamInterface<BootloaderSerial> {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.serialId = GetParam().serial;
        return config;
    }
};

TEST_P(ABootloaderOfASerial, IsProgrammedOnlyWhenItIsTheChosenDevicesOrBlank)
{
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    programmer.expectBootloaderSerial(1234567);
    relink();
    ASSERT_EQ(programFirmware(), GetParam().ended);
    if (GetParam().ended == 0) {
        expectFlashHolds(image);
        return;
    }
    EXPECT_EQ(programmer.lastRunText(), "The bootloader on the port is another device's (SID 3000000000)");
    for (const std::uint16_t request : { std::uint16_t { 0xA801 }, kEraseSection, kWrite, std::uint16_t { 0xA603 } })
        EXPECT_EQ(bootloader->requestCount(request), 0) << std::hex << request;
}

INSTANTIATE_TEST_SUITE_P(Serials, ABootloaderOfASerial,
    ::testing::Values(BootloaderSerial { "the_chosen_devices", 1234567, 0 },
        BootloaderSerial { "another_devices", 3000000000u, QVN_ERR_FW_WRONG_DEVICE },
        BootloaderSerial { "blank", 0xFFFFFFFFu, 0 }),
    [](const ::testing::TestParamInfo<BootloaderSerial>& info) { return std::string(info.param.name); });

// The bootloader the run reconnects to after a silence (three blocks written, the fourth never
// answered) reports another serial number than the one the run first connected to: what a
// bootloader named at the run's start holds to its end. One that named the chosen serial number
// and names none now is another unit, refused before anything more is written to it; one blank
// from the start is programmed as before.
struct SerialAtReconnection {
    const char* name;
    std::uint32_t first;
    std::uint32_t then;
    int ended;
};

void PrintTo(const SerialAtReconnection& change, std::ostream* out)
{
    *out << change.name;
}

class ABootloaderReconnectedTo : public ProgrammingRun, public ::testing::WithParamInterface<SerialAtReconnection> { };

TEST_P(ABootloaderReconnectedTo, NamingNoSerialAfterTheChosenOneTakesNothingMore)
{
    bootloader->setSerialId(GetParam().first);
    MemBlocks image;
    productImage(image);
    setImages(nullptr, &image);
    programmer.expectBootloaderSerial(1234567);
    relink();
    bootloader->holdRequestsFrom(kWrite, 4);
    bootloader->restartAfter(kWrite, 4, 200);
    auto run = std::async(std::launch::async, [&] { return programFirmware(); });
    ASSERT_TRUE(until([&] { return bootloader->isHolding(); }, 20000));
    bootloader->setSerialId(GetParam().then);
    bootloader->holdRequests(false);
    ASSERT_EQ(run.get(), GetParam().ended);
    if (GetParam().ended == 0) {
        expectFlashHolds(image);
        return;
    }
    EXPECT_EQ(programmer.lastRunText(),
        "The bootloader on the port is another device's, one that names no serial number (SID "
            + std::to_string(GetParam().then) + ")");
    // The flash holds the three blocks written before the silence and nothing after them.
    std::vector<QuorKitLib::AddressRange> ranges;
    image.blockRanges(ranges);
    std::size_t held = 0;
    for (const auto& range : ranges) {
        std::vector<std::uint8_t> bytes(range.size());
        image.read_u8Array(range.start, bytes.data(), range.size());
        const BootloaderSimulator::Bytes flash = bootloader->flash(range.start, range.size());
        for (std::size_t i = 0; i < bytes.size(); ++i)
            held += flash[i] == bytes[i] && bytes[i] != 0xFF ? 1 : 0;
    }
    EXPECT_LE(held, 3u * 128u);
    EXPECT_FALSE(bootloader->isFinalised());
}

INSTANTIATE_TEST_SUITE_P(Serials, ABootloaderReconnectedTo,
    ::testing::Values(
        SerialAtReconnection { "the_chosen_then_all_ones", 1234567, 0xFFFFFFFFu, QVN_ERR_FW_WRONG_DEVICE },
        SerialAtReconnection { "the_chosen_then_zero", 1234567, 0, QVN_ERR_FW_WRONG_DEVICE },
        SerialAtReconnection { "blank_throughout", 0xFFFFFFFFu, 0, 0 },
        SerialAtReconnection { "blank_then_the_chosen", 0xFFFFFFFFu, 1234567, 0 }),
    [](const ::testing::TestParamInfo<SerialAtReconnection>& info) { return std::string(info.param.name); });

} // namespace

namespace {

using Change = QuorKitLib::FlashLedger::Change_e;

constexpr std::uint16_t kConnect = 0xA600;
constexpr std::uint16_t kFinalise = 0xA603;
constexpr std::uint16_t kRead = 0xA804;
constexpr std::uint64_t kSmallImageBlocks = 5;

// Two units on one link, as one USB lead between the program and either: the device the run is
// made for (serial 1234567) and another unit waiting in its bootloader, to which the lead moves
// just before a given request. The image is small: kSmallImageBlocks write blocks in two ranges.
class TwoUnitsOnOneLead : public ProgrammingRun {
protected:
    void TearDown() override
    {
        programmer.join();
        // The gateway's thread hands the lead over, starting the other unit: it ends first.
        if (gateway)
            gateway->stop();
        if (otherUnit)
            otherUnit->stop();
        otherBootloader.reset();
        otherUnit.reset();
        ProgrammingRun::TearDown();
    }

    // The small image, to be programmed into the unit of serial 1234567.
    void runFor1234567(MemBlocks& image)
    {
        fillImage(image, { { 0, 300 }, { 0x2000, 200 } });
        setImages(nullptr, &image);
        programmer.expectBootloaderSerial(1234567);
        relink();
    }

    // The other unit, of that serial number and model, opened on the link but not heard yet.
    void otherUnitWaits(std::uint32_t serial, std::uint16_t model, bool headerOnlyRepliesNameSerial = true)
    {
        GatewaySimulator::Identity identity;
        identity.serialId = serial;
        identity.modelId = model;
        otherUnit = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        BootloaderSimulator::Config config = bootloaderConfig();
        config.serialId = serial;
        config.modelId = model;
        config.headerOnlyRepliesNameSerial = headerOnlyRepliesNameSerial;
        otherBootloader = std::make_unique<BootloaderSimulator>(*otherUnit, config);
        otherBootloader->waitInBootloader();
    }

    // The bootloader requests a unit received (the first and third bytes of each: its id).
    static std::vector<std::uint16_t> bootloaderRequests(const GatewaySimulator& unit)
    {
        std::vector<std::uint16_t> ids;
        for (const auto& request : unit.requests())
            if (request.size() > 2 && (request[0] == 0xA6 || request[0] == 0xA8))
                ids.push_back(static_cast<std::uint16_t>(request[0] << 8 | request[2]));
        return ids;
    }

    static const QuorKitLib::FlashLedger::Unit* unitOf(const QuorKitLib::FlashLedger& ledger, bool chosen)
    {
        for (const auto& unit : ledger.units())
            if (unit.chosen == chosen)
                return &unit;
        return nullptr;
    }

    std::unique_ptr<GatewaySimulator> otherUnit;
    std::unique_ptr<BootloaderSimulator> otherBootloader;
};

// Who answers once the lead is moved: the chosen unit itself (the lead stays), or another unit of
// another serial number, of none (all ones or 0 in every header) or of the chosen serial number
// and another model.
struct Answering {
    const char* name;
    bool moves;
    std::uint32_t serial;
    std::uint16_t model;
    const char* told; // the refusal's words after "The bootloader on the port is "
};

// The request the lead moves before (the first of its kind after one of the kind after), what the
// chosen unit had taken by then, and what the other one acknowledged of that request.
struct MovePoint {
    const char* name;
    std::uint16_t before;
    std::uint16_t after;
    bool readJob; // a read of the flash rather than the programming
    bool chosenErased;
    std::uint64_t chosenBlocks;
    bool chosenFinalised;
    Change other;
};

const Answering kAnswering[] = {
    { "the_chosen_unit", false, 1234567, 27, "" },
    { "another_serial", true, 3000000000u, 27, "another device's (SID 3000000000)" },
    { "all_ones", true, 0xFFFFFFFFu, 27, "another device's, one that names no serial number (SID 4294967295)" },
    { "zero", true, 0, 27, "another device's, one that names no serial number (SID 0)" },
    { "another_model", true, 1234567, 24, "another device's, one of another model (SID 1234567, model 24)" },
};

const MovePoint kMovePoints[] = {
    { "keep_alive_after_the_erase", kConnect, kEraseSection, false, true, 0, false, Change::None },
    { "erase", kEraseSection, 0, false, false, 0, false, Change::Erased },
    { "second_write", kWrite, kWrite, false, true, 1, false, Change::BlockWritten },
    { "crc", kCrc, 0, false, true, kSmallImageBlocks, false, Change::None },
    { "finalise", kFinalise, 0, false, true, kSmallImageBlocks, false, Change::Finalised },
    { "full_connect_after_the_finalise", kConnect, kFinalise, false, true, kSmallImageBlocks, true, Change::None },
    { "second_read", kRead, kRead, true, false, 0, false, Change::None },
};

class ALeadMovedBeforeAReply
    : public TwoUnitsOnOneLead
    , public ::testing::WithParamInterface<std::tuple<MovePoint, Answering>> { };

// Every reply is held to the chosen unit: the first that another unit sent ends the run before its
// next request, whatever the reply and however the other unit differs, and the run's record says
// what each unit took.
TEST_P(ALeadMovedBeforeAReply, EndsTheRunAtThatReplyWithNothingMoreSent)
{
    const auto& [point, answering] = GetParam();
    MemBlocks image;
    runFor1234567(image);
    if (answering.moves) {
        otherUnitWaits(answering.serial, answering.model);
        gateway->moveLeadBefore(point.before, *otherUnit, point.after);
    }
    bool done = false;
    if (point.readJob) {
        std::vector<QuorKitLib::AddressRange> ranges;
        image.pageRanges(128, ranges);
        MemBlocks read;
        done = programmer.runJob("read",
                   { new QuorKitLib::IProgrammerOpConnectWait(programmer),
                       new QuorKitLib::IProgrammerOpReadMainApp(programmer, ranges, &read),
                       new QuorKitLib::IProgrammerOpDisconnect(programmer) })
            == 0;
    } else {
        done = programmer.programProductFirmware(true);
    }
    programmer.join();
    if (!answering.moves) {
        ASSERT_TRUE(done) << programmer.lastRunText();
        if (!point.readJob)
            expectFlashHolds(image);
        return;
    }
    ASSERT_TRUE(gateway->leadMoved());
    EXPECT_FALSE(done);
    EXPECT_EQ(programmer.lastRunResult(), QVN_ERR_FW_WRONG_DEVICE);
    EXPECT_EQ(programmer.lastRunText(), std::string("The bootloader on the port is ") + answering.told);
    // The other unit got the request the lead moved before, and nothing after it.
    EXPECT_EQ(bootloaderRequests(*otherUnit), std::vector<std::uint16_t> { point.before });

    const QuorKitLib::FlashLedger ledger = programmer.flashLedger();
    const auto* chosen = unitOf(ledger, true);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->serial, 1234567u);
    EXPECT_EQ(chosen->erased, point.chosenErased);
    EXPECT_EQ(chosen->blocks, point.chosenBlocks);
    EXPECT_EQ(chosen->finalised, point.chosenFinalised);
    const auto* other = unitOf(ledger, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->serial, answering.serial);
    EXPECT_EQ(other->erased, point.other == Change::Erased);
    EXPECT_EQ(other->blocks, point.other == Change::BlockWritten ? 1u : 0u);
    EXPECT_EQ(other->finalised, point.other == Change::Finalised);
    if (point.chosenErased) {
        EXPECT_EQ(ledger.passBlocks(), point.before == kConnect && point.after == kEraseSection ? 0 : kSmallImageBlocks);
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, ALeadMovedBeforeAReply,
    ::testing::Combine(::testing::ValuesIn(kMovePoints), ::testing::ValuesIn(kAnswering)),
    [](const ::testing::TestParamInfo<std::tuple<MovePoint, Answering>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Requests of the run, the full connects told apart from the basic ones.
std::vector<std::string> requestNames(const GatewaySimulator& unit)
{
    std::vector<std::string> names;
    for (const auto& request : unit.requests()) {
        if (request.size() < 3 || (request[0] != 0xA6 && request[0] != 0xA8))
            continue;
        const auto id = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
        if (id == kConnect)
            names.push_back(request.size() > 3 && request[3] == 1 ? "full connect" : "connect");
        else if (id == kEraseSection)
            names.push_back("erase");
        else if (id == kWrite)
            names.push_back("write");
        else if (id == kFinalise)
            names.push_back("finalise");
        else
            names.push_back("other");
    }
    return names;
}

// A bootloader whose header-only replies carry no serial number: a basic connect names nobody, so
// before each erase, write and finalise pass the run asks the unit with a full connect. Another
// unit of that kind put on the lead before the keep-alive after the erase is found so, before the
// first block is written to it.
class AUnitWhoseHeaderOnlyRepliesNameNoSerial : public TwoUnitsOnOneLead {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.headerOnlyRepliesNameSerial = false;
        return config;
    }
};

TEST_F(AUnitWhoseHeaderOnlyRepliesNameNoSerial, IsAskedWithAFullConnectJustBeforeEachEraseWriteAndFinalise)
{
    MemBlocks image;
    runFor1234567(image);
    ASSERT_EQ(programFirmware(), 0);
    expectFlashHolds(image);
    const std::vector<std::string> names = requestNames(*gateway);
    for (const char* pass : { "erase", "write", "finalise" }) {
        const auto first = std::find(names.begin(), names.end(), pass);
        ASSERT_NE(first, names.end()) << pass;
        ASSERT_NE(first, names.begin()) << pass;
        EXPECT_EQ(*(first - 1), "full connect") << pass << ": " << ::testing::PrintToString(names);
    }
}

TEST_F(AUnitWhoseHeaderOnlyRepliesNameNoSerial, AnotherSuchUnitIsFoundBeforeItIsWritten)
{
    MemBlocks image;
    runFor1234567(image);
    otherUnitWaits(3000000000u, 27, false);
    gateway->moveLeadBefore(kConnect, *otherUnit, kEraseSection);
    EXPECT_EQ(programFirmware(), QVN_ERR_FW_WRONG_DEVICE);
    EXPECT_EQ(programmer.lastRunText(), "The bootloader on the port is another device's (SID 3000000000)");
    EXPECT_EQ(requestNames(*otherUnit), (std::vector<std::string> { "connect", "full connect" }));
    EXPECT_EQ(otherBootloader->requestCount(kWrite), 0);
}

// A bootloader whose header-only replies carry model 40, its own, whatever the model of its other
// replies: a basic connect of model 40 keeps the connection, as ever, and is no other unit.
class ABootloaderWhoseHeaderOnlyRepliesCarryModel40 : public TwoUnitsOnOneLead {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.headerOnlyReplyModelId = 40;
        return config;
    }
};

TEST_F(ABootloaderWhoseHeaderOnlyRepliesCarryModel40, IsProgrammed)
{
    MemBlocks image;
    runFor1234567(image);
    ASSERT_EQ(programFirmware(), 0) << programmer.lastRunText();
    expectFlashHolds(image);
    EXPECT_TRUE(bootloader->isFinalised());
}

// A run held to the unit of serial 1234567, as a firmware run holds it: the end point shows the
// hold every message of the device, whether a command waits for it or not.
class AHeldRun
    : public TwoUnitsOnOneLead
    , public ::testing::WithParamInterface<BootloaderSimulator::Config> {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override { return GetParam(); }
    void holdTo1234567(MemBlocks& image)
    {
        held = std::make_shared<QuorKitLib::UnitHold>(1234567, std::nullopt);
        endPoint->addUnitHold(held);
        programmer.holdTo(held);
        runFor1234567(image);
    }
    void TearDown() override
    {
        if (endPoint)
            endPoint->removeUnitHold(held);
        TwoUnitsOnOneLead::TearDown();
    }
    std::shared_ptr<QuorKitLib::UnitHold> held;
};

// Whatever its bootloader names in its header-only replies, the chosen unit alone is programmed
// through the hold as it was without it.
TEST_P(AHeldRun, OfTheChosenUnitAloneIsProgrammed)
{
    MemBlocks image;
    holdTo1234567(image);
    ASSERT_EQ(programFirmware(), 0) << programmer.lastRunText();
    expectFlashHolds(image);
    EXPECT_FALSE(held->refuses()) << held->refusedUnitText();
}

// Both units hear every request from the first write on, the chosen unit answering first: the other
// unit's reply, which no command waits for, ends the run at the next request.
TEST_P(AHeldRun, EndsAtTheFirstReplyOfAnotherUnitThoughItCameAfterTheChosenUnitsAnswer)
{
    MemBlocks image;
    holdTo1234567(image);
    otherUnitWaits(3000000000u, 27);
    gateway->alsoAnsweredBy(*otherUnit, kWrite);
    EXPECT_EQ(programFirmware(), QVN_ERR_FW_WRONG_DEVICE);
    EXPECT_EQ(programmer.lastRunText(), "The bootloader on the port is another device's (SID 3000000000)");
    // The request after the one whose answer came first may be on its way before the second
    // answer is in: the other unit takes one write, or two, and nothing after them. Its answer to
    // the second is waited for as the run's owner waits for it before telling the run's end.
    held->settle(std::chrono::milliseconds(500), std::chrono::seconds(3));
    const int writes = otherBootloader->requestCount(kWrite);
    EXPECT_GE(writes, 1);
    EXPECT_LE(writes, 2);
    for (const std::uint16_t request : { kCrc, kFinalise })
        EXPECT_EQ(otherBootloader->requestCount(request), 0) << std::hex << request;
    EXPECT_FALSE(bootloader->isFinalised());
    const QuorKitLib::FlashLedger record = held->record();
    const auto* other = unitOf(record, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->serial, 3000000000u);
    EXPECT_EQ(other->blocks, static_cast<std::uint64_t>(writes));
}

BootloaderSimulator::Config bootloaderNaming(bool serialInHeaderOnlyReplies, std::uint16_t headerOnlyModel)
{
    BootloaderSimulator::Config config;
    config.headerOnlyRepliesNameSerial = serialInHeaderOnlyReplies;
    config.headerOnlyReplyModelId = headerOnlyModel;
    return config;
}

INSTANTIATE_TEST_SUITE_P(Bootloaders, AHeldRun,
    ::testing::Values(bootloaderNaming(true, 0), bootloaderNaming(false, 0), bootloaderNaming(true, 40)),
    [](const ::testing::TestParamInfo<BootloaderSimulator::Config>& info) {
        return std::string(info.param.headerOnlyRepliesNameSerial ? "naming" : "not_naming")
            + "_its_serial_in_header_only_replies" + (info.param.headerOnlyReplyModelId == 40 ? "_of_model_40" : "");
    });

} // namespace

} // namespace programming_run_test_cases
