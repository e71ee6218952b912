// Property edits as an installer makes them in the program's window: the gateway simulator on a
// socat pty, the device chosen in the device list, a value typed into its row of the Properties
// pane (the cell's editor opened, the text set, the edit ended with Enter). What the device was
// sent is read from the simulators' records; what the pane and the device list show afterwards
// must be what the device reports, and a refused or unanswered edit an error box.
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/CMFCPropertyGridEditableProperty.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DeviceMapController.h"
#include "app/registry/ToolkitRouteHandler.h"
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
#include "app/shell/support/StandardError.h"
#include "common/logging/Logger.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BusDevice.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/propgrid/propgrid.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace property_edit_in_pane_test_cases {

using namespace Shell;
using Bytes = GatewaySimulator::Bytes;

auto& g_boxes = ShellTest::shownBoxes();

constexpr std::size_t kNameTable = 0;
constexpr std::size_t kConfigTable = 3;
constexpr std::size_t kTotalTable = 4;
constexpr std::size_t kDeviceInstanceRow = 5;
// Output's colour of a row that tells a command as done.
constexpr std::uint32_t kMadeRowColour = 0xCCFFCC;

const std::string kSeventy = "Port engine room, aft bulkhead, behind the fuel filters, 2nd shelf-up.";

std::uint64_t withDeviceInstance(std::uint64_t name, std::uint8_t instance)
{
    return (name & ~(0xFFull << 32)) | std::uint64_t { instance } << 32;
}

// The main window on the gateway simulator, the serial port opened as the ribbon opens it.
class PropertyEditInPane : public ::testing::Test {
protected:
    virtual std::uint16_t gatewayModel() const { return 7; }
    virtual void prepareGateway() { }

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        ShellTest::keepBoxes();
        std::filesystem::create_directories(home.path("data/Quorvelin/Shared/quop"));
        std::filesystem::create_directories(home.path("data/Quorvelin/Shared/web"));
        routes->init(runtimeManager, true);
        runtimeManager->setLogger(logger);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.modelId = gatewayModel();
        identity.subModelId = 1;
        identity.softwareVersion = "1.000,1.800";
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        prepareGateway();
        gateway->start();

        settings = std::make_shared<FileAppSettings>(folder.path() + "/settings.json");
        ui = std::make_unique<UIManager>(routes, settings);
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        RibbonOptions options = makeRibbonOptions(*facade, "");
        options.keptPorts.push_back({ pair->nearPath(), "Simulated gateway" });
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                g_boxes.push_back({ caption, text });
            },
            options);
        frame->Show();
        ribbon = frame->ribbon();
        ui->setComPort(pair->nearPath(), "Simulated gateway");
        ASSERT_TRUE(ui->openPort());
        ASSERT_TRUE(
            GuiTest::pumpUntil([&] { return listed(identity.canName, "Software Id") == " \"1.000,1.800\""; }, 20000))
            << listed(identity.canName, "Software Id") << "\n"
            << boxesText();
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
        gateway.reset();
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    // The device list's text of a column in the device's row, as the window's list shows it.
    std::string listed(std::uint64_t name, const std::string& column)
    {
        const auto map = std::dynamic_pointer_cast<DeviceMapController>(routes->getController("DeviceMap"));
        const auto list = map->deviceList();
        list->refresh();
        const std::size_t row = list->rowIndexOf(std::to_string(name));
        return row < list->rowCount() ? list->cellText(row, column) : std::string();
    }

    // How many rows of the device list show the address.
    std::size_t rowsAt(std::uint8_t address)
    {
        const auto map = std::dynamic_pointer_cast<DeviceMapController>(routes->getController("DeviceMap"));
        const auto list = map->deviceList();
        list->refresh();
        std::size_t rows = 0;
        for (std::size_t row = 0; row < list->rowCount(); ++row)
            rows += list->cellText(row, "N2K Src") == std::to_string(address) ? 1 : 0;
        return rows;
    }

    // Chooses the device's row as a click does; returns once the pane shows its properties.
    void select(std::uint64_t name)
    {
        // The window's list must have its row before a click can reach it.
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        ASSERT_TRUE(GuiTest::pumpUntil([&] {
            const std::size_t row = list.table()->rowIndexOf(std::to_string(name));
            return !listed(name, "Device Instance").empty() && row < static_cast<std::size_t>(list.GetNumberRows());
        })) << "the device is not listed\n"
            << boxesText();
        GuiTest::pumpOnce(); // the list's own notices to select the row chosen before
        frame->deviceListPane()->selectRowById(std::to_string(name));
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return ribbon->deviceMenus().selectedDevice() == name && shows(name); }))
            << "the pane does not show the device: it shows " << std::hex << paneDevice() << ", the menus "
            << ribbon->deviceMenus().selectedDevice() << "\n"
            << boxesText();
    }

    // The pane shows the device: its rows are made from the last grid it was handed, and that
    // grid is the device's.
    bool shows(std::uint64_t name)
    {
        const auto grid = frame->propertiesPane()->grid();
        auto* instance = row(kNameTable, kDeviceInstanceRow);
        return paneDevice() == name && instance && instance->table() == grid->tableAt(static_cast<unsigned>(kNameTable))
            && row(kConfigTable, 0);
    }

    // The pane shows the first installation text from a reading of the device made after the
    // edit (not the text typed into the grid it showed then).
    bool readBack(const std::shared_ptr<CommonLib::IGrid>& typedInto, std::uint64_t name, const std::string& text)
    {
        const auto grid = frame->propertiesPane()->grid();
        return grid != typedInto && shows(name) && cell(kConfigTable, 0) == text
            && grid->tableAt(static_cast<unsigned>(kConfigTable))->cellText(0, "Value") == text;
    }

    wxPropertyGrid* properties() { return frame->propertiesPane()->propertyGrid()->GetGrid(); }
    GuiLib::CMFCPropertyGridEditableProperty* row(std::size_t table, std::size_t index)
    {
        return dynamic_cast<GuiLib::CMFCPropertyGridEditableProperty*>(
            properties()->GetPropertyByName(wxString::Format("table_%zu_row_%zu", table, index)));
    }
    // What the pane's row shows.
    std::string cell(std::size_t table, std::size_t index)
    {
        auto* shown = row(table, index);
        return shown ? shown->GetValueAsString().utf8_string() : std::string("(no row)");
    }
    // The NAME of the device whose record the pane was last handed (0: none): the name table's
    // first row shows it in hexadecimal.
    std::uint64_t paneDevice()
    {
        const auto grid = frame->propertiesPane()->grid();
        if (!grid || grid->tableCount() <= kNameTable)
            return 0;
        const std::string name = grid->tableAt(static_cast<unsigned>(kNameTable))->cellText(0, "Value");
        return name.empty() ? 0 : std::stoull(name, nullptr, 16);
    }

    // Types text into the row's cell as the user does: the editor opened on the row, the text
    // set, the edit ended with Enter.
    void type(std::size_t table, std::size_t index, const std::string& text)
    {
        ASSERT_NE(row(table, index), nullptr);
        properties()->SelectProperty(row(table, index), true);
        GuiTest::pumpOnce();
        auto* editor = dynamic_cast<wxTextCtrl*>(properties()->GetEditorControl());
        ASSERT_NE(editor, nullptr) << "the row opened no editor";
        editor->SetValue(wxString::FromUTF8(text));
        pressEnter(*editor);
        GuiTest::pumpOnce();
    }
    // Enter as the window system delivers it: key-down, then the character, which a text
    // control that processes Enter turns into its enter event.
    static void pressEnter(wxTextCtrl& editor)
    {
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = WXK_RETURN;
        down.SetEventObject(&editor);
        if (editor.GetEventHandler()->ProcessEvent(down))
            return;
        wxKeyEvent character(wxEVT_CHAR);
        character.m_keyCode = WXK_RETURN;
        character.m_uniChar = WXK_RETURN;
        character.SetEventObject(&editor);
        editor.GetEventHandler()->ProcessEvent(character);
    }

    // The BEM requests of an id (0xA1nn) the gateway was sent with a payload (the sets), their
    // payloads.
    std::vector<Bytes> setsOf(std::uint8_t bemId)
    {
        std::vector<Bytes> out;
        for (const Bytes& request : gateway->requests())
            if (request.size() > 3 && request[0] == 0xA1 && request[2] == bemId)
                out.emplace_back(request.begin() + 3, request.end());
        return out;
    }

    std::string boxesText() const
    {
        std::string text;
        for (const auto& box : g_boxes)
            text += box.caption + ": " + box.text + "\n";
        return text;
    }

    UserFolders home; // first: the folders are looked up from its variables
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::shared_ptr<FileAppSettings> settings;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    MainFrame* frame = nullptr;
    Ribbon* ribbon = nullptr;
};

// The attached gateway takes the edit as its own command.
using PaneEditDirect = PropertyEditInPane;

TEST_F(PaneEditDirect, TypedValuesReachTheGatewayAndThePaneShowsWhatItReadsBack)
{
    select(identity.canName);
    EXPECT_EQ(cell(kNameTable, kDeviceInstanceRow), "0 (0x00)");

    type(kNameTable, kDeviceInstanceRow, "200");
    const std::uint64_t renamed = withDeviceInstance(identity.canName, 200);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed(renamed, "Device Instance") == "(0xC8) 200"; }, 15000))
        << boxesText();
    EXPECT_EQ(setsOf(0x42), (std::vector<Bytes> { { 0xFF, 0xFF, 200 } }));
    // The pane follows the device to its new NAME and shows the instance the gateway reports.
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return shows(renamed); }, 15000)) << std::hex << paneDevice() << "\n"
                                                                           << boxesText();
    EXPECT_EQ(cell(kNameTable, kDeviceInstanceRow), "200 (0xC8)");
    // One device, one row: the gateway's old NAME is listed no more. The window's list shows
    // the gateway under its new NAME, chosen (its row came back as the only one).
    EXPECT_EQ(listed(identity.canName, "N2K Src"), "");
    EXPECT_EQ(rowsAt(identity.sourceAddress), 1u);
    ASSERT_TRUE(GuiTest::pumpUntil([&] {
        GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
        return list.GetNumberRows() == 1 && list.table()->rowIndexOf(std::to_string(renamed)) == 0
            && list.IsInSelection(0, 0) && ribbon->deviceMenus().selectedDevice() == renamed && shows(renamed);
    })) << std::hex
        << ribbon->deviceMenus().selectedDevice();

    const auto typedInto = frame->propertiesPane()->grid();
    type(kConfigTable, 0, kSeventy);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !setsOf(0x43).empty(); }, 15000)) << boxesText();
    Bytes expected { 72, 1 };
    expected.insert(expected.end(), kSeventy.begin(), kSeventy.end());
    EXPECT_EQ(setsOf(0x43), std::vector<Bytes> { expected });
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] {
            const auto device = runtimeManager->findN2kDevice(renamed, false);
            return device && device->configText(0) == kSeventy && readBack(typedInto, renamed, kSeventy);
        },
        15000))
        << cell(kConfigTable, 0) << "\n"
        << boxesText();
    EXPECT_TRUE(g_boxes.empty()) << boxesText();
    properties()->SelectProperty(row(kConfigTable, 0));
    GuiTest::saveScreenshot(*frame, "property_edit_in_pane");
}

// The pane is filled anew with what the gateway reads back after each edit, or with what it
// holds after a refusal, and keeps its place: the toolkit has nothing to say about it on standard
// error (GTK refused, once per edit of an installation text, to move the editor of the edit just
// ended, kept hidden until it was deleted, as the pane scrolled back to its place).
TEST_F(PaneEditDirect, EditingTheInstallationTextsLeavesTheToolkitSilent)
{
    select(identity.canName);
    struct Edit {
        std::size_t row;
        std::string typed;
        std::string shown; // what the cell shows then
    };
    const Edit edits[] = { { 0, "Wheelhouse", "Wheelhouse" }, { 1, "Fitted by the yard", "Fitted by the yard" },
        { 0, kSeventy + "!", "Wheelhouse" }, { 0, kSeventy, kSeventy } };
    const std::string errors = ShellTest::standardErrorOf([&] {
        for (const Edit& edit : edits) {
            SCOPED_TRACE(edit.typed);
            g_boxes.clear();
            const auto typedInto = frame->propertiesPane()->grid();
            type(kConfigTable, edit.row, edit.typed);
            const bool refused = edit.typed != edit.shown;
            ASSERT_TRUE(GuiTest::pumpUntil(
                [&] {
                    return (refused ? !g_boxes.empty() : frame->propertiesPane()->grid() != typedInto)
                        && shows(identity.canName) && cell(kConfigTable, edit.row) == edit.shown;
                },
                15000))
                << cell(kConfigTable, edit.row) << "\n"
                << boxesText();
            EXPECT_EQ(g_boxes.size(), refused ? 1u : 0u) << boxesText();
            GuiTest::pumpFor(200);
        }
    });
    EXPECT_EQ(errors.find("Gtk"), std::string::npos) << errors;
}

TEST_F(PaneEditDirect, ARefusedValueIsABoxTitledByThePaneAndTheCellShowsTheOldValue)
{
    select(identity.canName);
    struct Entry {
        std::size_t table;
        std::size_t row;
        std::string typed;
        const char* caption;
        const char* text;
        const char* kept; // what the cell shows again
    };
    const Entry entries[] = {
        { kNameTable, kDeviceInstanceRow, "300", "Invalid Entry", "Value must be between 0 and 254.", "0 (0x00)" },
        { kNameTable, kDeviceInstanceRow, "abc", "Invalid Entry", "Value must be numeric.", "0 (0x00)" },
        { kConfigTable, 0, kSeventy + "!", "Properties", "Max 70 characters", "Installed at the helm" },
    };
    for (const Entry& entry : entries) {
        g_boxes.clear();
        type(entry.table, entry.row, entry.typed);
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); })) << entry.typed;
        EXPECT_EQ(g_boxes.front().caption, entry.caption) << entry.typed << "\n" << boxesText();
        EXPECT_EQ(g_boxes.front().text, entry.text) << entry.typed << "\n" << boxesText();
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return cell(entry.table, entry.row) == entry.kept; }))
            << entry.typed << ": " << cell(entry.table, entry.row);
    }
    EXPECT_TRUE(setsOf(0x42).empty()) << "a refused value is never sent";
    EXPECT_TRUE(setsOf(0x43).empty()) << "a refused text is never sent";
}

TEST_F(PaneEditDirect, AGatewayThatDoesNotAnswerIsABoxAndTheCellShowsTheOldText)
{
    select(identity.canName);
    // The gateway takes the description but never answers.
    gateway->setRequestHandler(
        [](const Bytes& request) { return request.size() > 3 && request[0] == 0xA1 && request[2] == 0x43; });
    type(kConfigTable, 0, "Wheelhouse");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000));
    EXPECT_EQ(g_boxes.front().caption, "Properties") << boxesText();
    EXPECT_NE(g_boxes.front().text.find("The device did not answer the command"), std::string::npos) << boxesText();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return cell(kConfigTable, 0) == "Installed at the helm"; })) << cell(
        kConfigTable, 0) << "\n" << boxesText();
    gateway->setRequestHandler({});
    properties()->SelectProperty(row(kConfigTable, 0));
    GuiTest::saveScreenshot(*frame, "property_edit_in_pane_unanswered");
}

// Another unit of the gateway's model (serial 3000000000) on the same lead: the lead is moved to it
// once the gateway has shown that it is the device edited, just before the text goes. The other
// unit takes that one command and nothing more (no read-back), and the box names both and says
// that the other unit answered one request; the device's record keeps the gateway's text.
class PaneEditWithTheLeadMoved : public PropertyEditInPane {
protected:
    void prepareGateway() override
    {
        otherUnit = std::make_unique<GatewaySimulator>(pair->farPath(), GatewaySimulator::anotherUnit(identity));
    }
    void TearDown() override
    {
        PropertyEditInPane::TearDown();
        otherUnit.reset();
    }
    std::unique_ptr<GatewaySimulator> otherUnit;
};

TEST_F(PaneEditWithTheLeadMoved, ATextForTheGatewayReachesTheOtherUnitOnceAndIsToldSo)
{
    select(identity.canName);
    gateway->moveLeadBefore(0xA143, *otherUnit);
    type(kConfigTable, 0, "Wheelhouse");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000)) << "the edit was told as made";
    ASSERT_TRUE(gateway->leadMoved());
    // Its requests of the main application (the network view's NMEA 2000 traffic aside) until the
    // discovery's question which unit is on the port, which it asks once the gateway's reports
    // have stopped, and reads the unit from there: the edit sends nothing after the request the
    // other unit answered.
    std::vector<std::uint16_t> taken;
    for (const Bytes& request : otherUnit->requests()) {
        const auto id = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
        if (id == 0xA111)
            break;
        if (request[0] == 0xA1)
            taken.push_back(id);
    }
    EXPECT_EQ(taken, std::vector<std::uint16_t> { 0xA143 }) << "more than the text reached the other unit";
    ASSERT_EQ(g_boxes.size(), 1u) << boxesText();
    EXPECT_EQ(g_boxes[0].caption, "Properties");
    const std::string told = "Another device answers on the port: a device of SID 3000000000, not Gateway simulator "
                             "(SID 1234567); that device answered a request of the exchange, which sent nothing "
                             "more: the change may have reached it";
    EXPECT_NE(g_boxes[0].text.find(told), std::string::npos) << g_boxes[0].text;
    const auto record = runtimeManager->findDevice(identity.canName, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->configText(0), "Installed at the helm");
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "property_edit_lead_moved_before_the_text");
}

// The gateway on the port reports another value than the one typed, or would: 255, which its
// CAN configuration command takes as "leave unchanged", is out of the range the row gives and
// refused before anything is sent; a value it answers for with its old one, and a text it keeps other than
// typed, are told in a box. The cell then shows what the gateway holds.
using PaneEditNotAsTyped = PropertyEditInPane;

TEST_F(PaneEditNotAsTyped, ABoxTellsWhatTheGatewayHoldsAndTheCellShowsIt)
{
    select(identity.canName);
    // The gateway's answers to every CAN configuration request (the NAME it has) and to every
    // request of installation description 1 (the text it keeps).
    const Bytes keptName = GatewaySimulator::canConfigPayload(identity.sourceAddress, identity.canName);
    const std::string keptText = "Wheelhouse";
    const Bytes keptDescription = GatewaySimulator::textPayload(keptText);
    struct Entry {
        std::size_t table;
        std::size_t row;
        std::string typed;
        std::uint16_t answered; // the request the gateway answers with what it holds (0: none)
        Bytes holds;
        const char* caption;
        const char* told;
        std::vector<Bytes> sets; // the CAN configuration sets sent
        std::string shown; // what the cell shows afterwards
    };
    // The row's help and the pane's range say what the gateway takes.
    ASSERT_NE(row(kNameTable, kDeviceInstanceRow), nullptr);
    EXPECT_EQ(row(kNameTable, kDeviceInstanceRow)->GetHelpString().utf8_string(),
        "Must be between 0 and 254: this device takes 255 as 'leave the Device Instance as it is'");
    const Entry entries[] = {
        { kNameTable, kDeviceInstanceRow, "255", 0, {}, "Invalid Entry", "Value must be between 0 and 254.", {},
            "0 (0x00)" },
        { kNameTable, kDeviceInstanceRow, "7", 0xA142, keptName, "Properties",
            "the device reports Device Instance 0, not 7", { { 0xFF, 0xFF, 7 } }, "0 (0x00)" },
        { kConfigTable, 0, keptText + ", port side", 0xA143, keptDescription, "Properties",
            "the device keeps 'Wheelhouse' rather than the text sent", {}, keptText },
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.typed);
        g_boxes.clear();
        const std::size_t setsBefore = setsOf(0x42).size();
        if (entry.answered != 0)
            gateway->setReplies(
                entry.answered, { { static_cast<std::uint16_t>(entry.answered - 0x100), entry.holds } });
        type(entry.table, entry.row, entry.typed);
        if (GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000)) {
            EXPECT_EQ(g_boxes.front().caption, entry.caption) << boxesText();
            EXPECT_NE(g_boxes.front().text.find(entry.told), std::string::npos) << boxesText();
        } else {
            ADD_FAILURE() << "nothing told";
        }
        EXPECT_TRUE(GuiTest::pumpUntil([&] { return cell(entry.table, entry.row) == entry.shown; }, 15000))
            << cell(entry.table, entry.row);
        const std::vector<Bytes> sets = setsOf(0x42);
        EXPECT_EQ(std::vector<Bytes>(sets.begin() + static_cast<std::ptrdiff_t>(setsBefore), sets.end()), entry.sets);
        if (auto* shown = row(entry.table, entry.row))
            properties()->SelectProperty(shown);
        GuiTest::pumpFor(200);
        GuiTest::saveScreenshot(*frame, "property_not_as_typed_" + std::to_string(&entry - entries));
        if (entry.answered != 0)
            gateway->setReplies(entry.answered, {});
    }
    EXPECT_EQ(listed(identity.canName, "Device Instance"), "(0x00) 0");
}

// On a 1024x700 screen Properties shows a part of its rows: after an edit, taken or refused, and
// after its box, the pane stays where the user had scrolled it, so that the next click at the
// same place lands on the same row.
class PanePlaceAt1024x700 : public PropertyEditInPane {
protected:
    void SetUp() override
    {
        PropertyEditInPane::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        frame->Maximize();
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->IsMaximized() && frame->GetSize().y <= 700; }));
        GuiTest::pumpFor(300);
    }
    // Scrolls the pane down as far as it goes, then back to the row, which is then its top row.
    void scrollTo(wxPGProperty* shown)
    {
        properties()->Scroll(0, 10000);
        GuiTest::pumpOnce();
        properties()->EnsureVisible(shown);
        GuiTest::pumpOnce();
    }
    int scrolled()
    {
        int x = 0;
        int y = 0;
        properties()->GetViewStart(&x, &y);
        return y;
    }
};

TEST_F(PanePlaceAt1024x700, AnEditOrABoxLeavesThePaneWhereItWas)
{
    select(identity.canName);
    const Bytes keptName = GatewaySimulator::canConfigPayload(identity.sourceAddress, identity.canName);
    struct Entry {
        const char* what;
        std::size_t table;
        std::size_t row;
        std::string typed;
        bool keepsOldName; // the gateway answers with the NAME it had: a box after the reading
        std::string shown; // what the cell shows at the end
        bool boxed;
    };
    const Entry entries[] = {
        { "a value out of range", kNameTable, kDeviceInstanceRow, "300", false, "0 (0x00)", true },
        { "a value the gateway does not take", kNameTable, kDeviceInstanceRow, "7", true, "0 (0x00)", true },
        { "a text the gateway takes", kConfigTable, 0, "Wheelhouse", false, "Wheelhouse", false },
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.what);
        g_boxes.clear();
        ASSERT_NE(row(entry.table, entry.row), nullptr);
        scrollTo(row(entry.table, entry.row));
        const int before = scrolled();
        ASSERT_GT(before, 0) << "the pane shows every row: nothing to keep";
        const auto typedInto = frame->propertiesPane()->grid();
        if (entry.keepsOldName)
            gateway->setReplies(0xA142, { { 0xA042, keptName } });
        type(entry.table, entry.row, entry.typed);
        if (entry.boxed) {
            ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000));
        }
        // Refused by the device or taken, the pane is made anew from the device's reading.
        if (entry.table != kNameTable || entry.keepsOldName) {
            ASSERT_TRUE(GuiTest::pumpUntil(
                [&] {
                    return frame->propertiesPane()->grid() != typedInto && cell(entry.table, entry.row) == entry.shown;
                },
                15000))
                << cell(entry.table, entry.row) << "\n"
                << boxesText();
        }
        GuiTest::pumpFor(300);
        EXPECT_EQ(cell(entry.table, entry.row), entry.shown);
        EXPECT_EQ(scrolled(), before);
        GuiTest::saveScreenshot(*frame, std::string("property_pane_place_") + std::to_string(&entry - entries));
        if (entry.keepsOldName)
            gateway->setReplies(0xA142, {});
    }
}

// A device on the bus behind a PC gateway (model 27): the edit goes out as a Command Group
// Function through the gateway.
class PaneEditOnTheBus : public PropertyEditInPane {
protected:
    std::uint16_t gatewayModel() const override { return 27; }
    void prepareGateway() override
    {
        gateway->setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return device.answer(sent); });
    }
    void SetUp() override
    {
        PropertyEditInPane::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                const auto record = runtimeManager->findN2kDevice(device.name(), false);
                return record && record->configInfoState() == QuorKitLib::ITEM_VALID;
            },
            15000))
            << "the bus device was not identified\n"
            << boxesText();
    }
    std::vector<Bytes> groupFunctions() const { return device.commands(); }

    BusDevice device;
};

TEST_F(PaneEditOnTheBus, TypedValuesGoAsGroupFunctionsAndThePaneShowsWhatTheDeviceReports)
{
    const std::uint64_t original = device.name();
    select(original);
    type(kNameTable, kDeviceInstanceRow, "200");
    const std::uint64_t renamed = withDeviceInstance(original, 200);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return listed(renamed, "Device Instance") == "(0xC8) 200"; }, 15000))
        << boxesText();
    ASSERT_FALSE(groupFunctions().empty());
    EXPECT_EQ(groupFunctions().front(), (Bytes { 1, 0x00, 0xEE, 0x00, 0xF8, 2, 3, 0, 4, 25 }));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return shows(renamed); }, 15000)) << std::hex << paneDevice() << "\n"
                                                                           << boxesText();
    EXPECT_EQ(cell(kNameTable, kDeviceInstanceRow), "200 (0xC8)");
    // The device claimed its address under the new NAME: one row for it, and the network's
    // total counts the gateway and it.
    EXPECT_EQ(listed(original, "N2K Src"), "");
    EXPECT_EQ(rowsAt(BusDevice::Identity().address), 1u);
    const auto total = [&] {
        return frame->propertiesPane()->grid()->tableAt(static_cast<unsigned>(kTotalTable))->cellText(0, "Value");
    };
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return total().find("(from 2 devices)") != std::string::npos; }, 15000))
        << total();

    const auto typedInto = frame->propertiesPane()->grid();
    type(kConfigTable, 0, kSeventy);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return device.installation(1) == kSeventy; }, 15000)) << boxesText();
    const Bytes sent = groupFunctions().back();
    ASSERT_EQ(sent.size(), 79u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 9), (Bytes { 1, 0x16, 0xF0, 0x01, 0xF8, 1, 1, 72, 1 }));
    EXPECT_EQ(std::string(sent.begin() + 9, sent.end()), kSeventy);
    ASSERT_TRUE(GuiTest::pumpUntil(
        [&] {
            const auto record = runtimeManager->findN2kDevice(renamed, false);
            return record && record->configText(0) == kSeventy && readBack(typedInto, renamed, kSeventy);
        },
        15000))
        << cell(kConfigTable, 0) << "\n"
        << boxesText();
    EXPECT_TRUE(g_boxes.empty()) << boxesText();
}

TEST_F(PaneEditOnTheBus, ARefusalOrSilenceIsABoxAndTheCellShowsTheOldValue)
{
    select(device.name());
    device.refuseCommands(true);
    type(kNameTable, kDeviceInstanceRow, "7");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000));
    EXPECT_NE(g_boxes.front().text.find("The device refused the command"), std::string::npos) << boxesText();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return cell(kNameTable, kDeviceInstanceRow) == "0 (0x00)"; })) << cell(
        kNameTable, kDeviceInstanceRow) << "\n" << boxesText();

    g_boxes.clear();
    device.refuseCommands(false);
    device.setSilent(true);
    type(kConfigTable, 0, "Chart table");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000));
    EXPECT_NE(g_boxes.front().text.find("The device did not answer the command"), std::string::npos) << boxesText();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return cell(kConfigTable, 0) == "Mast head"; })) << cell(
        kConfigTable, 0) << "\n" << boxesText();
    device.setSilent(false);
    EXPECT_EQ(device.deviceInstance(), 0);
    EXPECT_EQ(device.installation(1), "Mast head");
    EXPECT_EQ(listed(device.name(), "Device Instance"), "(0x00) 0");
}

// Only the device's own answer to the command tells how the edit went: an acknowledgement it
// gives another device meanwhile (of another PGN, to another address) is no answer, and one
// that refuses the values is a refusal, however its PGN fared.
TEST_F(PaneEditOnTheBus, OnlyTheDevicesAnswerToTheCommandTellsTheOutcome)
{
    const struct {
        BusDevice::Commands commands;
        const char* box;
    } cases[] = {
        { BusDevice::Commands::NotTaken, "The device did not answer the command" },
        { BusDevice::Commands::ValuesRefused, "The device refused the command" },
    };
    const std::uint64_t original = device.name();
    select(original);
    for (const auto& entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.commands));
        g_boxes.clear();
        device.setCommands(entry.commands);
        const std::size_t sent = groupFunctions().size();
        const std::size_t firstRow = logger->rowCount();
        type(kNameTable, kDeviceInstanceRow, "255");
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000)) << "no box: the edit was told as made";
        EXPECT_NE(g_boxes.front().text.find(entry.box), std::string::npos) << boxesText();
        EXPECT_EQ(groupFunctions().size(), sent + 1);
        EXPECT_EQ(device.name(), original);
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return cell(kNameTable, kDeviceInstanceRow) == "0 (0x00)"; }))
            << cell(kNameTable, kDeviceInstanceRow) << "\n"
            << boxesText();
        // No green row tells it as made, and the device keeps its row and its NAME.
        for (std::size_t line = firstRow; line < logger->rowCount(); ++line)
            if (logger->cellText(line, "Result").find("Change 'Device Instance'") == 0) {
                EXPECT_NE(logger->rowBackColour(line), kMadeRowColour) << logger->cellText(line, "Result");
            }
        EXPECT_EQ(listed(original, "Device Instance"), "(0x00) 0");
        EXPECT_TRUE(shows(original));
    }
    GuiTest::saveScreenshot(*frame, "property_bus_edit_not_answered");
}

// Refresh (F5) opens the port anew and the list is read again from the start: the device that was
// chosen, the gateway or a device behind it, is chosen again in the list once it is listed, and
// Properties shows it, without a click.
// The device's own NAME claims another address as the command reaches it, and its answer comes from
// its former address 200 ms later: the edit is told as a configuration transfer is on the same
// move, not as made.
TEST_F(PaneEditOnTheBus, AnEditWhoseDeviceClaimsAnotherAddressAsItArrivesIsTold)
{
    const std::uint64_t name = device.name();
    select(name);
    const std::uint8_t address = BusDevice::Identity().address;
    gateway->setBusResponder([this, name, address](const GatewaySimulator::N2kMessage& sent) {
        if (sent.pgn == 126208 && sent.destination == address) {
            gateway->streamN2k({ GatewaySimulator::addressClaim(name, static_cast<std::uint8_t>(address + 1)) });
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return device.answer(sent);
    });
    type(kConfigTable, 0, "Chart table");
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !g_boxes.empty(); }, 15000)) << "the edit was told as made";
    EXPECT_NE(g_boxes.front().text.find("Bus device (SID 7654321) claimed bus address 61 in place of bus address 60; "
                                        "the change went out before this was heard"),
        std::string::npos)
        << boxesText();
}

using RefreshKeepsTheChoice = PaneEditOnTheBus;

TEST_F(RefreshKeepsTheChoice, TheChosenDeviceIsChosenAndShownAgain)
{
    GuiLib::GridTableListCtrlMFC& list = frame->deviceListPane()->list();
    const auto chosenInList = [&](std::uint64_t name) {
        const std::size_t row = list.table()->rowIndexOf(std::to_string(name));
        return row < static_cast<std::size_t>(list.GetNumberRows()) && list.IsInSelection(static_cast<int>(row), 0);
    };
    for (const std::uint64_t chosen : { device.name(), identity.canName }) {
        SCOPED_TRACE(chosen == identity.canName ? "the gateway" : "the device behind it");
        select(chosen);
        const auto shownBefore = frame->propertiesPane()->grid();
        const std::size_t requestsBefore = gateway->requests().size();
        ribbon->runCommand(CMD_REFRESH);
        ASSERT_TRUE(GuiTest::pumpUntil(
            [&] {
                return frame->propertiesPane()->grid() != shownBefore && shows(chosen) && chosenInList(chosen)
                    && ribbon->deviceMenus().selectedDevice() == chosen;
            },
            20000))
            << "the pane shows " << std::hex << paneDevice() << ", the menus " << ribbon->deviceMenus().selectedDevice()
            << ", chosen in the list " << chosenInList(chosen) << "\n"
            << boxesText();
        // The port was opened anew: the gateway was asked who it is again.
        EXPECT_GT(gateway->requests().size(), requestsBefore);
        GuiTest::pumpFor(200);
        GuiTest::saveScreenshot(
            *frame, std::string("refresh_keeps_the_choice_") + (chosen == identity.canName ? "gateway" : "device"));
    }
    EXPECT_TRUE(g_boxes.empty()) << boxesText();
}

} // namespace property_edit_in_pane_test_cases

namespace property_edit_in_pane_test_cases {

// The Properties pane names the gateway's model as the program names it: the name of a model a
// product family is named after, "Model N" for any other model id.
class PaneModelName : public PropertyEditInPane,
                      public ::testing::WithParamInterface<std::pair<std::uint16_t, std::string>> {
protected:
    std::uint16_t gatewayModel() const override { return GetParam().first; }

    // The text the pane shows beside the first row labelled name.
    std::string shownRow(const std::string& name)
    {
        for (auto it = properties()->GetIterator(wxPG_ITERATE_PROPERTIES); !it.AtEnd(); ++it)
            if ((*it)->GetLabel().utf8_string() == name)
                return (*it)->GetValueAsString().utf8_string();
        return "(no row)";
    }
};

TEST_P(PaneModelName, ThePaneShowsTheModelsNameOrModelN)
{
    select(identity.canName);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return shownRow("Model ID") != "(no row)"; }, 15000)) << boxesText();
    EXPECT_EQ(shownRow("Model ID"), GetParam().second);
    if (properties()->GetPropertyByLabel("Model ID"))
        properties()->EnsureVisible(properties()->GetPropertyByLabel("Model ID"));
    GuiTest::pumpOnce();
    GuiTest::saveScreenshot(*frame, "properties_model_" + std::to_string(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Models, PaneModelName,
    ::testing::Values(std::make_pair(std::uint16_t { 7 }, std::string("KTR-1")),
        std::make_pair(std::uint16_t { 27 }, std::string("Model 27")),
        std::make_pair(std::uint16_t { 28 }, std::string("Model 28"))));

} // namespace property_edit_in_pane_test_cases
