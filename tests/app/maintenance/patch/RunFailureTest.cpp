// What the box of a failed firmware run says the device was left with: that new firmware was
// written only when the device acknowledged some of it during the run.
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "app/maintenance/patch/RunFailure.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

namespace run_failure_test_cases {

// The steps after the programming, each failing with a code of its own.
struct LaterStep {
    const char* task;
    int code;
};

TEST(RunFailure, SaysThatFirmwareWasWrittenOnlyWhenTheDeviceAcknowledgedIt)
{
    const LaterStep steps[] = {
        { "BstWaitMainAppStartupTask", QVN_ERR_CMD_TIMEOUT },
        { "CheckUpdatedDeviceTask", QVN_ERR_CMD_TIMEOUT },
        { "CheckUpdatedDeviceTask", QVN_ERR_FW_WRONG_DEVICE },
        { "ConvertProgramDBConfigTask", QVN_ERR_FW_PROGRAMMING_FAILED },
        { "WriteProgramDBConfigTask", QVN_ERR_CMD_TIMEOUT },
        { "BstCheckNewFirmwareTask", QVN_ERR_FW_VERSION_UNCHANGED },
        { "FtpUploadWebTask", QVN_ERR_FTP_PUT },
        { "FtpUploadConfigTask", QVN_ERR_FTP_PUT },
    };
    for (const LaterStep& step : steps)
        for (const bool written : { true, false }) {
            SCOPED_TRACE(std::string(step.task) + (written ? ", written" : ", nothing acknowledged"));
            const RunFailure_s failure = describeRunFailure(step.task, step.code, written);
            const std::string text = runFailureText(failure, "Gateway (SID 1234567)");
            EXPECT_FALSE(failure.deviceState.empty());
            if (!written) {
                EXPECT_EQ(text.find("was written"), std::string::npos) << text;
            }
        }
    // Acknowledged, the box says what it may have cost.
    EXPECT_NE(
        describeRunFailure("BstWaitMainAppStartupTask", QVN_ERR_CMD_TIMEOUT, true).deviceState.find("was written"),
        std::string::npos);
    EXPECT_NE(describeRunFailure("WriteProgramDBConfigTask", QVN_ERR_CMD_TIMEOUT, true)
                  .deviceState.find("settings may be lost"),
        std::string::npos);
}

// A device found running another version than the one written, once its application runs again:
// told as a device whose update did not take, never as one that may be left in its bootloader,
// whichever look found it.
TEST(RunFailure, AnUpdateThatDidNotTakeIsNeverToldAsADeviceLeftInItsBootloader)
{
    for (const char* task : { "BstWaitMainAppStartupTask", "CheckUpdatedDeviceTask", "BstCheckNewFirmwareTask",
             "CheckIpDeviceIdentityTask" })
        for (const int code : { QVN_ERR_FW_VERSION_UNCHANGED, QVN_ERR_FW_VERSION_UNEXPECTED }) {
            SCOPED_TRACE(std::string(task) + " " + std::to_string(code));
            const std::string text = runFailureText(describeRunFailure(task, code, true), "Gateway (SID 1234567)");
            EXPECT_EQ(text.find("bootloader"), std::string::npos) << text;
            EXPECT_NE(
                text.find("runs its application again, but not the firmware the update sent it"), std::string::npos)
                << text;
        }
}

// Cancelled in its programming, the run says what the device was left with: its firmware as it
// was when the programming had not started erasing, else possibly none that runs.
TEST(RunFailure, ACancelledProgrammingSaysWhetherItHadStartedErasing)
{
    const RunFailure_s before = describeRunFailure("BstProgramFirmwareTask", QVN_ERR_FW_RUN_CANCELLED, false, false);
    EXPECT_EQ(before.reason, "The update was cancelled");
    EXPECT_EQ(before.deviceState.find("Nothing was written to the device"), 0u) << before.deviceState;
    const RunFailure_s after = describeRunFailure("BstProgramFirmwareTask", QVN_ERR_FW_RUN_CANCELLED, false, true);
    EXPECT_NE(after.deviceState.find("without a firmware that runs"), std::string::npos) << after.deviceState;
}

// Another unit answered the programming: the box says what the run's own record shows of each
// unit, by its serial number (and its model where it has the chosen one's serial number), never
// that something was written that was not.
TEST(RunFailure, AProgrammingThatAnotherUnitAnsweredIsToldUnitByUnit)
{
    using Change = QuorKitLib::FlashLedger::Change_e;
    struct Note {
        bool chosen;
        std::uint32_t serial;
        std::uint32_t model;
        Change change;
        int times = 1;
        bool otherModel = false; // refused for its model
    };
    struct Case {
        const char* name;
        std::vector<Note> notes; // after a write pass of 9 blocks began
        std::vector<std::string> told;
    } cases[] = {
        { "refused at the first connect", { { false, 3000000000u, 27, Change::None } },
            { "Nothing was written to the device the update was chosen for: its former firmware is as it was",
                "Nothing was written to the device on the port (SID 3000000000)." } },
        { "part of the blocks, then a block into the other",
            { { true, 1234567, 27, Change::Erased }, { true, 1234567, 27, Change::BlockWritten, 3 },
                { false, 3000000000u, 27, Change::BlockWritten } },
            { "The device the update was chosen for (SID 1234567) was erased; it took 3 of the 9 blocks of the new "
              "firmware and was not finalised: it may be left in its bootloader, without a firmware that runs.",
                "The device on the port (SID 3000000000) took 1 of the 9 blocks of the new firmware and was not "
                "finalised: it may no longer run its own firmware." } },
        { "all blocks, the finalise into a unit of another model",
            { { true, 1234567, 27, Change::Erased }, { true, 1234567, 27, Change::BlockWritten, 9 },
                { false, 1234567, 24, Change::Finalised, 1, true } },
            { "(SID 1234567) was erased; it took all 9 blocks of the new firmware and was not finalised",
                "The device on the port (SID 1234567, model 24) took none of the 9 blocks of the new firmware and was "
                "finalised" } },
        { "finalised, then another unit at the reconnection",
            { { true, 1234567, 27, Change::Erased }, { true, 1234567, 27, Change::BlockWritten, 9 },
                { true, 1234567, 27, Change::Finalised }, { false, 0, 27, Change::None } },
            { "(SID 1234567) was erased; it took all 9 blocks of the new firmware and was finalised.",
                "Nothing was written to the device on the port (SID 0)." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuorKitLib::FlashLedger ledger;
        ledger.startWritePass(9);
        for (const Note& note : c.notes)
            for (int i = 0; i < note.times; ++i)
                ledger.note(note.chosen, note.serial, note.model, note.change, note.otherModel);
        const RunFailure_s failure
            = describeRunFailure("BstProgramFirmwareTask", QVN_ERR_FW_WRONG_DEVICE, true, true, &ledger);
        for (const std::string& part : c.told)
            EXPECT_NE(failure.deviceState.find(part), std::string::npos) << failure.deviceState;
    }
}

// Another unit answered in the steps around the programming: the box tells from the run's record
// what each unit took, the configuration written back included; one cancelled while its device was
// silent tells the blocks the device took before.
TEST(RunFailure, AStepOutsideTheProgrammingIsToldFromTheRunsRecord)
{
    using Change = QuorKitLib::FlashLedger::Change_e;
    QuorKitLib::FlashLedger programmed;
    programmed.note(true, 1234567, 7, Change::Erased);
    programmed.startWritePass(9);
    for (int block = 0; block < 9; ++block)
        programmed.note(true, 1234567, 7, Change::BlockWritten);
    programmed.note(true, 1234567, 7, Change::Finalised);
    QuorKitLib::FlashLedger writtenBackInPart = programmed;
    writtenBackInPart.note(true, 1234567, 7, Change::ConfigErased);
    writtenBackInPart.note(false, 3000000000u, 7, Change::ConfigPageWritten);
    QuorKitLib::FlashLedger otherAtTheRead;
    otherAtTheRead.note(false, 3000000000u, 7, Change::None);
    QuorKitLib::FlashLedger cutOff;
    cutOff.note(true, 1234567, 7, Change::Erased);
    cutOff.startWritePass(9);
    cutOff.note(true, 1234567, 7, Change::BlockWritten);
    cutOff.note(true, 1234567, 7, Change::BlockWritten);
    struct Case {
        const char* name;
        const char* task;
        int code;
        const QuorKitLib::FlashLedger* ledger;
        std::vector<std::string> told;
    } cases[] = {
        { "the write-back's first request", "WriteProgramDBConfigTask", QVN_ERR_FW_WRONG_DEVICE, &programmed,
            { "(SID 1234567) was erased; it took all 9 blocks of the new firmware and was finalised.",
                "Nothing of its configuration was written back to the device the update was chosen for." } },
        { "the write-back's first page", "WriteProgramDBConfigTask", QVN_ERR_FW_WRONG_DEVICE, &writtenBackInPart,
            { "was finalised; its configuration sector was erased, took no page of the configuration the run kept "
              "and was not finalised: its settings may be lost.",
                "The device on the port (SID 3000000000) took no block of the new firmware; its configuration sector "
                "was not erased, took 1 page of the configuration the run kept and was not finalised: its settings "
                "may be lost." } },
        { "the configuration read", "ReadProgramDBConfigTask", QVN_ERR_FW_WRONG_DEVICE, &otherAtTheRead,
            { "Nothing was written to the device the update was chosen for: it still runs its former firmware. "
              "Nothing was written to the device on the port (SID 3000000000)." } },
        { "cancelled while silent", "BstProgramFirmwareTask", QVN_ERR_FW_RUN_CANCELLED, &cutOff,
            { "The device the update was chosen for (SID 1234567) was erased; it took 2 of the 9 blocks of the new "
              "firmware and was not finalised: it may be left in its bootloader, without a firmware that runs." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunFailure_s failure = describeRunFailure(c.task, c.code, true, true, c.ledger);
        for (const std::string& part : c.told)
            EXPECT_NE(failure.deviceState.find(part), std::string::npos) << failure.deviceState;
    }
}

} // namespace run_failure_test_cases
