/*
 * Runs a Programmer against a simulated bootloader that misbehaves or reports unusable boot
 * information, and checks the run's result together with the requests that reached the simulator.
 * The request counts show how far a run got before it stopped. Values in config have to be set
 * before the base SetUp, which builds the simulator from them. Faults switched on by a call to the
 * simulator come afterwards, in the test body.
 */
#include "app/firmware/programming/BootloaderLink.h"

#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <chrono>

namespace faulty_bootloader_test_cases {

using namespace QuorKitLib;

namespace {

constexpr std::uint16_t kRead = 0xA804;
constexpr std::uint16_t kWrite = 0xA802;
constexpr std::uint16_t kErase = 0xA801;
constexpr std::uint16_t kEraseSection = 0xA803;

// A bootloader whose set-up the test chooses before the link is made.
class FaultyBootloader : public BootloaderLink {
protected:
    // The base calls this from SetUp and not from its constructor, so the override is reached and
    // config already exists.
    BootloaderSimulator::Config bootloaderConfig() const override { return config; }
    // Two blocks with a gap between them: the first ends at offset 3000 (0xBB8) and the next
    // starts at 0x3000. Needs the simulator, as fillImage takes the main application address from
    // it.
    void image(MemBlocks& image) { fillImage(image, { { 0, 3000 }, { 0x3000, 500 } }); }
    // The run's result and how long it took.
    std::pair<int, double> timedRun()
    {
        const auto start = std::chrono::steady_clock::now();
        const int result = programFirmware();
        return { result, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() };
    }
    BootloaderSimulator::Config config;
};

TEST_F(FaultyBootloader, AReadAnsweredForOtherAddressesIsReadAgain)
{
    MemBlocks flash;
    fillImage(flash, { { 0, 500 } });
    std::vector<std::uint8_t> bytes(500);
    flash.read_u8Array(bootloader->mainAppAddress(), bytes.data(), 500);
    // The simulated flash gets the same bytes as the local image, so the image read back can be
    // compared with it.
    bootloader->preload(bootloader->mainAppAddress(), bytes);
    bootloader->shiftReadReplies(1);
    MemBlocks read;
    const std::uint32_t start = bootloader->mainAppAddress();
    ASSERT_EQ(programmer.runJob("job", { new IProgrammerOpConnectWait(programmer),
                  new IProgrammerOpReadMainApp(programmer, { AddressRange(start, start + 500) }, &read),
                  new IProgrammerOpDisconnect(programmer) }),
        0);
    EXPECT_TRUE(flash.compare(read));
    EXPECT_TRUE(read.compare(flash));
    EXPECT_EQ(read.totalSize(), 500u);
    // Four requests cover the 500 bytes, as 128 + 128 + 128 + 116 would, and the fifth repeats the
    // one whose reply was shifted.
    EXPECT_EQ(bootloader->requestCount(kRead), 4 + 1);
}

TEST_F(FaultyBootloader, AnEraseThatMissesTheRangeFailsTheRunAtOnce)
{
    MemBlocks product;
    image(product);
    setImages(nullptr, &product);
    bootloader->misreportErases(1);
    const auto [result, seconds] = timedRun();
    EXPECT_EQ(result, QVN_ERR_PRG_ERASE_NOT_COVERED);
    EXPECT_LT(seconds, 5.0) << "not left to the watchdog";
    // No write was sent, so the run stopped between the erase and the first block.
    EXPECT_EQ(bootloader->requestCount(kWrite), 0);
    // The operational error ended the worker, which let go of the end point.
    EXPECT_TRUE(until([&] { return !programmer.isRunning(); }));
    EXPECT_THROW(programmer.connect(false), CommonLib::QuorErr);
}

TEST_F(FaultyBootloader, ARefusedFinaliseFailsTheRun)
{
    MemBlocks product;
    image(product);
    setImages(nullptr, &product);
    bootloader->refuseFinalise(true);
    EXPECT_EQ(timedRun().first, QVN_ERR_PRG_FINALISE_FAILED);
    EXPECT_FALSE(bootloader->isFinalised());
    EXPECT_EQ(bootloader->requestCount(0xA603), 4) << "sent once and retried three times";
}

TEST_F(FaultyBootloader, AnImageWithoutBytesIsRefusedBeforeAnyCommand)
{
    MemBlocks empty;
    // The image is empty but not null. With null, setImages would put no product file on the shelf
    // at all.
    setImages(nullptr, &empty);
    EXPECT_EQ(timedRun().first, QVN_ERR_PRG_EMPTY_IMAGE);
    EXPECT_EQ(bootloader->requestCount(kEraseSection), 0);
}

// Boot information the passes cannot work with is refused when it arrives.
class UnusableBlockCapacity : public FaultyBootloader, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        config.blockCapacity = static_cast<std::uint8_t>(GetParam());
        FaultyBootloader::SetUp();
    }
};

TEST_P(UnusableBlockCapacity, IsRefusedAtConnect)
{
    MemBlocks product;
    image(product);
    setImages(nullptr, &product);
    const auto [result, seconds] = timedRun();
    EXPECT_EQ(result, QVN_ERR_PRG_BAD_BOOT_INFO);
    EXPECT_LT(seconds, 5.0);
    // Counts cannot be negative, so a sum of zero means that neither kind of erase was sent.
    EXPECT_EQ(bootloader->requestCount(kEraseSection) + bootloader->requestCount(kErase), 0);
}

INSTANTIATE_TEST_SUITE_P(Capacities, UnusableBlockCapacity, ::testing::Values(0, 129, 255));

} // namespace

namespace {

// A bootloader that erases by erase blocks on a processor that has no erase block size.
class NoEraseBlockSize : public FaultyBootloader {
protected:
    void SetUp() override
    {
        config.structureId = 1;
        config.architectureId = 11;
        FaultyBootloader::SetUp();
    }
};

TEST_F(NoEraseBlockSize, AnEraseIsRefusedUpFront)
{
    MemBlocks product;
    image(product);
    setImages(nullptr, &product);
    // The shelf entry keeps its default architecture 9 while the simulator is set to 11, yet the
    // run is expected to end on the boot information.
    EXPECT_EQ(timedRun().first, QVN_ERR_PRG_BAD_BOOT_INFO);
    EXPECT_EQ(bootloader->requestCount(kErase), 0);
}

} // namespace

} // namespace faulty_bootloader_test_cases
