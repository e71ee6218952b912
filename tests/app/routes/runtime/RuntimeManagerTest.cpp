/*
 * Exercises RuntimeManager with no gateway attached: what it hands out on request, how its port
 * calls behave while no port is open, and which errors reach the caller. Each manager test makes
 * its own instance, so no state passes between tests. The last test needs none, because
 * debugOutputLine builds its line from a code and a text alone.
 */
#include "app/routes/runtime/RuntimeManager.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NMEAname.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace runtime_manager_test_cases {

namespace {

TEST(RuntimeManager, CreatesEachRuntimeOnceThroughTheLibrary)
{
    auto manager = std::make_shared<RuntimeManager>();
    QCCompLib::IRuntime* serial = manager->getSerialRuntime();
    ASSERT_NE(serial, nullptr);
    // A second call must return the same object, because callers keep the raw pointer and would
    // otherwise work on a different runtime from the manager's.
    EXPECT_EQ(manager->getSerialRuntime(), serial);
    EXPECT_NE(serial->getSerialConnection(), nullptr);
    QCCompLib::IRuntime* ip = manager->getIpRuntime();
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(manager->getIpRuntime(), ip);
    EXPECT_NE(manager->getEthernetNetwork(), nullptr);
    EXPECT_NE(manager->getTask(), nullptr);
    EXPECT_NE(manager->getTaskGroup(), nullptr);
}

TEST(RuntimeManager, WithNoPortOpenThePortOperationsAreQuiet)
{
    auto manager = std::make_shared<RuntimeManager>();
    // Closing with nothing open counts as success, so a caller need not ask isComPortOpen first.
    EXPECT_EQ(manager->closeComPort(), 0);
    EXPECT_FALSE(manager->isComPortOpen());
    EXPECT_EQ(manager->getReceiveLoad(), 0);
    EXPECT_EQ(manager->getLocalCommandTimeout(), 0);
    EXPECT_EQ(manager->getRemoteCommandTimeout(), 0);
    EXPECT_NO_THROW(manager->stopN2kNetwork());

    // Declared after the manager, so it is destroyed before it; the removals below must come first
    // or the manager could keep a pointer to a dead object. Adding twice and removing twice must
    // both be harmless.
    QCCompLib::INetworkObserver_s observer;
    EXPECT_NO_THROW(manager->addNetworkObserver(&observer));
    EXPECT_NO_THROW(manager->addNetworkObserver(&observer));
    EXPECT_NO_THROW(manager->removeNetworkObserver(&observer));
    EXPECT_NO_THROW(manager->removeNetworkObserver(&observer));
}

TEST(RuntimeManager, APortThatCannotOpenIsAnErrorSayingWhatTheSystemSaid)
{
    TempFolder folder;
    const std::string notATerminal = folder.path() + "/ttyQUOR";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // open. An ordinary file can be opened but refuses terminal settings, which gives the system's
    // "Inappropriate ioctl for device".
    std::ofstream(notATerminal) << "x";
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        { "/nonexistent/ttyQUOR",
            "'USB Gateway (ttyQUOR)' (/nonexistent/ttyQUOR) cannot be opened: there is no such port. Check that the "
            "adapter is plugged in, or select a different COM port from the drop-down." },
        { notATerminal,
            "'USB Gateway (ttyQUOR)' (" + notATerminal + ") cannot be opened: Inappropriate ioctl for device." },
    };
    // Both cases share one manager, so a failed open must leave it fit for the next attempt.
    auto manager = std::make_shared<RuntimeManager>();
    for (const auto& c : cases) {
        try {
            manager->openComPort(c.path, "USB Gateway (ttyQUOR)", 115200);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const CommonLib::QuorErr& error) {
            // Every refusal is the code callers of the library know; the text tells the cause.
            EXPECT_EQ(error.code(), QVN_ERR_PORT_OPEN_FAILED) << c.path;
            EXPECT_EQ(error.getMessage(), c.text);
        }
        // A refused open must not leave the port counted as open.
        EXPECT_FALSE(manager->isComPortOpen());
    }
}

TEST(RuntimeManager, DeviceEndPointsNeedADeviceAndAnAddress)
{
    auto manager = std::make_shared<RuntimeManager>();
    const auto ipDevice
        = std::make_shared<QuorKitLib::NMEADeviceInfo>(QuorKitLib::NMEAname(0x1234ull), 0, false, false, false);
    // Both refusals arrive as std::runtime_error and differ only in their text, which is compared
    // in full. A null pointer and a device that offers no address must each throw before an end
    // point is returned.
    const std::vector<std::pair<std::shared_ptr<QuorKitLib::NMEADeviceInfo>, std::string>> cases {
        { nullptr, "The selected device is no longer avaliable" },
        { ipDevice, "The selected device cannot be addressed" },
    };
    for (const auto& [device, text] : cases) {
        try {
            manager->getDeviceEndPoint(device);
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), text);
        }
    }
}

TEST(RuntimeManager, DevicesAreLookedUpFromAnyThread)
{
    auto manager = std::make_shared<RuntimeManager>();
    std::vector<std::thread> threads;
    // Four threads make 200 lookups each on one manager and add to this counter together, so it
    // has to be atomic. A new manager knows no devices, so 800 lookups must still leave it at 0.
    std::atomic<int> found { 0 };
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i)
                found += manager->findDevice(static_cast<std::uint64_t>(i), i % 2 == 0) ? 1 : 0;
        });
    }
    // The threads use manager and found by reference, so they must end before the total is read
    // and before either goes out of scope.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(found, 0);
}

TEST(DebugOutput, LinesCarryTheErrorPrefixAndOneLineEnd)
{
    // The error prefix depends on the sign of the code: -5 gets it, while 0 and 3 do not. A text
    // that is just "ready" and a line break gains no second break, and an empty text still gives a
    // complete line.
    const std::vector<std::tuple<int, std::string, std::string>> cases {
        { -5, "x", ">> Error -5 >> QCC:: x\n" },
        { 0, "ready\n", "QCC:: ready\n" },
        { 0, "a\nb\n", "QCC:: a\nb\n\n" },
        { 3, "", "QCC:: \n" },
    };
    for (const auto& [code, text, line] : cases)
        EXPECT_EQ(debugOutputLine(code, text.c_str()), line);
}

} // namespace

} // namespace runtime_manager_test_cases
