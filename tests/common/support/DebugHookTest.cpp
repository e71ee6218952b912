/*
 * Checks the process-wide debug hook: installing a callback, sending it formatted text, replacing
 * it and removing it. The callbacks store what they get in globals that the tests then inspect,
 * and the fixture uninstalls the hook around each test so that no callback carries over. The last
 * test changes the hook while other threads are printing.
 */
#include "common/support/DebugHook.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::pair<int, std::string>> g_received;

// The unusual return value lets a test see that debugPrint hands back the callback's result. The
// vector has no lock, so this callback is for single-threaded tests; the threaded one uses count.
int record(int code, const char* text)
{
    g_received.emplace_back(code, text);
    return 17;
}

int other(int, const char*)
{
    return 5;
}

// The hook is process-wide: every test starts and ends with it uninstalled.
class DebugHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        debugInstallCallback(nullptr, 0);
        g_received.clear();
    }
    void TearDown() override { debugInstallCallback(nullptr, 0); }
};

TEST_F(DebugHookTest, InstallAnnouncesItselfAndPrintsReachTheCallback)
{
    debugInstallCallback(record, 64);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].first, 0);
    EXPECT_EQ(g_received[0].second.rfind("ADbg>  Callback Installed and Ready (0x", 0), 0u) << g_received[0].second;
    // The whole address, at the pointer's full width.
    const std::string prefix = "ADbg>  Callback Installed and Ready (0x";
    // Two hex digits for each pointer byte, so 16 with 64-bit pointers, plus one closing
    // character. The next check requires that character to be the first that is not a lower-case
    // hex digit.
    EXPECT_EQ(g_received[0].second.size(), prefix.size() + 2 * sizeof(void*) + 1) << g_received[0].second;
    EXPECT_EQ(g_received[0].second.find_first_not_of("0123456789abcdef", prefix.size()), g_received[0].second.size() - 1)
        << g_received[0].second;

    EXPECT_EQ(debugPrint(-1234, "value %d", 9), 17);
    EXPECT_EQ(g_received.back(), std::make_pair(-1234, std::string("value 9")));

    debugInstallCallback(record, 64); // same pair: no second announcement
    // Still the one announcement and the one print.
    EXPECT_EQ(g_received.size(), 2u);
}

TEST_F(DebugHookTest, TextsAreCutToTheBufferSize)
{
    // The size includes the terminator, so 11 leaves room for ten characters. A size of 10 is
    // refused, as the next test shows.
    debugInstallCallback(record, 11);
    debugPrint(1, "%s", "0123456789ABCDEF");
    EXPECT_EQ(g_received.back().second, "0123456789");
}

TEST_F(DebugHookTest, SmallSizeOrNullCallbackLeavesItUninstalled)
{
    debugInstallCallback(record, 64);
    g_received.clear();

    debugInstallCallback(record, 10); // uninstalls what was there and installs nothing
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(debugPrint(1, "x"), 0);
    EXPECT_TRUE(g_received.empty());

    debugInstallCallback(record, 64);
    debugInstallCallback(nullptr, 64);
    // Installing record again announced itself, so the log is emptied before checking that nothing
    // more arrives.
    g_received.clear();
    EXPECT_EQ(debugPrint(1, "x"), 0);
    EXPECT_TRUE(g_received.empty());

    debugInstallCallback(record, 32);
    debugInstallCallback(other, 32); // another callback replaces the first
    EXPECT_EQ(debugPrint(1, "x"), 5);
}

// Atomic because several printing threads can be inside the callback at once.
std::atomic<int> g_calls { 0 };

int count(int, const char* text)
{
    // Reading the whole text catches a buffer freed under a running print.
    volatile std::size_t n = std::string(text).size();
    (void)n;
    return ++g_calls;
}

TEST_F(DebugHookTest, InstallingWhileOtherThreadsPrintIsSafe)
{
    std::atomic<bool> stop { false };
    std::vector<std::thread> printers;
    for (int t = 0; t < 3; ++t)
        printers.emplace_back([&stop] {
            while (!stop)
                debugPrint(2, "printer text %s", "with some length to it");
        });
    // Sizes run from 16 to 65 and differ from one call to the next, so no call repeats the
    // installed pair and gets skipped. The 35-character text is cut at the smaller sizes and whole
    // at the larger ones.
    for (int i = 0; i < 2000; ++i)
        debugInstallCallback(count, 16u + static_cast<std::uint32_t>(i % 50));
    stop = true;
    for (auto& p : printers)
        p.join();
    EXPECT_GT(g_calls.load(), 0);
}

} // namespace
