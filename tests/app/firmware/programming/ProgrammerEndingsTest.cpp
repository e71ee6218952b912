// How a programming run ends when the bootloader's flash disagrees with the image, and when a
// step waits without any sign of progress.
#include "app/firmware/programming/BootloaderLink.h"

#include "app/firmware/programming/operations/IProgrammerOp.h"
#include "common/errors/QVNErrorCode.h"


namespace programmer_endings_test_cases {

using namespace QuorKitLib;

using ProgrammerEndings = BootloaderLink;

TEST_F(ProgrammerEndings, AFlashWhoseCrcDiffersFromTheImageFailsTheRunWithTheMismatch)
{
    MemBlocks image;
    fillImage(image, { { 0, 3000 }, { 0x2000, 700 } });
    setImages(nullptr, &image);
    bootloader->corruptCrcReplies(1);
    EXPECT_EQ(programFirmware(), QVN_ERR_PRG_CRC_MISMATCH);
    EXPECT_FALSE(bootloader->isFinalised());
}

// A step that keeps waiting, with no bootloader connection whose keep-alives would count as
// progress.
class StalledStep : public IProgrammerOp {
public:
    explicit StalledStep(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 99)
    {
    }
    int execute() override { return PRGOP_WAITING; }
};

TEST_F(ProgrammerEndings, AStepWithoutProgressForTheWatchdogsTimeEndsTheRunWithTheTimeout)
{
    EXPECT_EQ(programmer.runJob("stalled", { new StalledStep(programmer) }, true), QVN_ERR_PRG_TIMEOUT);
    EXPECT_EQ(bootloader->requestCount(0xA600), 0);
}

} // namespace programmer_endings_test_cases
