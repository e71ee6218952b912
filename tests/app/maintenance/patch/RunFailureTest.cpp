// What the box of a failed firmware run says the device was left with: that new firmware was
// written only when the device acknowledged some of it during the run.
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
            if (!written)
                EXPECT_EQ(text.find("was written"), std::string::npos) << text;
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

} // namespace run_failure_test_cases
