#include "platform/process/RunProgram.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace run_program_test_cases {

namespace {

// Descriptors this process holds without close-on-exec, as a library may leave them, do not
// reach a program it starts: that one holds standard input, output and error only.
TEST(RunProgramTest, AProgramStartedHoldsNoDescriptorBeyondStandardError)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const int file = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(file, 0);

    // The stand-in stops itself once it runs: by then the files its loader opened as it started
    // are closed again, and what it still holds was handed to it.
    const pid_t pid = PlatformLib::spawnProgram({ "sh", "-c", "kill -STOP $$; exec sleep 60" });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the stand-in ended before it stopped";
    std::set<std::string> held;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        held.insert(entry.path().filename().string());
    ::kill(pid, SIGKILL);
    EXPECT_EQ(PlatformLib::waitForProgram(pid), PlatformLib::RUN_PROGRAM_KILLED);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::close(file);
    EXPECT_EQ(held, (std::set<std::string> { "0", "1", "2" }));
}

} // namespace

} // namespace run_program_test_cases
