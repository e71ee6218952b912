// The configuration job done with the keyboard alone, against the gateway simulator on a socat
// pty: New Config through the wizard, the edit, Send to Device and its dialog, Load from Device
// for the row chosen in the device list, Save to File and Load from File through the file
// chooser, and the documents closed from F10's command menu; the way into a document from the
// panes (Ctrl+1, F6) and round its controls, each framed while it holds the keyboard. Keys go
// through the window system (XTest) as a user's do; ctest runs this suite under a window manager,
// which gives the keyboard to the windows as a desktop does.
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/panes/GridPaneMFC.h"
#include "app/gui/support/WxTestApp.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/app/ConfigDocuments.h"
#include "app/shell/app/RibbonSetup.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/config/NewConfigWizard.h"
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/gauges/ModalScript.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/support/ClosingTheWindow.h"
#include "app/shell/support/KeyboardFocus.h"
#include "app/shell/support/ShownBoxes.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "app/shell/views/FocusMark.h"
#include "app/shell/views/KTRDeviceView.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "common/logging/Logger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/BusDevice.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <filesystem>

namespace configuration_by_keys_test_cases {

namespace {

using namespace Shell;
using ShellTest::holdsKeyboard;
using ShellTest::within;

auto& g_boxes = ShellTest::shownBoxes();

wxString selectedIn(QuorComboBoxMFC& combo)
{
    const int selection = combo.GetSelection();
    return selection == wxNOT_FOUND ? wxString() : combo.GetString(static_cast<unsigned>(selection));
}

// What a document shows of the values the job changes: the baud rate, the P-codes and one PGN's Tx.
struct Shown_s {
    wxString baudRate;
    wxString pCodes;
    int pgnTx = -1;
    bool operator==(const Shown_s& other) const
    {
        return baudRate == other.baudRate && pCodes == other.pCodes && pgnTx == other.pgnTx;
    }
};

void PrintTo(const Shown_s& shown, std::ostream* out)
{
    *out << "baud '" << shown.baudRate << "' P-codes '" << shown.pCodes << "' Tx " << shown.pgnTx;
}

// How many sides of the frame around a control of the page the picture of area (screen
// coordinates) shows, and how many of them in the mark's colour; each side is looked at in the
// middle of the part shown, half way through the frame's width.
struct FrameSides_s {
    int shown = 0;
    int coloured = 0;
};

FrameSides_s frameSides(const wxImage& picture, const wxRect& area, const wxWindow& page, const wxWindow& control)
{
    const int out = FocusMark::kGap + 1;
    // Where the page placed the control (a bordered window reports its screen place a pixel in).
    const wxRect at(page.ClientToScreen(control.GetPosition()), control.GetSize());
    const wxRect seen = at.Intersect(area);
    const wxColour mark = FocusMark::colour();
    FrameSides_s sides;
    if (seen.IsEmpty())
        return sides;
    const wxPoint middle(seen.x + seen.width / 2, seen.y + seen.height / 2);
    for (const wxPoint& point : { wxPoint(middle.x, at.y - out), wxPoint(middle.x, at.GetBottom() + out),
             wxPoint(at.x - out, middle.y), wxPoint(at.GetRight() + out, middle.y) }) {
        if (!area.Contains(point))
            continue;
        ++sides.shown;
        const wxPoint pixel = point - area.GetPosition();
        const auto near = [](unsigned char shown, unsigned char wanted) { return std::abs(shown - wanted) <= 8; };
        if (near(picture.GetRed(pixel.x, pixel.y), mark.Red()) && near(picture.GetGreen(pixel.x, pixel.y), mark.Green())
            && near(picture.GetBlue(pixel.x, pixel.y), mark.Blue()))
            ++sides.coloured;
    }
    return sides;
}

// A user looks at a dialog before typing into it: keys sent before it has the keyboard would go
// to the window below.
void waitForKeyboard(wxDialog& dialog)
{
    EXPECT_TRUE(GuiTest::pumpUntil([&] { return ShellTest::hasKeyboard(dialog); }, 5000))
        << "\"" << dialog.GetTitle().utf8_string() << "\" never had the keyboard";
    GuiTest::pumpFor(100);
}

// Plays the user in the next modal dialog of the type. The toolkit's own (the file chooser, the
// message box) are not among the program's top-level windows, where ModalScript looks: they are
// met on their way to being shown instead, and acted on from within their own loop.
template <class Dialog> class ToolkitDialogScript : public wxModalDialogHook {
public:
    explicit ToolkitDialogScript(std::function<void(Dialog&)> act)
        : m_act(std::move(act))
    {
        Register();
    }
    bool finished() const { return m_done; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* shown = dynamic_cast<Dialog*>(dialog);
        if (shown == nullptr || m_begun)
            return wxID_NONE;
        m_begun = true;
        m_timer.Bind(wxEVT_TIMER, [this, shown](wxTimerEvent&) {
            waitForKeyboard(*shown);
            m_act(*shown);
            m_done = true;
        });
        m_timer.StartOnce(1);
        return wxID_NONE;
    }

private:
    std::function<void(Dialog&)> m_act;
    wxTimer m_timer;
    bool m_begun = false;
    bool m_done = false;
};

class ConfigurationByKeys : public ::testing::Test {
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
        GatewaySimulator::Identity identity;
        identity.modelId = 7;
        identity.modelIdText = "KTR-1";
        identity.softwareVersion = "1.000,2.700"; // a firmware that can be configured
        gatewayId = identity.canName;
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        BootloaderSimulator::Config config;
        config.modelId = identity.modelId;
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, config);
        // Another maker's device on the bus: the device list has a row besides the gateway's.
        gateway->setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return busDevice.answer(sent); });
        gateway->start();

        // As the program started with --port and the gateway's port.
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(folder.path() + "/settings.json"));
        ui->setComPort(pair->nearPath(), pair->nearPath());
        facade = std::make_unique<UIManagerRibbonFacade>(*ui);
        host = std::make_unique<ConfigCommandHost>(*ui, routes);
        RibbonOptions options = makeRibbonOptions(*facade, pair->nearPath());
        options.configHost = host.get();
        frame = new MainFrame(
            nullptr, routes, logger, folder.path() + "/layout.json",
            [](const std::string& caption, const std::string& text) {
                g_boxes.push_back({ caption, text });
            },
            options);
        ConfigDocuments_s documents = makeConfigDocuments(*frame, routes, *ui, *host);
        area = std::move(documents.area);
        manager = std::move(documents.manager);
        // The file chooser is the toolkit's own, started in the test's folder.
        manager->setDocumentsFolder(folder.path() + "/");
        frame->SetPosition(wxPoint(0, 0));
        frame->SetSize(1280, 800);
        frame->refreshPortStatus();
        frame->Show();
        ASSERT_TRUE(runtimeManager->isComPortOpen());
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return identified(); }, 30000)) << "the gateway was not identified";
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->deviceListPane()->list().GetNumberRows() == 2; }, 30000))
            << "the bus device was not listed";
        const wxRect window = frame->GetScreenRect();
        keys.MouseMove(window.GetPosition() + wxPoint(window.width / 2, window.height / 2));
        GuiTest::pumpFor(100);
    }
    void TearDown() override
    {
        ShellTest::closeWindowAndDocuments(frame, manager, area);
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        bootloader.reset();
        gateway.reset();
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    bool identified() const
    {
        const auto device = runtimeManager->findDevice(gatewayId, false);
        return device && device->productInfo().firmwareVersionCode() == 2700 && device->hardwareInfo().modelId() == 7;
    }

    void press(int key, int modifiers = wxMOD_NONE)
    {
        keys.Char(key, modifiers);
        GuiTest::pumpFor(120);
    }
    // Tab (or the key given) until the keys reach the window; false when they never get there.
    bool tabTo(wxWindow* target, int key = WXK_TAB, int tries = 12)
    {
        for (int i = 0; i < tries && !holdsKeyboard(target); ++i)
            press(key);
        return holdsKeyboard(target);
    }
    // Ctrl+1 into the device list, then F6 from pane to pane until the document has the keyboard.
    bool enterDocumentFromThePanes()
    {
        press('1', wxMOD_CONTROL);
        if (!holdsKeyboard(&frame->deviceListPane()->list()))
            return false;
        for (int tries = 0; tries < 6 && frame->focusedPane() != "documents"; ++tries)
            press(WXK_F6);
        return frame->focusedPane() == "documents";
    }

    // F10, then the command walked to with the arrows and chosen with Enter in the menu as the
    // window system shows it. False when the menu has no such command, or has it disabled.
    bool runFromCommandMenu(const std::string& command)
    {
        bool found = false;
        std::string taken;
        frame->setMenuRunner([&](wxWindow& owner, wxMenu& menu, const wxPoint& at) {
            // The arrows pass over separators and disabled commands.
            int steps = 0;
            for (const wxMenuItem* item : menu.GetMenuItems()) {
                if (item->IsSeparator() || !item->IsEnabled())
                    continue;
                ++steps;
                if (item->GetItemLabelText().utf8_string() == command) {
                    found = true;
                    break;
                }
            }
            wxTimer walk;
            walk.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                for (int step = 0; step < (found ? steps : 0); ++step)
                    keys.Char(WXK_DOWN);
                keys.Char(found ? WXK_RETURN : WXK_ESCAPE);
            });
            walk.StartOnce(400);
            const int chosen = owner.GetPopupMenuSelectionFromUser(menu, at);
            const wxMenuItem* item = chosen == wxID_NONE ? nullptr : menu.FindItem(chosen);
            taken = item != nullptr ? item->GetItemLabelText().utf8_string() : std::string();
            return chosen;
        });
        press(WXK_F10);
        frame->setMenuRunner({});
        EXPECT_TRUE(found) << "F10's menu offers no enabled \"" << command << "\"";
        EXPECT_EQ(taken, found ? command : std::string()) << "the arrows went elsewhere";
        return found && taken == command;
    }

    std::uint64_t selectedDevice() const { return frame->ribbon()->deviceMenus().selectedDevice(); }
    // Ctrl+1 into the device list, then the arrows down and up until the device's row is the
    // selected device.
    bool selectInList(std::uint64_t device)
    {
        press('1', wxMOD_CONTROL);
        if (!within(wxWindow::FindFocus(), &frame->deviceListPane()->list()))
            return false;
        for (int key : { WXK_DOWN, WXK_UP })
            for (int row = 0; row < 3 && selectedDevice() != device; ++row)
                press(key);
        return selectedDevice() == device;
    }

    // The file chooser: Ctrl+L for its location box, the path typed there, Enter to take it.
    ToolkitDialogScript<wxFileDialog> typePathIntoChooser(const std::string& path, const std::string& picture)
    {
        return ToolkitDialogScript<wxFileDialog>([this, path, picture](wxFileDialog&) {
            press('L', wxMOD_CONTROL);
            press('A', wxMOD_CONTROL);
            keys.Text(path.c_str());
            GuiTest::pumpFor(300);
            GuiTest::saveScreenArea(wxRect(wxGetDisplaySize()), picture);
            press(WXK_RETURN);
        });
    }

    // The arrows down, then up, until the list shows the entry wanted; false when they never do.
    // Each arrow is waited for until the list moves (at its end it stays), so that a slow one is
    // not pressed again.
    bool chooseByArrows(wxChoice& list, const std::function<bool(const wxString&)>& wanted)
    {
        for (int key : { WXK_DOWN, WXK_UP })
            for (unsigned step = 0; step < list.GetCount() && !wanted(list.GetStringSelection()); ++step) {
                const int before = list.GetSelection();
                keys.Char(key);
                if (!GuiTest::pumpUntil([&] { return list.GetSelection() != before; }, 2000))
                    break;
            }
        return wanted(list.GetStringSelection());
    }
    // One Tab, waited for until the keys reach the window; false when they never do.
    bool oneTabTo(wxWindow* target)
    {
        keys.Char(WXK_TAB);
        return GuiTest::pumpUntil([&] { return holdsKeyboard(target); }, 3000);
    }

    // The wizard, which opens on its type: the type by the arrows, Tab and the arrows for the
    // configuration to start with (the first one unless start is given), Tab and typing for the
    // name; Enter is OK.
    void fillWizardByKeys(NewConfigWizard& wizard, const std::string& start)
    {
        wxChoice& types = *wizard.page().typeList();
        ASSERT_TRUE(holdsKeyboard(&types)) << "the wizard does not open on its type";
        ASSERT_TRUE(chooseByArrows(types, [](const wxString& type) { return type == "KTR-1"; }));
        wxChoice& starts = *wizard.page().startWithList();
        ASSERT_TRUE(oneTabTo(&starts)) << "Tab from the type does not reach \"Start with\"";
        ASSERT_TRUE(chooseByArrows(starts,
            [&](const wxString& entry) {
                return start.empty() ? starts.GetSelection() == 0 : entry.Strip(wxString::both).StartsWith(start);
            }))
            << "the arrows never chose " << start;
        ASSERT_TRUE(oneTabTo(wizard.page().nameBox())) << "Tab from \"Start with\" does not reach the name";
        keys.Text("Harbour");
        GuiTest::pumpFor(100);
        GuiTest::saveScreenshot(wizard, "configuration_keys_wizard" + (start.empty() ? "" : "_" + start));
        press(WXK_RETURN);
    }

    // Ctrl+N and the wizard by keys: the new document's page.
    CQuorvelinToolkitView* newDocumentByKeys(const std::string& start = {})
    {
        ModalScript wizardScript;
        wizardScript.then<NewConfigWizard>([&](NewConfigWizard& wizard) {
            waitForKeyboard(wizard);
            fillWizardByKeys(wizard, start);
            if (HasFatalFailure() && wizard.IsModal())
                wizard.EndModal(wxID_CANCEL);
        });
        press('N', wxMOD_CONTROL);
        EXPECT_TRUE(wizardScript.finished());
        CQuorvelinToolkitDoc* made = manager->activeDocument();
        if (made == nullptr || !made->GetTitle().StartsWith("Harbour")) {
            ADD_FAILURE() << "the wizard made no document named as typed";
            return nullptr;
        }
        return readyPage(made);
    }

    // Send to Device from F10 for the gateway chosen in the device list by the arrows; the dialog
    // ignores Enter, so Tab goes to OK and Space presses it. The transfer's dialog ends by itself,
    // and the user waits for the program to follow the gateway to the baud rate sent.
    bool sendByKeys(const wxString& baudRate, const std::string& picture)
    {
        if (!selectInList(gatewayId)) {
            ADD_FAILURE() << "the arrows did not choose the gateway";
            return false;
        }
        bool transferShown = false;
        ModalScript sendScript;
        sendScript.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) {
            waitForKeyboard(dialog);
            GuiTest::saveScreenshot(dialog, "configuration_keys_send_to_device" + picture);
            if (!tabTo(dialog.FindWindow(wxID_OK)))
                ADD_FAILURE() << "Tab never reached OK";
            bootloader->holdRequests(true);
            press(WXK_SPACE);
        });
        sendScript.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& dialog) {
            transferShown = true;
            GuiTest::pumpFor(300);
            GuiTest::saveScreenshot(dialog, "configuration_keys_transfer" + picture);
            bootloader->holdRequests(false);
        });
        const bool sent = runFromCommandMenu("Send to Device");
        bootloader->holdRequests(false);
        if (!sent || !GuiTest::pumpUntil([&] { return sendScript.finished(); }, 30000))
            return false;
        EXPECT_TRUE(transferShown);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
        EXPECT_FALSE(bootloader->programDb().empty());
        if (!GuiTest::pumpUntil([&] { return ui->getBaudRate() == baudRate.Strip(wxString::both); }, 30000)) {
            ADD_FAILURE() << "the program did not follow the gateway to its new rate";
            return false;
        }
        if (!GuiTest::pumpUntil([&] { return identified(); }, 30000)) {
            ADD_FAILURE() << "the gateway was not found again";
            return false;
        }
        return manager->findDocumentForDevice(gatewayId) != nullptr;
    }

    // The device's document closed from F10 (another document takes the keyboard), the gateway
    // chosen again in the device list, Load from Device from F10: the document read.
    CQuorvelinToolkitDoc* loadFromDeviceByKeys()
    {
        if (!runFromCommandMenu("Close")
            || !GuiTest::pumpUntil([&] { return manager->findDocumentForDevice(gatewayId) == nullptr; }, 3000)) {
            ADD_FAILURE() << "the device's document did not close";
            return nullptr;
        }
        EXPECT_EQ(frame->focusedPane(), "documents") << "the document left in front has no keyboard";
        if (!selectInList(gatewayId)
            || !GuiTest::pumpUntil([&] { return frame->ribbon()->isCommandEnabled(10001); }, 5000)) {
            ADD_FAILURE() << "Load from Device is not offered: " << frame->ribbon()->unavailableReason(10001);
            return nullptr;
        }
        if (!runFromCommandMenu("Load from Device"))
            return nullptr;
        CQuorvelinToolkitDoc* read = nullptr;
        if (!GuiTest::pumpUntil([&] { return (read = manager->findDocumentForDevice(gatewayId)) != nullptr; }, 30000))
            ADD_FAILURE() << "Load from Device opened no document"
                          << (g_boxes.empty() ? std::string()
                                              : ": " + g_boxes.back().caption + ": " + g_boxes.back().text);
        return read;
    }

    // What the screen shows of area (screen coordinates), read through a picture of the test's
    // own: copies of the suite run side by side write the same screenshots. A copy is kept as a
    // screenshot to look at.
    wxImage screenArea(const wxRect& area, const std::string& name) const
    {
        const std::string path = folder.path() + "/screen.png";
        const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+"
            + std::to_string(area.x) + "+" + std::to_string(area.y);
        const std::string target = "png:" + path;
        const char* const argv[] = { "import", "-window", "root", "-crop", crop.c_str(), target.c_str(), nullptr };
        std::filesystem::remove(path);
        wxImage picture;
        // A picture that cannot be read fails the test rather than opening a box nobody closes.
        wxLogNull quiet;
        if (wxExecute(argv, wxEXEC_BLOCK) == 0 && picture.LoadFile(path, wxBITMAP_TYPE_PNG)) {
            const auto shots = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
            std::filesystem::create_directories(shots);
            picture.SaveFile((shots / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
        }
        return picture;
    }

    static CQuorvelinToolkitView* pageOf(CQuorvelinToolkitDoc* document)
    {
        auto* view = document ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr;
        return view ? view->page() : nullptr;
    }
    // The document's page once it has its controls and values.
    static CQuorvelinToolkitView* readyPage(CQuorvelinToolkitDoc* document)
    {
        CQuorvelinToolkitView* page = nullptr;
        EXPECT_TRUE(GuiTest::pumpUntil(
            [&] {
                page = pageOf(document);
                auto* tables = page ? dynamic_cast<KTRDeviceView*>(page->deviceView()) : nullptr;
                return tables && !page->isInitialising() && tables->pgnGrid() && tables->pgnGrid()->table();
            },
            30000));
        GuiTest::pumpFor(200);
        return page;
    }
    Shown_s shownBy(CQuorvelinToolkitDoc* document) const
    {
        Shown_s shown;
        CQuorvelinToolkitView* page = readyPage(document);
        if (page == nullptr)
            return shown;
        if (auto* baud = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("Serial Baud Rate")))
            shown.baudRate = selectedIn(*baud);
        if (auto* pCodes = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("QVN P-Codes")))
            shown.pCodes = selectedIn(*pCodes);
        const auto pgns = dynamic_cast<KTRDeviceView*>(page->deviceView())->pgnGrid()->table();
        pgns->cellCheck(pgns->rowIndexOf(pgn), "Tx", shown.pgnTx);
        return shown;
    }

    UserFolders home;
    TempFolder folder;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    BusDevice busDevice;
    std::uint64_t gatewayId = 0;
    std::unique_ptr<UIManager> ui;
    std::unique_ptr<UIManagerRibbonFacade> facade;
    std::unique_ptr<ConfigCommandHost> host;
    MainFrame* frame = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
    wxUIActionSimulator keys;
    std::string pgn; // the PGN whose Tx the job changes
};

// Ctrl+N and the wizard, its type, the configuration to start with and the name given by keys;
// F6 into the document, Tab to the baud rate, the P-codes and the PGN table, the arrows and Space
// to change them; the gateway's row chosen in the device list, Send to Device from F10 with its
// dialog's OK reached by Tab; the device's document closed from F10 and the gateway read back
// with Load from Device; Ctrl+S and the file chooser; every document closed from F10 (the
// question to save answered by keys), and Ctrl+O with the file chooser opens the file again with
// the changes.
TEST_F(ConfigurationByKeys, TheWholeJobIsDoneWithTheKeyboardAlone)
{
    // Not the first configuration to start with: the arrows choose it.
    CQuorvelinToolkitView* page = newDocumentByKeys("Standard");
    ASSERT_NE(page, nullptr);
    CQuorvelinToolkitDoc* made = manager->activeDocument();

    // F6 reaches the document; Tab walks its controls to the baud rate, an arrow changes it.
    for (int tries = 0; tries < 10 && frame->focusedPane() != "documents"; ++tries)
        press(WXK_F6);
    ASSERT_EQ(frame->focusedPane(), "documents");
    auto* baud = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("Serial Baud Rate"));
    ASSERT_NE(baud, nullptr);
    ASSERT_TRUE(tabTo(baud)) << "Tab never reached the baud rate";
    const wxString firstBaud = selectedIn(*baud);
    EXPECT_EQ(firstBaud.Strip(wxString::both), "4800") << "the document does not start from the configuration chosen";
    press(baud->GetSelection() + 1 < static_cast<int>(baud->GetCount()) ? WXK_DOWN : WXK_UP);
    Shown_s edited;
    edited.baudRate = selectedIn(*baud);
    EXPECT_NE(edited.baudRate, firstBaud);
    // The standard configuration has P-codes disabled, which the gateway reports as on for the
    // program's session: Tab and an arrow enable them, so that they read back as sent.
    auto* pCodes = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("QVN P-Codes"));
    ASSERT_NE(pCodes, nullptr);
    ASSERT_TRUE(tabTo(pCodes)) << "Tab never reached the P-code box";
    press(WXK_DOWN);
    edited.pCodes = selectedIn(*pCodes);
    EXPECT_EQ(edited.pCodes, " Permanently enabled");

    // On to the PGN table: its tab comes forward; Space ticks the first PGN's Tx.
    auto* tables = dynamic_cast<KTRDeviceView*>(page->deviceView());
    ASSERT_NE(tables, nullptr);
    GuiLib::GridTableListCtrlMFC& pgns = *tables->pgnGrid();
    ASSERT_TRUE(tabTo(&pgns)) << "Tab never reached the PGN table";
    EXPECT_EQ(tables->tabs()->GetCurrentPage(), &pgns);
    const auto& names = pgns.columnNames();
    const int tx = static_cast<int>(std::find(names.begin(), names.end(), "Tx") - names.begin());
    ASSERT_LT(tx, static_cast<int>(names.size()));
    for (int column = pgns.GetGridCursorCol(); column < tx; ++column)
        press(WXK_RIGHT);
    ASSERT_EQ(pgns.GetGridCursorCol(), tx);
    const auto pgnTable = pgns.table();
    pgn = pgnTable->cellText(pgns.tableRow(pgns.GetGridCursorRow()), names[0]);
    const int before = shownBy(made).pgnTx;
    press(WXK_SPACE);
    edited.pgnTx = shownBy(made).pgnTx;
    EXPECT_NE(edited.pgnTx, before);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "configuration_keys_edited").empty());

    // Send to Device: the other maker's device, chosen first, takes no configuration.
    ASSERT_TRUE(selectInList(busDevice.name())) << "the arrows did not choose the bus device";
    EXPECT_FALSE(frame->ribbon()->isCommandEnabled(10002));
    ASSERT_TRUE(sendByKeys(edited.baudRate, ""));
    CQuorvelinToolkitDoc* sentDocument = manager->findDocumentForDevice(gatewayId);
    EXPECT_EQ(manager->activeDocument(), sentDocument);

    // Load from Device.
    CQuorvelinToolkitDoc* read = loadFromDeviceByKeys();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(shownBy(read), edited);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "configuration_keys_read_back").empty());

    // Ctrl+S: the file chooser takes the path typed.
    const std::string saved = folder.path() + "/Harbour read back.quoc";
    const auto saveScript = typePathIntoChooser(saved, "configuration_keys_save_chooser");
    ASSERT_EQ(manager->activeDocument(), read);
    press('S', wxMOD_CONTROL);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return saveScript.finished(); }, 10000));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return std::filesystem::exists(saved); }, 5000)) << saved;

    // Both documents closed from F10: the one saved at once; the first, changed and never
    // saved, asks first (its box answered No by Alt+N). The last leaves the keyboard in the
    // window, not nowhere.
    ASSERT_TRUE(runFromCommandMenu("Close"));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return manager->activeDocument() == made; }, 3000));
    ShellTest::showBoxesAgain();
    const ToolkitDialogScript<wxMessageDialog> question([&](wxMessageDialog& box) {
        GuiTest::saveScreenArea(wxRect(wxGetDisplaySize()), "configuration_keys_save_question");
        EXPECT_TRUE(box.GetMessage().StartsWith("Do you want to save changes")) << box.GetMessage();
        press('N', wxMOD_ALT);
    });
    ASSERT_TRUE(runFromCommandMenu("Close"));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return manager->activeDocument() == nullptr; }, 3000));
    EXPECT_TRUE(question.finished());
    ShellTest::keepBoxes(wxOK);
    EXPECT_EQ(frame->focusedPane(), "deviceList") << "the keyboard is not in the first pane";

    // Ctrl+O: the file chooser opens the file saved.
    const auto openScript = typePathIntoChooser(saved, "configuration_keys_open_chooser");
    press('O', wxMOD_CONTROL);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return openScript.finished(); }, 10000)) << "Ctrl+O showed no file chooser";
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return manager->activeDocument() != nullptr; }, 10000));
    EXPECT_EQ(shownBy(manager->activeDocument()), edited);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "configuration_keys_reopened").empty());
    EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().caption << ": " << g_boxes.front().text;
}

// From the panes into a document and round its controls, with Tab and back with Shift+Tab: each
// control takes the keys (those typed next reach it, not the control before it) and the page
// frames it, and nothing else; a tab control is framed while one of its lists has the keys.
TEST_F(ConfigurationByKeys, EveryControlOfADocumentShowsThatItHasTheKeys)
{
    CQuorvelinToolkitView* page = newDocumentByKeys("Standard");
    ASSERT_NE(page, nullptr);
    auto* tables = dynamic_cast<KTRDeviceView*>(page->deviceView());
    ASSERT_NE(tables, nullptr);
    struct Stop_s {
        const char* name;
        wxWindow* keys; // the window the keys reach
        wxWindow* framed;
    };
    wxWindow* button = page->controls().findControl(CQuorvelinToolkitView::kBaseConfigButton);
    wxWindow* baud = page->controls().findControl("Serial Baud Rate");
    wxWindow* pCodes = page->controls().findControl("QVN P-Codes");
    const std::vector<Stop_s> stops { { "button", button, button }, { "baud_rate", baud, baud },
        { "p_codes", pCodes, pCodes }, { "sentences", tables->sentenceGrid(), tables->tabs() },
        { "pgns", tables->pgnGrid(), tables->tabs() } };
    for (const Stop_s& stop : stops)
        ASSERT_NE(stop.keys, nullptr) << stop.name;

    const auto expectMarked = [&](std::size_t at, const std::string& way) {
        const Stop_s& stop = stops[at % stops.size()];
        SCOPED_TRACE(way + " " + stop.name);
        EXPECT_TRUE(holdsKeyboard(stop.keys)) << "the keys do not reach it";
        GuiTest::pumpFor(100);
        const wxRect area(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
        const wxImage picture = screenArea(area, "configuration_keys_mark_" + way + "_" + stop.name);
        ASSERT_TRUE(picture.IsOk()) << "the screen could not be read";
        for (const Stop_s& other : stops) {
            const FrameSides_s sides = frameSides(picture, area, *page, *other.framed);
            if (other.framed == stop.framed) {
                EXPECT_GT(sides.shown, 0) << "the page does not show " << other.name;
                EXPECT_EQ(sides.coloured, sides.shown) << other.name << " is not framed";
            } else {
                EXPECT_EQ(sides.coloured, 0) << other.name << " is framed too";
            }
        }
    };
    ASSERT_TRUE(enterDocumentFromThePanes()) << "F6 never reached the document";
    expectMarked(0, "from_the_panes");
    for (std::size_t step = 1; step <= stops.size(); ++step) {
        press(WXK_TAB);
        expectMarked(step, "tab");
    }
    for (std::size_t step = stops.size(); step-- > 0;) {
        press(WXK_TAB, wxMOD_SHIFT);
        expectMarked(step, "shift_tab");
    }
}

// The installer's way: from the panes (Ctrl+1, F6) into a new document, Tab to the baud rate and
// on to the P-code box, an arrow to change each; Send to Device and Load from Device from F10's
// menu. The document read back shows both values sent.
TEST_F(ConfigurationByKeys, FromThePanesTheBaudRateAndPCodesGoToTheGatewayAndComeBack)
{
    CQuorvelinToolkitView* page = newDocumentByKeys("Standard");
    ASSERT_NE(page, nullptr);
    auto* baud = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("Serial Baud Rate"));
    auto* pCodes = dynamic_cast<QuorComboBoxMFC*>(page->controls().findControl("QVN P-Codes"));
    ASSERT_NE(baud, nullptr);
    ASSERT_NE(pCodes, nullptr);
    ASSERT_EQ(selectedIn(*pCodes), " Permanently disabled");
    ASSERT_TRUE(enterDocumentFromThePanes()) << "F6 never reached the document";

    ASSERT_TRUE(tabTo(baud)) << "Tab never reached the baud rate";
    const wxString firstBaud = selectedIn(*baud);
    press(WXK_DOWN);
    Shown_s edited;
    edited.baudRate = selectedIn(*baud);
    EXPECT_NE(edited.baudRate, firstBaud);
    ASSERT_TRUE(tabTo(pCodes)) << "Tab never reached the P-code box";
    // Discovery turns a disabled port's P-codes on for the program's session, so the value sent
    // is one that reads back as it is.
    press(WXK_DOWN);
    edited.pCodes = selectedIn(*pCodes);
    EXPECT_EQ(edited.pCodes, " Permanently enabled");
    EXPECT_EQ(selectedIn(*baud), edited.baudRate) << "the arrow for the P-codes changed the baud rate";
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "configuration_keys_p_codes_edited").empty());

    ASSERT_TRUE(sendByKeys(edited.baudRate, "_p_codes"));
    CQuorvelinToolkitDoc* read = loadFromDeviceByKeys();
    ASSERT_NE(read, nullptr);
    const Shown_s shown = shownBy(read);
    EXPECT_EQ(shown.baudRate, edited.baudRate);
    EXPECT_EQ(shown.pCodes, edited.pCodes);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "configuration_keys_p_codes_read_back").empty());
}

// A read the gateway refuses keeps the transfer's dialog open until OK, which Enter and Escape
// do not press: Tab reaches OK once it is enabled and Space presses it. No document opens, and
// the keyboard is back in the main window.
TEST_F(ConfigurationByKeys, AFailedReadIsClosedWithItsOkByKeys)
{
    bootloader->refuseProgramDbReads(true);
    ASSERT_TRUE(selectInList(gatewayId));
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return frame->ribbon()->isCommandEnabled(10001); }, 5000))
        << frame->ribbon()->unavailableReason(10001);
    bool okPressed = false;
    ModalScript script;
    script.then<DeviceConfigProgressDlg>([&](DeviceConfigProgressDlg& dialog) {
        ASSERT_TRUE(GuiTest::pumpUntil([&] { return dialog.okButton()->IsEnabled(); }, 30000));
        waitForKeyboard(dialog);
        for (int key : { WXK_RETURN, WXK_ESCAPE })
            press(key);
        ASSERT_TRUE(dialog.IsShown()) << "Enter or Escape ended the dialog";
        ASSERT_TRUE(tabTo(dialog.okButton())) << "Tab never reached OK";
        GuiTest::saveScreenshot(dialog, "configuration_keys_failed_read");
        press(WXK_SPACE);
        okPressed = !dialog.IsModal();
    });
    ASSERT_TRUE(runFromCommandMenu("Load from Device"));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(okPressed);
    EXPECT_EQ(manager->activeDocument(), nullptr);
    EXPECT_EQ(frame->focusedPane(), "deviceList");
}

} // namespace

} // namespace configuration_by_keys_test_cases
