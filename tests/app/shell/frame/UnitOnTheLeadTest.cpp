// The device list of the program's window when the USB-serial lead on its port is moved from one
// unit to another, as an installer does: two simulated gateways (each with its bootloader, and
// an engine monitor behind it where a test asks) share the far end of a socat pty, and only the
// one whose simulator runs hears the program and is heard.
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/ribbon/RibbonCommands.h"
#include "app/shell/support/ShownBoxes.h"
#include "common/logging/Logger.h"
#include "common/tables/IGridTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/BusDeviceSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace unit_on_the_lead_test_cases {

using namespace Shell;

// One unit the lead can be on: a gateway, its bootloader and, where asked, an engine monitor at
// bus address 30 behind it.
struct Unit {
    GatewaySimulator::Identity identity;
    BusDeviceSimulator::Identity monitorIdentity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::unique_ptr<BusDeviceSimulator> monitor;
};

// A row of the window's device list: its device's NAME and the serial number it shows.
struct Row {
    std::uint64_t name;
    std::string serial;
};

class UnitOnTheLead : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes(wxOK);
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        // The unit listed first (B) and the one the lead is moved to (A, the simulator's own
        // gateway): of the same model, serials 3000000000 and 1234567.
        b.identity.serialId = 3000000000u;
        b.identity.serialCode = "3000000000";
        b.identity.canName = 0xC032870022305E00ull; // its NAME carries its serial's unique number
        b.monitorIdentity.serialId = 3000000000u;
        b.monitorIdentity.serialCode = "3000000000";
        b.monitorIdentity.canName = 0xC064A00022305E00ull;
    }
    void TearDown() override
    {
        if (frame) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        for (Unit* unit : { &a, &b }) {
            unit->monitor.reset();
            unit->bootloader.reset();
            unit->gateway.reset();
        }
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    void makeUnit(Unit& unit, std::uint16_t model, bool withMonitor)
    {
        unit.identity.modelId = model;
        unit.gateway = std::make_unique<GatewaySimulator>(pair->farPath(), unit.identity);
        BootloaderSimulator::Config config;
        config.serialId = unit.identity.serialId;
        config.modelId = model;
        unit.bootloader = std::make_unique<BootloaderSimulator>(*unit.gateway, config);
        if (withMonitor)
            unit.monitor = std::make_unique<BusDeviceSimulator>(*unit.gateway, unit.monitorIdentity, *unit.bootloader);
    }
    // B on the lead, the window's port opened on it, and the list showing the row of that NAME
    // and serial number.
    void openTheWindowOnB(std::uint64_t listed, const std::string& serial)
    {
        b.gateway->start();
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                ShellTest::shownBoxes().push_back({ caption, text });
            },
            options);
        frame->SetSize(1280, 800);
        frame->Show();
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return shows(listed, serial); }, 20000)) << shownRows();
        // Everything is read of a bus device (the program asks it nothing more for a while).
        if (b.monitor) {
            ASSERT_TRUE(GuiTest::pumpUntil(
                [&] {
                    const auto device = runtimeManager->findDevice(listed, false);
                    return device && device->hardwareInfoState() == QuorKitLib::ITEM_VALID;
                },
                20000));
        }
    }
    void moveTheLeadToA()
    {
        b.gateway->stop();
        a.gateway->start();
    }

    std::vector<Row> rows()
    {
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        const auto table = list.table();
        std::vector<Row> out;
        for (int row = 0; table && row < list.GetNumberRows(); ++row)
            out.push_back({ std::stoull(table->cellMetaData(static_cast<std::size_t>(row), 0)),
                table->cellText(static_cast<std::size_t>(row), "Serial Id") });
        return out;
    }
    bool shows(std::uint64_t name, const std::string& serial)
    {
        for (const Row& row : rows())
            if (row.name == name && row.serial == serial)
                return true;
        return false;
    }
    bool showsName(std::uint64_t name)
    {
        for (const Row& row : rows())
            if (row.name == name)
                return true;
        return false;
    }
    std::string shownRows()
    {
        std::string text;
        for (const Row& row : rows())
            text += std::to_string(row.name) + " '" + row.serial + "'; ";
        return text;
    }
    // From now on the list comes to show the row of arrived, and no row of the NAME gone, within
    // the limit; and no row ever shows one of the NAMEs of mixes with the serial number given it
    // there (one unit's NAME with another's serial number). The window is pictured as it ends.
    void expectListedAlone(const Row& arrived, std::uint64_t gone, std::chrono::seconds limit,
        const std::vector<Row>& mixes, const std::string& picture)
    {
        const auto start = std::chrono::steady_clock::now();
        std::optional<std::string> mixed;
        const bool listed = GuiTest::pumpUntil(
            [&] {
                for (const Row& mix : mixes)
                    if (!mixed && shows(mix.name, mix.serial))
                        mixed = shownRows();
                return shows(arrived.name, arrived.serial) && !showsName(gone);
            },
            limit);
        EXPECT_TRUE(listed)
            << "after "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
            << " ms the list shows " << shownRows();
        EXPECT_FALSE(mixed) << "a row showed parts of two units: " << *mixed;
        GuiTest::pumpFor(300);
        GuiTest::saveScreenshot(*frame, picture);
    }

    UserFolders home;
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    Unit a;
    Unit b;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
};

// The lead goes from B, running its application and reporting its status every second, to the
// gateway A: running its application too, or left in its bootloader with its flash erased (as a
// firmware run the lead was moved in leaves it), which reports nothing. The lead is moved while
// the program watches the port, or while it reads B (the port opened again; B leaves its product
// information unanswered until the lead has gone). Within seconds the list shows A, and no row
// ever shows one unit's NAME with the other's serial number.
struct Move {
    const char* name;
    bool aInItsBootloader;
    bool whileBIsRead;
    // B's product information question waits out its own time-outs before A answers it.
    int seconds;
};

void PrintTo(const Move& move, std::ostream* out)
{
    *out << move.name;
}

class LeadMovedToAnotherGateway : public UnitOnTheLead, public ::testing::WithParamInterface<Move> { };

TEST_P(LeadMovedToAnotherGateway, TheListShowsTheUnitOnThePortWithinSecondsAndNoRowMixesTwo)
{
    makeUnit(a, 7, false);
    makeUnit(b, 7, false);
    openTheWindowOnB(b.identity.canName, "3000000000");
    if (GetParam().aInItsBootloader)
        a.gateway->leaveMainApplication(); // its bootloader holds it: nothing to start, nothing reported
    if (GetParam().whileBIsRead) {
        const auto asked = [&] {
            const auto requests = b.gateway->requests();
            return std::count_if(requests.begin(), requests.end(),
                [](const GatewaySimulator::Bytes& r) { return r.size() >= 3 && r[0] == 0xA1 && r[2] == 0x41; });
        };
        const auto before = asked();
        b.gateway->setSilent(0xA141, true);
        frame->ribbon()->runCommand(CMD_REFRESH);
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return asked() > before; }, 10000));
    }
    moveTheLeadToA();
    expectListedAlone({ a.identity.canName, "1234567" }, b.identity.canName, std::chrono::seconds(GetParam().seconds),
        { { a.identity.canName, "3000000000" }, { b.identity.canName, "1234567" } },
        std::string("lead_moved_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Moves, LeadMovedToAnotherGateway,
    ::testing::Values(Move { "to_a_gateway_running_its_application", false, false, 8 },
        Move { "to_a_gateway_left_in_its_bootloader", true, false, 8 },
        Move { "to_a_gateway_running_its_application_while_b_is_read", false, true, 12 },
        Move { "to_a_gateway_left_in_its_bootloader_while_b_is_read", true, true, 12 }),
    [](const ::testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

// Two gateways of the model that forwards its bus, an engine monitor at bus address 30 behind
// each: 3000000000 behind B, 4711 behind A. The lead goes from B to A, which reports its status
// or reports nothing; within seconds the list shows A's engine monitor, B's is gone from it, and
// no row shows one monitor's NAME with the other's serial number.
struct Behind {
    const char* name;
    bool aReports;
};

void PrintTo(const Behind& behind, std::ostream* out)
{
    *out << behind.name;
}

class LeadMovedToAnotherBus : public UnitOnTheLead, public ::testing::WithParamInterface<Behind> { };

TEST_P(LeadMovedToAnotherBus, TheEngineMonitorBehindTheGatewayOnThePortIsListedWithinSeconds)
{
    makeUnit(a, 27, true);
    makeUnit(b, 27, true);
    if (!GetParam().aReports)
        a.gateway->setStatusPeriod(std::chrono::milliseconds(0));
    openTheWindowOnB(b.monitorIdentity.canName, "3000000000");
    moveTheLeadToA();
    expectListedAlone({ a.monitorIdentity.canName, "4711" }, b.monitorIdentity.canName, std::chrono::seconds(10),
        { { a.monitorIdentity.canName, "3000000000" }, { b.monitorIdentity.canName, "4711" } },
        std::string("lead_moved_to_another_bus_") + GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Gateways, LeadMovedToAnotherBus,
    ::testing::Values(
        Behind { "a_gateway_reporting_its_status", true }, Behind { "a_gateway_reporting_nothing", false }),
    [](const ::testing::TestParamInfo<Behind>& info) { return std::string(info.param.name); });

// The gateway on the port cannot be told from B's (the same serial number, model and NAME, as two
// simulator programs run with --engine-monitor give them): nothing on the port says the bus
// behind it changed. Once the program asks for the engine monitor's row again (as after an edit
// of its properties or a firmware run), the monitor that answers at its address is listed under
// its own NAME with its own serial number, never under B's monitor's NAME.
TEST_F(UnitOnTheLead, TheSameGatewayOnAnotherBusListsItsOwnEngineMonitorOnceTheRowIsAskedAgain)
{
    a.identity = b.identity;
    makeUnit(a, 27, true);
    makeUnit(b, 27, true);
    openTheWindowOnB(b.monitorIdentity.canName, "3000000000");
    moveTheLeadToA();
    GuiTest::pumpFor(1500);
    std::string body;
    routes->dispatch("api/DeviceMap/invalidate_device", "put", body, { std::to_string(b.monitorIdentity.canName) });
    expectListedAlone({ a.monitorIdentity.canName, "4711" }, b.monitorIdentity.canName, std::chrono::seconds(6),
        { { b.monitorIdentity.canName, "4711" } }, "lead_moved_the_same_gateway_on_another_bus");
}

} // namespace unit_on_the_lead_test_cases
