/*
 * Runs whole programming jobs against a simulated bootloader and checks both the returned code and
 * what the simulator holds afterwards. A job is an ordered list of operations between a connect
 * and a disconnect; reading operations fetch the state that later checks compare. runJob() gives 0
 * for success or the code of the operation that failed. A further job in the same test needs a
 * fresh link, which relink() provides.
 */
#include "app/firmware/programming/BootloaderLink.h"

#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "common/errors/QVNErrorCode.h"

namespace bootloader_jobs_test_cases {

using namespace QuorKitLib;

namespace {

// Used only to count the write requests that reached the simulator, which shows whether a job
// tried to change anything.
constexpr std::uint16_t kWrite = 0xA802;

// Lowest byte first, as the characterisation block stores its numbers: 0x01020304 becomes 04 03 02
// 01.
std::vector<std::uint8_t> le32(std::uint32_t value)
{
    return { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
}

class BootloaderJobs : public BootloaderLink {
protected:
    // connect-wait, read-boot-info, set, read-boot-info, check, disconnect.
    int setAndCheck(IProgrammerOp* set, IProgrammerOp* check)
    {
        // The caller has already built both operations when this runs, so they refer to the
        // programmer before the link is renewed. The second read of the boot information lies
        // between set and check so that the check sees the state after the write.
        relink();
        return programmer.runJob("job", { new IProgrammerOpConnectWait(programmer), new IProgrammerOpReadBootInfo(programmer),
            set, new IProgrammerOpReadBootInfo(programmer), check, new IProgrammerOpDisconnect(programmer) });
    }
};

TEST_F(BootloaderJobs, BlankCharacterisationFieldsAreWrittenAndCheckedBack)
{
    EXPECT_EQ(setAndCheck(new IProgrammerOpSetSerial(programmer, 0x01020304),
                  new IProgrammerOpCheckSerial(programmer, 0x01020304)),
        0);
    EXPECT_EQ(setAndCheck(new IProgrammerOpSetBootloaderDateTime(programmer, 45123, 0x8000),
                  new IProgrammerOpCheckBootloaderDateTime(programmer, 45123, 0x8000)),
        0);
    EXPECT_EQ(setAndCheck(new IProgrammerOpSetMacAddress(programmer, 0x0000A1B2C3D4E5F6ull),
                  new IProgrammerOpCheckMacAddress(programmer, 0x0000A1B2C3D4E5F6ull)),
        0);
    const auto block = bootloader->characterisation();
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 4, block.begin() + 8), le32(0x01020304));
    EXPECT_EQ(block[18] | block[19] << 8, 45123);
    EXPECT_EQ(block[20] | block[21] << 8, 0x8000);
    // The address is stored as eight bytes, lowest first, from offset 28: F6 E5 D4 C3 B2 A1 and
    // two zero bytes, the last at 35.
    EXPECT_EQ(block[28], 0xF6);
    EXPECT_EQ(block[33], 0xA1);
    EXPECT_EQ(block[35], 0x00);
    // Setting a value that is already there writes nothing.
    const int writes = bootloader->requestCount(kWrite);
    EXPECT_EQ(setAndCheck(new IProgrammerOpSetSerial(programmer, 0x01020304),
                  new IProgrammerOpCheckSerial(programmer, 0x01020304)),
        0);
    EXPECT_EQ(bootloader->requestCount(kWrite), writes);
}

TEST_F(BootloaderJobs, AFieldAlreadyCharacterisedIsNotOverwrittenAndTheRunStopsWithTheRefusal)
{
    // Fills the hardware field beforehand with a value other than the one to be set. The job must
    // keep the old value and refuse before any write request goes out, hence the count of 0 below.
    bootloader->setCharacterisation(8, le32(0x00030001));
    EXPECT_EQ(setAndCheck(new IProgrammerOpSetHardwareId(programmer, 0x00040002),
                  new IProgrammerOpCheckHardwareId(programmer, 0x00040002)),
        QVN_ERR_PRG_CHARACTERISATION);
    const auto block = bootloader->characterisation();
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 8, block.begin() + 12), le32(0x00030001));
    EXPECT_EQ(bootloader->requestCount(kWrite), 0);
}

TEST_F(BootloaderJobs, AFailedCheckEndsTheRunDisconnected)
{
    bootloader->setCharacterisation(12, le32(0xCAFEF00D));
    // The field holds 0xCAFEF00D, so the check for 0x12345678 fails and its code becomes the
    // result of the job.
    EXPECT_EQ(programmer.runJob("job", { new IProgrammerOpConnectWait(programmer), new IProgrammerOpReadBootInfo(programmer),
                  new IProgrammerOpCheckBootloaderCrc(programmer, 0x12345678), new IProgrammerOpDisconnect(programmer) }),
        QVN_ERR_PRG_CHARACTERISATION);
    // The worker is gone and took the link with it: the next job runs on a fresh link.
    EXPECT_FALSE(programmer.sequencer().isBusy());
    // The programmer may need a moment to stop after runJob() has returned, so this waits for it
    // before a new link is made.
    EXPECT_TRUE(until([&] { return !programmer.isRunning(); }));
    relink();
    EXPECT_EQ(programmer.runJob("job", { new IProgrammerOpConnectWait(programmer), new IProgrammerOpReadBootInfo(programmer),
                  new IProgrammerOpCheckBootloaderCrc(programmer, 0xCAFEF00D), new IProgrammerOpDisconnect(programmer) }),
        0);
}

TEST_F(BootloaderJobs, OptionBytesAreWrittenReadAndChecked)
{
    EXPECT_EQ(programmer.runJob("job", { new IProgrammerOpConnectWait(programmer),
                  new IProgrammerOpSetOptionBytes(programmer, 0x3C, 0xC3), new IProgrammerOpReadOptionBytes(programmer),
                  new IProgrammerOpCheckOptionBytes(programmer, 0x3C, 0xC3), new IProgrammerOpDisconnect(programmer) }),
        0);
    // The two given bytes come first; the other two were not set and read 0xFF.
    EXPECT_EQ(bootloader->optionBytes(), (BootloaderSimulator::Bytes { 0x3C, 0xC3, 0xFF, 0xFF }));
}

// The EEPROM is written by the job itself, while the flash contents are put into the simulator
// beforehand, so the flash half tests reading alone.
TEST_F(BootloaderJobs, TheEepromAndFlashAreReadBackAsWritten)
{
    MemBlocks eeprom;
    std::vector<std::uint8_t> bytes(300);
    // Steps of 7 repeat only after 256 bytes, so data stored a few addresses off would not match.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    eeprom.addBlock(1000, 300, bytes.data());
    MemBlocks flash;
    fillImage(flash, { { 0x100, 700 } });
    // The lambda is called on the spot and copies the 700 bytes out of the flash image, giving the
    // simulator exactly what the read must return.
    bootloader->preload(bootloader->mainAppAddress() + 0x100, [&] {
        std::vector<std::uint8_t> held(700);
        flash.read_u8Array(bootloader->mainAppAddress() + 0x100, held.data(), 700);
        return held;
    }());

    MemBlocks eepromRead;
    MemBlocks flashRead;
    const std::uint32_t start = bootloader->mainAppAddress() + 0x100;
    // An assertion, because the comparisons below mean nothing if the job failed. The write stands
    // before the EEPROM read in the list, so the read returns the new bytes.
    ASSERT_EQ(programmer.runJob("job", { new IProgrammerOpConnectWait(programmer), new IProgrammerOpWriteEeprom(programmer, &eeprom),
                  new IProgrammerOpReadEeprom(programmer, &eepromRead),
                  new IProgrammerOpReadMainApp(programmer, { AddressRange(start, start + 700) }, &flashRead),
                  new IProgrammerOpDisconnect(programmer) }),
        0);
    const auto held = bootloader->eeprom();
    EXPECT_EQ(std::vector<std::uint8_t>(held.begin() + 1000, held.begin() + 1300), bytes);
    EXPECT_EQ(eepromRead.totalSize(), BootloaderSimulator::kEepromSize);
    // The read brings back the whole EEPROM, while the image holds 300 bytes of it. compare()
    // looks only at the bytes of the image it is called on, so this direction leaves the rest out.
    EXPECT_TRUE(eeprom.compare(eepromRead));
    EXPECT_EQ(flashRead.blockCount(), 1u);
    EXPECT_TRUE(flash.compare(flashRead));
    // Comparing both ways shows that neither flash image has differing bytes that the other lacks.
    EXPECT_TRUE(flashRead.compare(flash));
}

} // namespace

} // namespace bootloader_jobs_test_cases
