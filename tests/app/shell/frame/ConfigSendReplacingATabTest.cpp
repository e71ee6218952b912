// A configuration file sent to the gateway whose own tab is open with a change not yet sent: the
// send dialog asks whether to disconnect that tab's configuration, and the tab, which the send
// fills with the file's configuration, asks its save question first. Cancel sends nothing and
// keeps the change; No lets it go; Yes saves it to a file, then sends.
#include "app/shell/support/GatewayWindowFixture.h"

#include <algorithm>

namespace config_send_replacing_a_tab_test_cases {

using namespace Shell;
using ShellTest::choose;
using ShellTest::runNewConfig;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kBaudRate = "Serial Baud Rate";

struct Answer_s {
    const char* name;
    int answer; // to the tab's save question
    bool sent;
    bool saved;
};

void PrintTo(const Answer_s& answer, std::ostream* out)
{
    *out << answer.name;
}

class ReplacingATab : public ShellTest::GatewayWindowTest {
protected:
    // The entry of the page's baud-rate list that reads as the rate, whatever blank it carries.
    static std::string rateEntry(CQuorvelinToolkitView& page, const std::string& rate)
    {
        auto* combo = dynamic_cast<QuorComboBoxMFC*>(page.controls().findControl(kBaudRate));
        for (unsigned item = 0; combo != nullptr && item < combo->GetCount(); ++item)
            if (combo->GetString(item).Strip(wxString::both) == rate)
                return combo->GetString(item).utf8_string();
        return {};
    }
    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // boat.quoc at that rate, made with New Config, saved and closed; its path, empty after a
    // failure.
    std::string saveBoatAt(const std::string& rate)
    {
        runNewConfig(*ribbon, "KTR-1", "boat");
        CQuorvelinToolkitDoc* boat = manager->activeDocument();
        CQuorvelinToolkitView* boatPage = readyPage(boat);
        savedPath = folder.path() + "/boat.quoc";
        if (boatPage == nullptr || !choose(*boatPage, kBaudRate, rateEntry(*boatPage, rate))) {
            ADD_FAILURE() << "boat's page does not take " << rate;
            return {};
        }
        ribbon->runCommand(10004);
        EXPECT_TRUE(std::filesystem::exists(savedPath));
        EXPECT_TRUE(manager->CloseDocument(boat, true));
        return std::filesystem::exists(savedPath) ? savedPath : std::string();
    }
    // The gateway's own tab, made by sending a new configuration of that name: the gateway
    // found again at the rate sent, the configuration's offline tab closed. Null after a failure.
    CQuorvelinToolkitDoc* gatewaysOwnTab(const std::string& name)
    {
        runNewConfig(*ribbon, "KTR-1", name);
        CQuorvelinToolkitDoc* made = manager->activeDocument();
        EXPECT_NE(readyPage(made), nullptr);
        selectDevice();
        std::string picture = "replacing_a_tab_" + name;
        std::replace(picture.begin(), picture.end(), ' ', '_');
        sendToDevice(picture);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front().text;
        const std::uint32_t rate = gateway->storedBaudRate();
        if (!GuiTest::pumpUntil([&] { return ui->getBaudRate() == std::to_string(rate); }, 30000)
            || !GuiTest::pumpUntil([&] { return identified(); }, 30000) || !manager->CloseDocument(made, true)) {
            ADD_FAILURE() << "the gateway was not found again at " << rate;
            return nullptr;
        }
        GuiTest::pumpFor(200);
        return manager->findDocumentForDevice(configured);
    }
};

class ConfigSendReplacingATab : public ReplacingATab, public ::testing::WithParamInterface<Answer_s> { };

TEST_P(ConfigSendReplacingATab, AskTheTabsSaveQuestionFirst)
{
    const std::string file = saveBoatAt("57600");
    ASSERT_FALSE(file.empty());

    // The gateway's own tab, made by sending another configuration.
    CQuorvelinToolkitDoc* own = gatewaysOwnTab("first");
    ASSERT_NE(own, nullptr);
    const std::uint32_t firstRate = gateway->storedBaudRate();
    ASSERT_NE(firstRate, 57600u);
    ASSERT_NE(firstRate, 9600u);
    CQuorvelinToolkitView* ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);

    // The tab changed, not sent; then the file opened and sent to the gateway.
    ASSERT_TRUE(choose(*ownPage, kBaudRate, rateEntry(*ownPage, "9600")));
    ASSERT_TRUE(own->IsModified());
    CQuorvelinToolkitDoc* opened = manager->openDocument(file);
    ASSERT_NE(readyPage(opened), nullptr);
    const std::string ownTitle = own->modelName();
    savedPath = folder.path() + "/gateway tab.quoc";
    g_boxes.clear();
    ShellTest::nextBoxAnswers() = { wxYES, GetParam().answer };
    ASSERT_EQ(manager->activeDocument(), opened);
    if (GetParam().sent) {
        sendToDevice(std::string("replacing_a_tab_") + GetParam().name);
    } else {
        ModalScript script;
        script.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) { dialog.onOk(); });
        ribbon->runCommand(10002);
        EXPECT_TRUE(script.finished());
    }
    GuiTest::pumpFor(200);

    ASSERT_EQ(g_boxes.size(), 2u) << (g_boxes.empty() ? std::string() : g_boxes.back().text);
    EXPECT_NE(g_boxes[0].text.find("Do you wish to disconnect that configuration"), std::string::npos)
        << g_boxes[0].text;
    EXPECT_EQ(g_boxes[1].text,
        "Sending '" + opened->modelName() + "' to the device replaces '" + ownTitle
            + "' in its tab.\n\nDo you want to save changes to " + ownTitle + " first?");
    EXPECT_EQ(std::filesystem::exists(savedPath), GetParam().saved);
    if (GetParam().saved) {
        EXPECT_EQ(readFile(savedPath).get<std::string>("serial_baud_rate", ""), rateEntry(*ownPage, "9600"));
    }
    own = manager->findDocumentForDevice(configured);
    ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);
    GuiTest::saveScreenshot(*frame, std::string("config_send_replacing_a_tab_") + GetParam().name);
    if (GetParam().sent) {
        EXPECT_EQ(gateway->storedBaudRate(), 57600u) << "the file's rate";
        EXPECT_EQ(selectedIn(*ownPage, kBaudRate), rateEntry(*ownPage, "57600"));
        EXPECT_FALSE(own->IsModified());
        EXPECT_TRUE(own->getControls()->isSynchronised());
    } else {
        EXPECT_EQ(gateway->storedBaudRate(), firstRate) << "nothing sent";
        EXPECT_EQ(selectedIn(*ownPage, kBaudRate), rateEntry(*ownPage, "9600")) << "the change is kept";
        EXPECT_TRUE(own->IsModified());
        EXPECT_EQ(own->modelName(), ownTitle);
    }
}

// The tab's save question saves that tab, never over the file being sent: the name proposed is
// the tab's own, and a file that another tab holds is refused, naming that tab. Either way the
// file sent stays as it was, byte for byte.
struct Proposal_s {
    const char* name;
    bool overTheFileSent; // the user puts the file being sent in place of the proposal
};

void PrintTo(const Proposal_s& proposal, std::ostream* out)
{
    *out << proposal.name;
}

class ConfigSendReplacingATabProposal : public ReplacingATab, public ::testing::WithParamInterface<Proposal_s> { };

TEST_P(ConfigSendReplacingATabProposal, TheSaveQuestionSavesTheReplacedTabNeverOverTheFileSent)
{
    const std::string file = saveBoatAt("38400");
    ASSERT_FALSE(file.empty());
    const std::string boatBytes = bytesOf(file);
    ASSERT_FALSE(boatBytes.empty());

    // The gateway's own tab "Gateway own", changed to 9600 and not sent.
    CQuorvelinToolkitDoc* own = gatewaysOwnTab("Gateway own");
    ASSERT_NE(own, nullptr);
    CQuorvelinToolkitView* ownPage = readyPage(own);
    ASSERT_NE(ownPage, nullptr);
    const std::uint32_t ownRate = gateway->storedBaudRate();
    ASSERT_TRUE(choose(*ownPage, kBaudRate, rateEntry(*ownPage, "9600")));
    const std::string ownTitle = own->modelName();

    // boat.quoc opened and sent: Yes to the disconnect question, Yes to the tab's save question,
    // and the file dialog's proposal taken as it stands (Enter), or boat.quoc put in its place.
    CQuorvelinToolkitDoc* opened = manager->openDocument(file);
    ASSERT_NE(readyPage(opened), nullptr);
    std::vector<std::string> proposals;
    manager->setFilePrompt([&](std::string& path, bool) {
        proposals.push_back(path);
        if (GetParam().overTheFileSent)
            path = file;
        return true;
    });
    g_boxes.clear();
    ShellTest::nextBoxAnswers() = { wxYES, wxYES };
    if (GetParam().overTheFileSent) {
        ModalScript script;
        script.then<SendToDeviceDlg>([&](SendToDeviceDlg& dialog) { dialog.onOk(); });
        ribbon->runCommand(10002);
        EXPECT_TRUE(script.finished());
    } else {
        sendToDevice(std::string("replacing_a_tab_proposal_") + GetParam().name);
    }
    GuiTest::pumpFor(200);
    GuiTest::saveScreenshot(*frame, std::string("config_send_replacing_a_tab_proposal_") + GetParam().name);

    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals.front(), folder.path() + "/Gateway own.quoc") << "the replaced tab's own name";
    EXPECT_TRUE(bytesOf(file) == boatBytes) << "boat.quoc was written over: it holds the rate "
                                            << readFile(file).get<std::string>("serial_baud_rate", "(none)");
    if (GetParam().overTheFileSent) {
        ASSERT_EQ(g_boxes.size(), 3u) << (g_boxes.empty() ? std::string() : g_boxes.back().text);
        EXPECT_EQ(g_boxes[2].text,
            "'" + file + "' is open in the tab '" + opened->modelName() + "'. Save '" + ownTitle
                + "' under another name, or close that tab first.");
        EXPECT_EQ(gateway->storedBaudRate(), ownRate) << "nothing sent";
        own = manager->findDocumentForDevice(configured);
        ASSERT_NE(readyPage(own), nullptr);
        EXPECT_EQ(selectedIn(*readyPage(own), kBaudRate), rateEntry(*ownPage, "9600")) << "the change is kept";
        EXPECT_TRUE(own->IsModified());
    } else {
        EXPECT_EQ(g_boxes.size(), 2u) << (g_boxes.empty() ? std::string() : g_boxes.back().text);
        EXPECT_EQ(readFile(folder.path() + "/Gateway own.quoc").get<std::string>("serial_baud_rate", ""),
            rateEntry(*readyPage(opened), "9600"));
        EXPECT_EQ(gateway->storedBaudRate(), 38400u) << "boat's rate";
    }
    // boat's tab shows what its file holds, and closes without a question.
    EXPECT_EQ(selectedIn(*readyPage(opened), kBaudRate), rateEntry(*readyPage(opened), "38400"));
    EXPECT_FALSE(opened->IsModified());
}

INSTANTIATE_TEST_SUITE_P(ConfigSendReplacingATab, ConfigSendReplacingATabProposal,
    ::testing::Values(Proposal_s { "proposed", false }, Proposal_s { "over_the_file_sent", true }),
    [](const ::testing::TestParamInfo<Proposal_s>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(ConfigSendReplacingATab, ConfigSendReplacingATab,
    ::testing::Values(Answer_s { "cancel", wxCANCEL, false, false }, Answer_s { "no", wxNO, true, false },
        Answer_s { "yes", wxYES, true, true }),
    [](const ::testing::TestParamInfo<Answer_s>& info) { return std::string(info.param.name); });

} // namespace config_send_replacing_a_tab_test_cases
