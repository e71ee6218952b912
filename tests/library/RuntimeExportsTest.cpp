// Drives the runtime library only through its three exported entry points, as the program does.
#include "runtime/core/IRuntime.h"
#include "runtime/library/QuorRuntime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace runtime_exports_test_cases {

using QCCompLib::IRuntime;

namespace {

std::vector<std::string> g_lines;

int collect(int /*code*/, const char* text)
{
    g_lines.emplace_back(text);
    return 0;
}

int announcements()
{
    int count = 0;
    for (const auto& line : g_lines)
        count += line.rfind("ADbg>  Callback Installed and Ready (0x", 0) == 0 ? 1 : 0;
    return count;
}

} // namespace

TEST(RuntimeExports, EachKindGetsItsConnection)
{
    struct Case {
        const char* name;
        std::uint8_t kind;
        bool serial;
        bool ethernet;
        bool file;
    };
    const Case cases[] = {
        { "Serial", QUOR_CONNECTION_SERIAL, true, false, false },
        { "IPv4", QUOR_CONNECTION_IP, false, true, false },
        { "Replay", QUOR_CONNECTION_RECORDED, false, false, true },
        { "None", 7, false, false, false },
    };
    for (const Case& c : cases) {
        IRuntime* runtime = CreateRuntime(c.name, c.kind, 0);
        ASSERT_NE(runtime, nullptr) << c.name;
        EXPECT_EQ(runtime->getSerialConnection() != nullptr, c.serial) << c.name;
        EXPECT_EQ(runtime->getEthernetConnection() != nullptr, c.ethernet) << c.name;
        EXPECT_EQ(runtime->getEthernetNetwork() != nullptr, c.ethernet) << c.name;
        EXPECT_EQ(runtime->getFileConnection() != nullptr, c.file) << c.name;
        EXPECT_NE(runtime->getN2kNetwork(), nullptr) << c.name;
        EXPECT_NE(runtime->getDeviceService(), nullptr) << c.name;
        EXPECT_NE(runtime->getLogger(), nullptr) << c.name;
        EXPECT_FALSE(runtime->isLiveDevice()) << c.name;
        if (c.kind == 7) {
            EXPECT_EQ(runtime->startDataLog("x", 0), 0);
            EXPECT_EQ(runtime->stopDataLog(), 0);
        }
        DestroyRuntime(runtime);
    }
}

// The debug sink is shared by every runtime of the process: destroying one of two runtimes
// must leave it in place for the other, and the last one removes whatever is installed.
TEST(RuntimeExports, DebugCallbackOutlivesAllButTheLastRuntime)
{
    g_lines.clear();
    DestroyRuntime(nullptr);
    QCC_Debug_InstallCallback(collect, 200);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 1);
    DestroyRuntime(nullptr);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 2) << "a null DestroyRuntime left the callback installed";

    IRuntime* first = CreateRuntime("Serial", 0, 0);
    IRuntime* second = CreateRuntime("IPv4", 1, 0);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 3);
    DestroyRuntime(first);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 3) << "destroying one runtime removed the other's debug sink";
    DestroyRuntime(second);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 4);

    // A size of 10 or less only uninstalls.
    QCC_Debug_InstallCallback(collect, 10);
    QCC_Debug_InstallCallback(collect, 200);
    EXPECT_EQ(announcements(), 5);
    DestroyRuntime(nullptr);
}

// The library writes its debug texts to standard error only when QUOR_RUNTIME_DEBUG asks for
// them, and then names the hook by its whole address.
TEST(RuntimeExports, DebugTextsReachStandardErrorOnlyWhenAskedFor)
{
    const char* saved = std::getenv("QUOR_RUNTIME_DEBUG");
    const std::string savedValue = saved != nullptr ? saved : "";

    ::unsetenv("QUOR_RUNTIME_DEBUG");
    testing::internal::CaptureStderr();
    DestroyRuntime(CreateRuntime("Replay", QUOR_CONNECTION_RECORDED, 0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ::setenv("QUOR_RUNTIME_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    DestroyRuntime(CreateRuntime("Replay", QUOR_CONNECTION_RECORDED, 0));
    const std::string written = testing::internal::GetCapturedStderr();
    const std::regex announcement("QCC:: ADbg>  Callback Installed and Ready \\(0x[0-9a-f]{"
        + std::to_string(2 * sizeof(void*)) + "}\\)\n");
    EXPECT_TRUE(std::regex_search(written, announcement)) << written;

    if (saved != nullptr)
        ::setenv("QUOR_RUNTIME_DEBUG", savedValue.c_str(), 1);
    else
        ::unsetenv("QUOR_RUNTIME_DEBUG");
}

} // namespace runtime_exports_test_cases
