#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/DocumentJson.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/DataViewFlag.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "common/logging/Logger.h"
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <wx/weakref.h>

#include <wx/progdlg.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace config_document_test_cases {

namespace fs = std::filesystem;
using boost::property_tree::ptree;

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keeps the replies a document's name gets, as a second observer beside the document.
class Replies : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { last = json; }
    std::string last;
};

// The main window with its document area and document manager over the real route handler and
// Config controller; boxes are kept, file dialogs answered by the test.
class ConfigDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTest::keepBoxes();
        routes->init(runtimeManager, false);
        runtimeManager->setLogger(logger);
        const std::string settingsFile = (folders.root() / "settings.json").string();
        ui = std::make_unique<UIManager>(routes, std::make_shared<FileAppSettings>(settingsFile));
        frame = new Shell::MainFrame(nullptr, routes, logger, settingsFile, [](const std::string&, const std::string&) {});
        area = std::make_unique<DocumentArea>(*frame, frame->dockManager());
        DocumentServices services;
        services.routes = routes;
        services.ui = ui.get();
        services.errorSink = frame;
        services.runWizard = [this](ConfigWizardRequest& request) {
            ++wizardRuns;
            if (!wizardAnswer)
                return false;
            request.baseModelId = 1;
            request.translateType = 2;
            ui->setNewDocName("From the wizard");
            return true;
        };
        manager = std::make_unique<ConfigDocManager>(std::move(services), *area);
        manager->setDocumentsFolder(folders.root().string() + "/");
        manager->setFilePrompt([this](std::string& path, bool) {
            proposals.push_back(path);
            if (answers.empty())
                return false;
            path = answers.front();
            answers.erase(answers.begin());
            return true;
        });
        frame->Show();
        GuiTest::pumpFor(100);
    }
    void TearDown() override
    {
        manager.reset();
        if (frame != nullptr) {
            wxWeakRef<wxWindow> window(frame);
            frame->Close();
            GuiTest::pumpUntil([&] { return !window; });
        }
        area.reset();
        setDataViewFlag(false);
        runtimeManager->setLogger(nullptr);
        ShellTest::showBoxesAgain();
    }

    // A gateway configuration saved as the program saves it, with one value changed from the
    // preset; its model is closed again.
    fs::path writeFixture(const std::string& name)
    {
        const std::string model = routes->createConfigDocument("fixture", 0, 1, 2, false);
        Replies replies;
        routes->addNamedObserver("Config", model, &replies);
        std::string body;
        routes->dispatch("api/Config/controls", "get", body, { model });
        routes->dispatch("api/Config/change_data", "get", body, { model, "QVN P-Codes", " Permanently enabled" });
        routes->dispatch("api/Config/selected_data", "get", body, { model });
        routes->removeNamedObserver("Config", model, &replies);
        routes->dispatch("api/Config/close_doc", "put", body, { model });
        const fs::path path = folders.root() / (name + ".quoc");
        EXPECT_EQ(writeConfigFile(path.string(), replies.last), 0);
        return path;
    }
    // The model's "selected_data" as the Config controller answers it now.
    ptree selectedData(const std::string& model)
    {
        Replies replies;
        routes->addNamedObserver("Config", model, &replies);
        std::string body;
        routes->dispatch("api/Config/selected_data", "get", body, { model });
        routes->removeNamedObserver("Config", model, &replies);
        return readDocumentJson(replies.last);
    }
    bool exists(const std::string& model)
    {
        std::string text;
        routes->dispatchWithResult("api/Config/is_doc_exist", "get", text, { model });
        return readDocumentJson(text).get<bool>("is_doc_exist");
    }
    std::vector<std::string> boxCaptions() const
    {
        std::vector<std::string> captions;
        for (const auto& box : ShellTest::shownBoxes())
            captions.push_back(box.caption);
        return captions;
    }

    UserFolders folders;
    std::shared_ptr<CommonLib::Logger> logger = std::make_shared<CommonLib::Logger>(false);
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<UIManager> ui;
    Shell::MainFrame* frame = nullptr;
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
    int wizardRuns = 0;
    bool wizardAnswer = true;
    std::vector<std::string> proposals;
    std::vector<std::string> answers;
};

TEST_F(ConfigDocumentTest, AFileOpensWithItsValuesInATabOfItsNameAndSavesThemAgain)
{
    const fs::path file = writeFixture("Boat A");
    CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->modelName(), "Boat A (Offline)");
    ASSERT_EQ(area->childCount(), 1u);
    EXPECT_EQ(area->notebook().GetPageText(0).utf8_string(), "Boat A (Offline)");
    EXPECT_EQ(area->activeDocument(), document);
    // The file's values, not the preset's.
    EXPECT_EQ(selectedData("Boat A (Offline)").get<std::string>("p_code"), " Permanently enabled");
    EXPECT_FALSE(document->IsModified());
    GuiTest::pumpFor(200);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "config_document_opened").empty());

    // Saved under another name: the file holds the same configuration, and opens as a second
    // document.
    const fs::path copy = folders.root() / "Boat B.quoc";
    answers = { copy.string() };
    ASSERT_TRUE(document->onSaveCommand());
    EXPECT_EQ(proposals.back(), file.string()) << "the document's own file is proposed";
    EXPECT_EQ(readBytes(copy), readBytes(file));
    ASSERT_EQ(area->childCount(), 2u);
    EXPECT_EQ(area->notebook().GetPageText(1).utf8_string(), "Boat B (Offline)");
    // Saved under its own path: no further document.
    answers = { file.string() };
    ASSERT_TRUE(document->onSaveCommand());
    EXPECT_EQ(area->childCount(), 2u);
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;

    // Closing a tab drops its model in the Config controller.
    area->activate(*area->childAt(1));
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, area->notebook().GetId());
    close.SetEventObject(&area->notebook());
    close.SetSelection(1);
    area->notebook().GetEventHandler()->ProcessEvent(close);
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return area->childCount() == 1; }));
    EXPECT_FALSE(exists("Boat B (Offline)"));
    EXPECT_TRUE(exists("Boat A (Offline)"));
}

// A file's name is bytes, and may hold what a tab cannot show as itself: the document keeps the
// name's bytes (a save writes the file it was opened from, and no other), and its tab and title
// write out a byte of no character, a control character, a line break and a character that shows
// nothing (a zero-width space, a byte order mark).
TEST_F(ConfigDocumentTest, AFileOfAnyNameOpensInATabThatWritesTheNameOutAndSavesToItself)
{
    struct Case {
        std::string name;
        std::string tab;
    };
    const Case cases[] = {
        { "Boat\xE9", "Boat\\xE9 (Offline)" },
        { "Bo\x1B[2Jat\nTwo", "Bo\\x1B[2Jat\\nTwo (Offline)" },
        { "Bo\xE2\x80\x8B"
          "at\xEF\xBB\xBF",
            "Bo\\u200Bat\\uFEFF (Offline)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const fs::path file = writeFixture(c.name);
        const std::string before = readBytes(file);
        CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
        ASSERT_NE(document, nullptr) << (ShellTest::shownBoxes().empty() ? "" : ShellTest::shownBoxes().back().text);
        EXPECT_EQ(document->modelName(), c.name + " (Offline)");
        const int page = area->notebook().GetPageIndex(area->activeChild());
        ASSERT_NE(page, wxNOT_FOUND);
        EXPECT_EQ(area->notebook().GetPageText(static_cast<std::size_t>(page)).utf8_string(), c.tab);
        answers = { file.string() };
        ASSERT_TRUE(document->onSaveCommand());
        EXPECT_EQ(proposals.back(), file.string()) << "the document's own file is proposed";
        EXPECT_EQ(readBytes(file), before);
    }
    EXPECT_EQ(area->childCount(), std::size(cases)) << "a save to the document's own file opens no other";
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(folders.root()))
        if (entry.path().extension() == ".quoc")
            written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    std::vector<std::string> named;
    for (const Case& c : cases)
        named.push_back(c.name + ".quoc");
    std::sort(named.begin(), named.end());
    EXPECT_EQ(written, named);
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, "config_document_names_written_out");
    EXPECT_TRUE(ShellTest::shownBoxes().empty()) << ShellTest::shownBoxes().front().text;
}

TEST_F(ConfigDocumentTest, AFailedSaveLeavesTheChosenFileAndWarningsStopEverySave)
{
    const fs::path file = writeFixture("Boat A");
    CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
    ASSERT_NE(document, nullptr);
    const fs::path chosen = folders.root() / "keep.quoc";
    std::ofstream(chosen) << "what was there";

    document->setHasWarnings(true);
    answers = { chosen.string() };
    EXPECT_FALSE(document->onSaveCommand());
    EXPECT_FALSE(document->Save());
    EXPECT_EQ(boxCaptions(), (std::vector<std::string> { "Save configuration", "Save configuration" }));
    EXPECT_TRUE(proposals.empty()) << "no file dialog";
    document->setHasWarnings(false);

    // The model is gone behind the document's back: the data request fails.
    std::string body;
    routes->dispatch("api/Config/close_doc", "put", body, { "Boat A (Offline)" });
    ShellTest::shownBoxes().clear();
    EXPECT_FALSE(document->onSaveCommand());
    EXPECT_EQ(boxCaptions(), (std::vector<std::string> { "Device Configuration" }));
    EXPECT_EQ(readBytes(chosen), "what was there");
}

// A save writes only the data the document has just read: where the Config controller's reply
// cannot be read (here a value that is not text, given through the routes), nothing is written,
// the box says why, and the file there stays as it was.
TEST_F(ConfigDocumentTest, DataTheDocumentCannotReadAreNeverWrittenToAFile)
{
    // An engine monitor's configuration, whose gauge takes any text.
    const std::string model = routes->createConfigDocument("fixture", 0, 3, 9, false);
    Replies replies;
    routes->addNamedObserver("Config", model, &replies);
    std::string body;
    routes->dispatch("api/Config/controls", "get", body, { model });
    routes->dispatch("api/Config/selected_data", "get", body, { model });
    routes->removeNamedObserver("Config", model, &replies);
    routes->dispatch("api/Config/close_doc", "put", body, { model });
    const fs::path file = folders.root() / "Engine.quoc";
    ASSERT_EQ(writeConfigFile(file.string(), replies.last), 0);
    CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
    ASSERT_NE(document, nullptr);
    const std::string before = readBytes(file);
    routes->dispatch("api/Config/change_data", "get", body, { "Engine (Offline)", "Gauge_14", "Hot\xFF" });
    ShellTest::shownBoxes().clear();
    answers = { file.string() };
    EXPECT_FALSE(document->onSaveCommand());
    ASSERT_EQ(boxCaptions(), (std::vector<std::string> { "Device Configuration", "Save configuration" }));
    EXPECT_EQ(ShellTest::shownBoxes().back().text,
        "'" + file.string()
            + "' was not written: the configuration's data could not be read as a configuration, and a file of "
              "them would not open again. A file that was there is unchanged.");
    EXPECT_EQ(readBytes(file), before);
}

// A save the system refuses (here a folder that is a file) is told with what the system said.
TEST_F(ConfigDocumentTest, ASaveTheSystemRefusesIsToldWithTheSystemsReason)
{
    CQuorvelinToolkitDoc* document = manager->openDocument(writeFixture("Boat A").string());
    ASSERT_NE(document, nullptr);
    const fs::path notAFolder = folders.root() / "notes.txt";
    std::ofstream(notAFolder) << "a file";
    ShellTest::shownBoxes().clear();
    answers = { (notAFolder / "Boat A.quoc").string() };
    EXPECT_FALSE(document->onSaveCommand());
    ASSERT_EQ(boxCaptions(), (std::vector<std::string> { "Save configuration" }));
    EXPECT_EQ(ShellTest::shownBoxes().front().text,
        "'" + (notAFolder / "Boat A.quoc").string()
            + "' could not be written (Not a directory); a file that was there is unchanged.");
}

// The boxes, with how many document tabs were there while each was shown.
struct BoxSeen {
    std::string caption;
    std::string text;
    std::size_t tabs;
};
std::vector<BoxSeen> g_boxesSeen;
DocumentArea* g_boxArea = nullptr;

int keepBoxWithTabs(const std::string& caption, const std::string& text, long)
{
    g_boxesSeen.push_back({ caption, text, g_boxArea != nullptr ? g_boxArea->childCount() : 0 });
    return 0;
}

// What cannot be opened is told in a box that names the file and says why, before the document
// has a window: no tab is behind the box, none is left, and no model stays in the controller.
TEST_F(ConfigDocumentTest, WhatIsNoUsableConfigurationFileIsRefusedWithAMessage)
{
    const fs::path tooBig = folders.root() / "big.quoc";
    {
        std::ofstream out(tooBig, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(kConfigFileMaxBytes));
        out.put('x');
    }
    const fs::path notQuoc = folders.root() / "notes.txt";
    std::ofstream(notQuoc) << "x";
    const auto file = [&](const std::string& name, const std::string& text) {
        const fs::path path = folders.root() / name;
        EXPECT_EQ(writeConfigFile(path.string(), text), 0);
        return path;
    };
    const auto gateway = [](const std::string& baseModel) {
        return R"({"base_model_id": ")" + baseModel + R"(", "translate_type": "2", "controls_selected_data": ""})";
    };
    std::string rows;
    for (int i = 0; i < 20000; ++i)
        rows += std::string(i == 0 ? "" : ",") + R"({"pgn": "127250"})";
    struct Case {
        fs::path path;
        std::string says;
    };
    const std::vector<Case> cases = {
        { tooBig, "is not a configuration file: it is larger than a configuration can be (1024 KiB)." },
        { notQuoc, "is not a configuration file: its name does not end in \".quoc\"." },
        { file("damaged.quoc", "{ not json"),
            "is not a configuration file: it is damaged (line 1: expected key string)." },
        { file("deep.quoc", std::string(100000, '[')),
            "is not a configuration file: it nests deeper than any configuration." },
        { file("wide.quoc",
              R"({"base_model_id": "1", "translate_type": "2", "controls_selected_data": [{"rows": [)" + rows + "]}]}"),
            "is not a configuration file: it holds more values than any device takes." },
        { file("minus.quoc", gateway("-1")),
            "is not a configuration file: its base model \"-1\" is not a whole number from 0 to 65535." },
        { file("letters.quoc", gateway("abc")), "its base model \"abc\" is not a whole number from 0 to 65535." },
        { file("fraction.quoc", gateway("3.5")), "its base model \"3.5\" is not a whole number from 0 to 65535." },
        { file("exponent.quoc", gateway("1e9")), "its base model \"1e9\" is not a whole number from 0 to 65535." },
        // A family without configuration documents; read, but refused by the Config controller: a
        // database image that is no hexadecimal text.
        { file("family.quoc", gateway("2")),
            "is not a configuration file: its base model \"2\" is no device whose configuration this program "
            "keeps." },
        { file("image.quoc", R"({"type": "selected_data", "base_model_id": "1", "translate_type": "0",
                      "device_database": "zz", "controls_selected_data": ""})"),
            "The file's \"device_database\" is not hexadecimal text." },
    };
    g_boxArea = area.get();
    setMessageBoxSink(&keepBoxWithTabs);
    for (const Case& c : cases) {
        g_boxesSeen.clear();
        EXPECT_EQ(manager->openDocument(c.path.string()), nullptr) << c.path;
        ASSERT_EQ(g_boxesSeen.size(), 1u) << c.path;
        EXPECT_EQ(g_boxesSeen.front().caption, "Open document");
        EXPECT_NE(g_boxesSeen.front().text.find(c.says), std::string::npos) << g_boxesSeen.front().text;
        if (c.says.find("not a configuration file") != std::string::npos) {
            EXPECT_EQ(g_boxesSeen.front().text.rfind("'" + c.path.string() + "' ", 0), 0u) << g_boxesSeen.front().text;
        }
        EXPECT_EQ(g_boxesSeen.front().tabs, 0u) << c.path << ": a tab behind the box";
        EXPECT_EQ(area->childCount(), 0u) << c.path;
        EXPECT_TRUE(manager->GetDocumentsVector().empty()) << c.path;
        EXPECT_FALSE(exists(c.path.stem().string() + " (Offline)")) << c.path << ": no model is left";
    }
    ShellTest::keepBoxes();
    g_boxArea = nullptr;
    GuiTest::pumpFor(100);
    EXPECT_FALSE(GuiTest::saveScreenshot(*frame, "config_document_refused").empty());

    // A second open of a file whose name is taken does nothing and says nothing.
    const fs::path opened = writeFixture("Boat A");
    ASSERT_NE(manager->openDocument(opened.string()), nullptr);
    ShellTest::shownBoxes().clear();
    EXPECT_EQ(manager->openDocument(opened.string()), nullptr);
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
    EXPECT_EQ(area->childCount(), 1u);
}

// Files opened together (the command line's, a second start's) that cannot be opened are told
// in one box once the last has been tried: the first few with why, and the count of the rest.
TEST_F(ConfigDocumentTest, FilesOpenedTogetherThatCannotBeOpenedAreToldInOneBox)
{
    const fs::path image = folders.root() / "image.quoc";
    ASSERT_EQ(writeConfigFile(image.string(), R"({"type": "selected_data", "base_model_id": "1",
        "translate_type": "0", "device_database": "zz", "controls_selected_data": ""})"),
        0);
    const fs::path folder = folders.root() / "folder.quoc";
    fs::create_directory(folder);
    std::vector<std::string> paths { image.string(), writeFixture("Boat A").string(), folder.string() };
    for (int i = 0; i < 1000; ++i)
        paths.push_back((folders.root() / ("gone" + std::to_string(i) + ".quoc")).string());
    g_boxArea = area.get();
    setMessageBoxSink(&keepBoxWithTabs);
    g_boxesSeen.clear();
    manager->openDocuments(paths);
    ASSERT_EQ(g_boxesSeen.size(), 1u);
    EXPECT_EQ(g_boxesSeen.front().caption, "Open document");
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= g_boxesSeen.front().text.size();) {
        const std::size_t end = std::min(g_boxesSeen.front().text.find('\n', start), g_boxesSeen.front().text.size());
        lines.push_back(g_boxesSeen.front().text.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 10u) << g_boxesSeen.front().text;
    EXPECT_EQ(lines[0], "1002 files were not opened:");
    // The controller's reason is about the content: the list names the file before it.
    EXPECT_EQ(lines[1].rfind("'" + image.string() + "': ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("\"device_database\" is not hexadecimal text"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "'" + folder.string() + "' is not a file.");
    EXPECT_EQ(lines[3], "'" + paths[3] + "' could not be opened: it is missing or may not be read.");
    EXPECT_EQ(lines[9], "(and 994 more)");
    EXPECT_EQ(area->childCount(), 1u) << "the readable file opens";

    // One file of several that cannot be opened is told as a box of its own tells it.
    g_boxesSeen.clear();
    manager->openDocuments({ image.string(), writeFixture("Boat B").string() });
    ASSERT_EQ(g_boxesSeen.size(), 1u);
    EXPECT_EQ(g_boxesSeen.front().text, "The file's \"device_database\" is not hexadecimal text.");
    EXPECT_EQ(area->childCount(), 2u);
    ShellTest::keepBoxes();
    g_boxArea = nullptr;
}

// A file is read on a thread of its own: the window goes on drawing, and a reading that takes
// more than a moment shows that a file is being read; what is asked for meanwhile (a second
// start's files) opens after it.
TEST_F(ConfigDocumentTest, AFileIsReadOffTheWindowsThreadWithItsProgressShown)
{
    const fs::path first = writeFixture("Boat A");
    const fs::path second = writeFixture("Boat B");
    std::atomic<bool> released { false };
    std::atomic<bool> readOnGuiThread { false };
    manager->setFileReader([&](const std::string& path) {
        readOnGuiThread = readOnGuiThread || wxThread::IsMain();
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readConfigFileWhole(path);
    });
    int progressTicks = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxProgressDialog* progress = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxProgressDialog*>(window); dialog != nullptr && dialog->IsShown())
                progress = dialog;
        if (progress == nullptr || released || ++progressTicks < 10)
            return;
        // Shown for a while, and drawn meanwhile: its picture, then a second file asked for.
        EXPECT_FALSE(GuiTest::saveScreenshot(*progress, "config_document_reading").empty());
        EXPECT_NE(progress->GetMessage().utf8_string().find(first.string()), std::string::npos);
        EXPECT_EQ(manager->openDocument(second.string()), nullptr) << "it waits for the first";
        released = true;
    });
    watch.Start(20);
    CQuorvelinToolkitDoc* document = manager->openDocument(first.string());
    watch.Stop();
    EXPECT_GE(progressTicks, 10);
    EXPECT_FALSE(readOnGuiThread);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->modelName(), "Boat A (Offline)");
    ASSERT_EQ(area->childCount(), 2u);
    EXPECT_EQ(area->notebook().GetPageText(1).utf8_string(), "Boat B (Offline)");
    EXPECT_TRUE(ShellTest::shownBoxes().empty());
}

TEST_F(ConfigDocumentTest, FileNewMakesAModelInEveryModeOrRefuses)
{
    for (const int mode : { int(CONFIG_MODE_NEW), int(CONFIG_MODE_FROM_FILE), 0 }) {
        ui->setCurrentMenuId(mode);
        CQuorvelinToolkitDoc* document = manager->newDocument("");
        ASSERT_NE(document, nullptr) << mode;
        ASSERT_NE(document->getControls(), nullptr) << mode;
        EXPECT_EQ(document->getControls()->getBaseModelId(), 1);
        document->DeleteAllViews();
    }
    ui->setCurrentMenuId(CONFIG_MODE_NEW);
    CQuorvelinToolkitDoc* document = manager->newDocument("");
    ASSERT_NE(document, nullptr);
    // The first save proposes the description in the documents folder; a name chosen without
    // the extension gets it; the next dialogs start in the folder chosen.
    EXPECT_FALSE(document->onSaveCommand());
    EXPECT_EQ(proposals.back(), folders.root().string() + "/From the wizard.quoc");
    fs::create_directories(folders.root() / "other");
    answers = { (folders.root() / "other" / "Boat").string() };
    ASSERT_TRUE(document->onSaveCommand());
    EXPECT_TRUE(fs::exists(folders.root() / "other" / "Boat.quoc"));
    EXPECT_EQ(area->childCount(), 1u) << "a new document's save opens no copy";
    std::string path;
    manager->promptFileName(path, true);
    EXPECT_EQ(proposals.back(), folders.root().string() + "/other/");
    document->DeleteAllViews();
    EXPECT_EQ(wizardRuns, 4);
    wizardAnswer = false;
    EXPECT_EQ(manager->newDocument(""), nullptr);
    EXPECT_EQ(area->childCount(), 0u);

    // From a device with none selected: the warning, and no document.
    ui->setCurrentMenuId(CONFIG_MODE_FROM_DEVICE);
    ShellTest::shownBoxes().clear();
    EXPECT_EQ(manager->newDocument("Device"), nullptr);
    EXPECT_EQ(boxCaptions(), (std::vector<std::string> { "Load configuration from device" }));
}

TEST_F(ConfigDocumentTest, AValueEditedBackLeavesTheDocumentUnchanged)
{
    const fs::path file = writeFixture("Boat A");
    CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
    ASSERT_NE(document, nullptr);
    const std::string name = document->modelName();
    std::string body;
    routes->dispatch("api/Config/controls", "get", body, { name });
    routes->dispatch("api/Config/all_data", "get", body, { name }); // the snapshot
    EXPECT_FALSE(document->IsModified());
    routes->dispatch("api/Config/change_data", "get", body, { name, "QVN P-Codes", " Permanently disabled" });
    EXPECT_TRUE(document->IsModified());
    routes->dispatch("api/Config/change_data", "get", body, { name, "QVN P-Codes", " Permanently enabled" });
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ConfigDocumentTest, TheRegistrationFollowsTheNameASendGives)
{
    const fs::path file = writeFixture("Boat A");
    CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
    ASSERT_NE(document, nullptr);
    // The model the send keyed under its new name: here a second one of another family.
    const std::string renamed = routes->createConfigDocument("Renamed", 0, 3, 9, false);
    document->onSentToDevice(0, renamed, "Renamed");
    EXPECT_EQ(document->GetTitle().utf8_string(), renamed);
    EXPECT_EQ(area->notebook().GetPageText(0).utf8_string(), renamed);
    std::string body;
    routes->dispatch("api/Config/selected_data", "get", body, { renamed });
    EXPECT_EQ(readDocumentJson(document->getSelectedDataText()).get<std::string>("base_model_id"), "3")
        << "replies under the new name reach the document";
}

// A changed document asks whether to save it when its tab closes and when the program's window
// closes: Yes saves and closes, No closes without saving, Cancel keeps the document (and the
// window); an unchanged document closes without a question.
TEST_F(ConfigDocumentTest, AChangedDocumentAsksToSaveWhenItsTabOrTheProgramsWindowCloses)
{
    manager->closeWithWindow(*frame);
    struct Case {
        const char* what;
        bool changed;
        bool byWindow;
        int answer;
        bool saved;
        bool closed;
    };
    // The window's own close comes last: it ends the window.
    const Case cases[] = {
        { "unchanged tab", false, false, 0, false, true },
        { "tab, Yes", true, false, wxYES, true, true },
        { "tab, No", true, false, wxNO, false, true },
        { "tab, Cancel", true, false, wxCANCEL, false, false },
        { "window, Cancel", true, true, wxCANCEL, false, false },
        { "window, No", true, true, wxNO, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = writeFixture("Boat A");
        const std::string written = readBytes(file);
        CQuorvelinToolkitDoc* document = manager->openDocument(file.string());
        ASSERT_NE(document, nullptr);
        const std::string name = document->modelName();
        std::string body;
        routes->dispatch("api/Config/controls", "get", body, { name });
        routes->dispatch("api/Config/all_data", "get", body, { name });
        if (c.changed)
            routes->dispatch("api/Config/change_data", "get", body, { name, "QVN P-Codes", " Permanently disabled" });
        ASSERT_EQ(document->IsModified(), c.changed);
        ShellTest::shownBoxes().clear();
        ShellTest::boxAnswer() = c.answer;
        wxWeakRef<wxWindow> window(frame);
        if (c.byWindow) {
            frame->Close();
        } else {
            wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, area->notebook().GetId());
            close.SetEventObject(&area->notebook());
            close.SetSelection(0);
            area->notebook().GetEventHandler()->ProcessEvent(close);
        }
        GuiTest::pumpFor(200);

        if (c.changed) {
            ASSERT_EQ(ShellTest::shownBoxes().size(), 1u);
            EXPECT_EQ(ShellTest::shownBoxes().front().text, "Do you want to save changes to " + name + "?");
        } else {
            EXPECT_TRUE(ShellTest::shownBoxes().empty());
        }
        EXPECT_EQ(readBytes(file) != written, c.saved);
        if (c.saved) {
            std::string text;
            ASSERT_EQ(readConfigFile(file.string(), text), 0);
            EXPECT_EQ(readDocumentJson(text).get<std::string>("p_code"), " Permanently disabled");
        }
        EXPECT_EQ(exists(name), !c.closed);
        EXPECT_EQ(static_cast<bool>(window), !(c.byWindow && c.closed)) << "the window closes with its documents";
        if (!window) {
            frame = nullptr;
            return;
        }
        EXPECT_EQ(area->childCount(), c.closed ? 0u : 1u);
        if (!c.closed) {
            // Left open: closed unchanged for the next case.
            ShellTest::boxAnswer() = wxNO;
            ASSERT_TRUE(manager->CloseDocuments(false));
            GuiTest::pumpFor(100);
        }
    }
}

// Closing the window with two changed documents asks about both before either closes: a Cancel
// to the second keeps both tabs (and the window), the first still changed though it was answered
// No; answering No to both then closes them and the window.
TEST_F(ConfigDocumentTest, CancellingAnySaveQuestionOfTheWindowsCloseKeepsEveryDocument)
{
    manager->closeWithWindow(*frame);
    std::vector<std::string> names;
    std::vector<std::string> written;
    std::vector<fs::path> files;
    for (const char* boat : { "Boat A", "Boat B" }) {
        files.push_back(writeFixture(boat));
        written.push_back(readBytes(files.back()));
        CQuorvelinToolkitDoc* document = manager->openDocument(files.back().string());
        ASSERT_NE(document, nullptr);
        names.push_back(document->modelName());
        std::string body;
        routes->dispatch("api/Config/controls", "get", body, { names.back() });
        routes->dispatch("api/Config/all_data", "get", body, { names.back() });
        routes->dispatch(
            "api/Config/change_data", "get", body, { names.back(), "QVN P-Codes", " Permanently disabled" });
        ASSERT_TRUE(document->IsModified());
    }
    static std::vector<int> answers;
    static std::vector<std::string> asked;
    setMessageBoxSink([](const std::string&, const std::string& text, long) {
        asked.push_back(text);
        const int answer = answers.empty() ? wxCANCEL : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return answer;
    });
    const auto question = [](const std::string& name) { return "Do you want to save changes to " + name + "?"; };
    wxWeakRef<wxWindow> window(frame);

    answers = { wxNO, wxCANCEL };
    frame->Close();
    GuiTest::pumpFor(200);
    ASSERT_TRUE(window) << "the window closed";
    EXPECT_EQ(asked, (std::vector<std::string> { question(names[0]), question(names[1]) }));
    EXPECT_EQ(area->childCount(), 2u);
    for (std::size_t at = 0; at < names.size(); ++at) {
        EXPECT_TRUE(exists(names[at])) << names[at];
        EXPECT_EQ(readBytes(files[at]), written[at]) << "saved: " << names[at];
    }
    ASSERT_EQ(manager->GetDocumentsVector().size(), 2u);
    for (wxDocument* document : manager->GetDocumentsVector())
        EXPECT_TRUE(document->IsModified()) << document->GetTitle();

    asked.clear();
    answers = { wxNO, wxNO };
    frame->Close();
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return !window; }));
    frame = nullptr;
    EXPECT_EQ(asked, (std::vector<std::string> { question(names[0]), question(names[1]) }));
    for (std::size_t at = 0; at < names.size(); ++at) {
        EXPECT_FALSE(exists(names[at])) << names[at];
        EXPECT_EQ(readBytes(files[at]), written[at]) << "saved: " << names[at];
    }
}

} // namespace config_document_test_cases
