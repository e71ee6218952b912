// A port that does not open, as an installer meets it: the port given at the start (as
// `--port` gives it) is opened by the main window the way the program opens it, and fails. The
// box must say what the system said (no such port; permission denied, with how this user may be
// let in, never by joining root's group; held by another program, lock or none, and which one
// holds it now, by a name that is never empty), the "already open" text only for a port another
// program holds, and Output must keep a row of it. A name from outside (the port's, the holder's)
// is shown written out where it holds line breaks or controls, in the box and in Output alike:
// never a line of the text. Each failure is a real one: a path with no device behind it, a
// pseudo-terminal this user may not open, one that another process holds.
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/StatusTexts.h"
#include "app/shell/ribbon/PortStateComboBox.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ShownBoxes.h"
#include "common/logging/Logger.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/file.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port_open_failures_test_cases {

using namespace Shell;

enum class Failure_e {
    NoSuchPort,
    NoSuchPortWithALineInItsName,
    NoPermission,
    ReservedToRoot,
    HeldByAnotherProgram,
    HeldWithoutALock,
    HeldByTheChildOfAProgramThatLeft,
    HeldByAProgramStartedAsAFolder,
    HeldByAProgramWithControlsInItsName,
};

struct Case {
    Failure_e failure;
    const char* name;
};

// A forged line, as a name from outside may carry one into the box.
constexpr const char* kForgedLine = "The port is held by sshd (process 1).";

// The colour of Output's rows of failures.
constexpr std::uint32_t kErrorRowColour = 0xAAAAFF;

// The system's own word on the port: the errno of an open and lock as the program makes them.
int openError(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

// For as long as it lives, this thread opens files as a user outside the port's group does: its
// file-system user and group are those of "nobody" (the kernel then takes root's right to open
// anything from it as well). The other threads of the process are not touched.
class ActingAsAnotherUser {
public:
    ActingAsAnotherUser()
    {
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
    }
    ~ActingAsAnotherUser()
    {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    static constexpr unsigned kNobody = 65534;
};

gid_t groupNamed(const char* name, gid_t otherwise)
{
    group entry {};
    group* found = nullptr;
    char buffer[4096];
    return ::getgrnam_r(name, &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr ? entry.gr_gid
                                                                                              : otherwise;
}

class PortOpenFailures : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes();
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        preparePort();
        if (HasFatalFailure() || IsSkipped())
            return;

        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        // The port given at the start: the program lists it and chooses it.
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ port, friendlyName });
        ui->setComPort(port, friendlyName);
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                ShellTest::shownBoxes().push_back({ caption, text });
            },
            options);
        frame->Show();
        GuiTest::pumpFor(100);
    }

    void preparePort()
    {
        switch (GetParam().failure) {
        case Failure_e::NoSuchPort:
            port = folder.path() + "/ttyUSB9";
            friendlyName = "USB Serial Port (ttyUSB9)";
            says = { "'USB Serial Port (ttyUSB9)' (" + port + ") cannot be opened: there is no such port.",
                "Check that the adapter is plugged in" };
            return;
        case Failure_e::NoSuchPortWithALineInItsName:
            // As `--port` gives it, the path is also the name the list shows.
            port = folder.path() + "/ttyUSB9\n" + kForgedLine;
            friendlyName = port;
            says = { "ttyUSB9\\n" + std::string(kForgedLine) + "' cannot be opened: there is no such port." };
            saysNot = { std::string("\n") + kForgedLine };
            return;
        case Failure_e::NoPermission:
            makePortOfRoot(groupNamed("dialout", 20));
            says = { "'" + port + "' cannot be opened: permission denied.",
                "The port may be opened by the members of the group 'dialout', and this user is not one",
                "sudo usermod -a -G dialout $USER" };
            return;
        case Failure_e::ReservedToRoot:
            makePortOfRoot(0);
            says = { "'" + port + "' cannot be opened: permission denied. The port is reserved to root.",
                "with a udev rule" };
            saysNot = { "-G root" };
            return;
        case Failure_e::HeldByAnotherProgram:
            // A program that locks the port and keeps it, as a terminal program does.
            holdPort({ true, false, "perl" });
            says.push_back("The port is held by perl (process " + std::to_string(holder->pid()) + ").");
            return;
        case Failure_e::HeldWithoutALock:
            // A second reader that takes no lock: the two would share the gateway's bytes.
            holdPort({ false, false, "perl" });
            says.push_back("The port is held by perl (process " + std::to_string(holder->pid()) + ").");
            return;
        case Failure_e::HeldByTheChildOfAProgramThatLeft:
            // The locker has ended; its child holds the open and its lock.
            holdPort({ true, true, "perl" });
            says.push_back("The port is held by perl (process " + std::to_string(holder->pid()) + ").");
            return;
        case Failure_e::HeldByAProgramStartedAsAFolder:
            holdPort({ true, false, "/usr/bin/" });
            // Its executable names it.
            says.push_back("The port is held by " + std::filesystem::canonical(perlPath()).string() + " (process "
                + std::to_string(holder->pid()) + ").");
            return;
        case Failure_e::HeldByAProgramWithControlsInItsName:
            holdPort({ true, false, std::string("hold\x1B[2J\n") + kForgedLine });
            says.push_back(std::string("The port is held by hold\\x1B[2J\\n") + kForgedLine + " (process "
                + std::to_string(holder->pid()) + ").");
            saysNot = { std::string("\n") + kForgedLine, "\x1B" };
            return;
        }
    }

    // As the serial adapters of a desktop are: owned by root, and its group (root's own where
    // 0) may open it; every user may see it (the folder of the link is this test's own).
    void makePortOfRoot(gid_t group)
    {
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        port = pair->nearPath();
        friendlyName = port;
        if (::geteuid() != 0)
            GTEST_SKIP() << "making a port this user may not open takes root";
        ASSERT_EQ(::chown(port.c_str(), 0, group), 0);
        ASSERT_EQ(::chmod(port.c_str(), 0660), 0);
        ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
        ActingAsAnotherUser nobody;
        ASSERT_EQ(openError(port), EACCES) << "the port is open to anyone";
    }

    void holdPort(PortHolder::Options options)
    {
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        port = pair->nearPath();
        friendlyName = "Simulated gateway";
        holder = std::make_unique<PortHolder>(port, folder.path() + "/holder", options);
        ASSERT_TRUE(holder->ready()) << "the other program did not take the port";
        says.insert(says.begin(), "'Simulated gateway' already open. Please close the application using this COM port");
    }

    static std::string perlPath()
    {
        for (const char* folder : { "/usr/bin", "/bin", "/usr/local/bin" })
            if (::access((std::string(folder) + "/perl").c_str(), X_OK) == 0)
                return std::string(folder) + "/perl";
        return "perl";
    }

    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        holder.reset();
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    // Opens the chosen port as the program does once its window is made.
    void openAsAtStart()
    {
        const Failure_e failure = GetParam().failure;
        if (failure == Failure_e::NoPermission || failure == Failure_e::ReservedToRoot) {
            ActingAsAnotherUser nobody;
            frame->refreshPortStatus();
        } else {
            frame->refreshPortStatus();
        }
    }

    // Output's rows that start with the port's name, with their colours.
    std::vector<std::pair<std::uint32_t, std::string>> rowsOfThePort() const
    {
        std::vector<std::pair<std::uint32_t, std::string>> rows;
        for (std::size_t row = 0; row < logger->rowCount(); ++row) {
            const std::string text = logger->cellText(row, "Result");
            if (text.rfind("'" + friendlyName.substr(0, 12), 0) == 0)
                rows.emplace_back(logger->rowBackColour(row), text);
        }
        return rows;
    }

    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<PortHolder> holder;
    std::string port;
    std::string friendlyName;
    // What the box must say, and must not.
    std::vector<std::string> says;
    std::vector<std::string> saysNot;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
};

TEST_P(PortOpenFailures, TheBoxSaysWhatTheSystemSaidAndOutputKeepsIt)
{
    const auto& boxes = ShellTest::shownBoxes();
    openAsAtStart();
    EXPECT_FALSE(runtimeManager->isComPortOpen());
    EXPECT_EQ(frame->statusText(STATUS_PORT_STATE), "Closed");
    EXPECT_EQ(frame->ribbon()->comPortCombo()->colour(), CMFCRibbonColorComboBox::kLightRed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "COM port");
    const std::string& told = boxes[0].text;

    for (const std::string& part : says)
        EXPECT_NE(told.find(part), std::string::npos) << "missing: " << part << "\ntold: " << told;
    for (const std::string& part : saysNot)
        EXPECT_EQ(told.find(part), std::string::npos) << "told: " << part << "\nin: " << told;
    if (!holder) {
        EXPECT_EQ(told.find("already open"), std::string::npos) << told;
    }

    // Output keeps the failure in the box's words, as an error.
    const auto rows = rowsOfThePort();
    ASSERT_EQ(rows.size(), 1u) << logger->rowCount() << " rows";
    EXPECT_EQ(rows[0].first, kErrorRowColour);
    EXPECT_EQ(rows[0].second, told);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortOpenFailures,
    ::testing::Values(Case { Failure_e::NoSuchPort, "NoSuchPort" },
        Case { Failure_e::NoSuchPortWithALineInItsName, "NoSuchPortWithALineInItsName" },
        Case { Failure_e::NoPermission, "NoPermission" }, Case { Failure_e::ReservedToRoot, "ReservedToRoot" },
        Case { Failure_e::HeldByAnotherProgram, "HeldByAnotherProgram" },
        Case { Failure_e::HeldWithoutALock, "HeldWithoutALock" },
        Case { Failure_e::HeldByTheChildOfAProgramThatLeft, "HeldByTheChildOfAProgramThatLeft" },
        Case { Failure_e::HeldByAProgramStartedAsAFolder, "HeldByAProgramStartedAsAFolder" },
        Case { Failure_e::HeldByAProgramWithControlsInItsName, "HeldByAProgramWithControlsInItsName" }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace port_open_failures_test_cases
