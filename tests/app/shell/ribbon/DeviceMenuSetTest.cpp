// The device menu sets made from DeviceMenu replies and the routing of command ids through the
// selected device's set and the application commands of the Menu reply.
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/MenuController.h"
#include "app/shell/ribbon/AppFirmwareMenus.h"
#include "app/shell/ribbon/DeviceMenuRouting.h"
#include "app/shell/ribbon/DeviceMenusObserver.h"
#include "app/shell/ribbon/MenusObserver.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <stdexcept>

namespace device_menu_set_test_cases {

using namespace Shell;

// A device's reply as the DeviceMenu controller writes it: upgrade from 1.800 to 2.010 and two
// earlier versions; numbers and booleans as texts, as the property-tree writer gives them.
std::string reply(std::uint64_t device, const std::string& description, const std::string& downgrade,
    bool upgradeShown = true, bool selectTab = true)
{
    // The pieces join into one JSON object. The downgrade text closes the menus_options array, so
    // it must be a complete object without a trailing comma. The description goes in unescaped, so
    // it must hold no quote or backslash.
    return R"({"select_tab":")" + std::string(selectTab ? "true" : "false") + R"(","device_id":")"
        + std::to_string(device) + R"(","device_desc":")" + description + R"(","menus_options":[)"
        + R"({"resource_id":"10001","menu_show":"true"},)"
        + R"({"resource_id":"10005","name":"Firmware Upgrade","menu_show":")" + (upgradeShown ? "true" : "false")
        + R"(","latest_version":"2010","current_version":"1800","patch_message":"Upgrading to 2.010","select_file":"false"},)"
        + downgrade + "]}";
}

// The two versions have ids of their own, 10007 and 10008, nested under 10006; the tests run them
// as commands like the top-level ones. A version is written as its number times 1000, so 1.500 is
// 1500.
const std::string twoEarlier
    = R"({"resource_id":"10006","menu_show":"true","current_version":"1800",)"
      R"("previous_versions":[)"
      R"({"resource_id":"10007","name":"1.500","previous_version":"1500","patch_message":"Down to 1.500"},)"
      R"({"resource_id":"10008","name":"1.200","previous_version":"1200","patch_message":"Down to 1.200"}]})";
// The versions may be left out here because the entry is hidden; the same omission in a shown
// entry is a faulty reply.
const std::string noneEarlier = R"({"resource_id":"10006","menu_show":"false"})";

// Feeds JSON replies to the real observers and routing, and replaces the message boxes, question,
// file dialog and patch dialog with recorders. Tests read what was recorded and set the answers
// beforehand. The order of the members matters: routing is built from menus and observer from
// routing, and members are initialised in the order of their declaration.
class DeviceMenuSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppMenuServices services;
        // The lambda reads answer through this when it is called, so a test can change the user's
        // reply between two commands. Caption and text are joined with a colon so that one
        // comparison covers both.
        services.ask = [this](const std::string& caption, const std::string& text, long) {
            questions.push_back(caption + ": " + text);
            return answer;
        };
        services.chooseFirmwareFile = [this] { return chosenFile; };
        // Keeps the request where the program would open the dialog, so the number of entries
        // tells how many patches would have started.
        services.runPatchDialog = [this](const FirmwarePatchRequest& request) { dialogs.push_back(request); };
        menus.setServices(services);
        menus.onUpdateData(MenuController::menuJson());
        // A box here means the Menu reply itself was refused. The fatal assertion in SetUp keeps
        // the test body from running on half-filled menus.
        ASSERT_TRUE(boxes.empty());
    }

    void receive(const std::string& json) { observer.onUpdateData(json); }

    std::vector<std::string> boxes;
    std::vector<std::string> questions;
    std::vector<FirmwarePatchRequest> dialogs;
    int answer = wxYES;
    std::string chosenFile;
    // This observer and the device observer below write to the same boxes, so an empty list means
    // that neither reported an error.
    MenusObserver menus { [this](const std::string& caption, const std::string& text) {
        boxes.push_back(caption + ": " + text);
    } };
    DeviceMenuRouting routing { menus };
    int changes = 0;
    DeviceMenusObserver observer { routing,
        [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + ": " + text); },
        [this] { ++changes; } };
};

TEST_F(DeviceMenuSetTest, UpgradeOfTheSelectedDeviceOpensThePatchDialogWithTheReplysVersions)
{
    // No device selected: the application command alone answers, and it leaves upgrades to devices.
    EXPECT_FALSE(routing.isCommandEnabled(10005));
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(routing.selectedDevice(), 42u);
    EXPECT_TRUE(routing.isCommandEnabled(10005));
    routing.onAppMenuCommand(10005);
    // The texts "1800" and "2010" of the reply must arrive as numbers, and select_file "false"
    // must leave the file path empty.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].deviceId, 42u);
    EXPECT_EQ(dialogs[0].currentVersion, 1800u);
    EXPECT_EQ(dialogs[0].wantedVersion, 2010u);
    EXPECT_EQ(dialogs[0].message, "Upgrading to 2.010");
    EXPECT_TRUE(dialogs[0].filePath.empty());
    EXPECT_EQ(routing.currentMenuId(), 10005);
}

TEST_F(DeviceMenuSetTest, AHiddenOrMissingCommandIsDisabledAndRunsNothing)
{
    receive(reply(42, "Gateway (SID 0042)", noneEarlier, false));
    // Four ways of not being offered: 10005 and 10006 are in the reply but hidden, 10007 belongs
    // to a version list that was not sent, and 10021 does not occur in the reply at all. The
    // command is run although disabled, because the routing itself has to refuse it.
    for (const int id : { 10005, 10006, 10007, 10021 }) {
        EXPECT_FALSE(routing.isCommandEnabled(id)) << id;
        routing.onAppMenuCommand(id);
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(questions.empty());
    // Without the program's documents a shown Load from Device stays disabled.
    EXPECT_FALSE(routing.isCommandEnabled(10001));
}

TEST_F(DeviceMenuSetTest, EachEarlierVersionIsADropDownItemThatAsksThenDowngrades)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    // The entries keep the order of the reply and pair each version's own command id with its
    // name.
    EXPECT_EQ(routing.ribbonEntries(10006),
        (std::vector<std::pair<int, std::string>> { { 10007, "1.500" }, { 10008, "1.200" } }));
    EXPECT_TRUE(routing.isCommandEnabled(10008));

    // With No the question is still asked, but no patch request may follow it.
    answer = wxNO;
    routing.onAppMenuCommand(10008);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
        "Downgrading Firmware: You are about to downgrade your device firmware and you may lose features. Do you want "
        "to proceed?");
    EXPECT_TRUE(dialogs.empty());

    answer = wxYES;
    routing.onAppMenuCommand(10008);
    // One request after two runs: the refused run added none. The current version comes from the
    // 10006 entry, the wanted version and the message from the nested 10008 entry.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].currentVersion, 1800u);
    EXPECT_EQ(dialogs[0].wantedVersion, 1200u);
    EXPECT_EQ(dialogs[0].message, "Down to 1.200");
}

TEST_F(DeviceMenuSetTest, AVersionALaterReplyNoLongerListsIsNeitherEnabledNorRun)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    ASSERT_TRUE(routing.isCommandEnabled(10007));
    // A second reply for the same device id replaces the set, and the version commands 10007 and
    // 10008 go with it.
    receive(reply(42, "Gateway (SID 0042)", noneEarlier));
    EXPECT_FALSE(routing.isCommandEnabled(10007));
    routing.onAppMenuCommand(10007); // once a dangling pointer to the old sub-command
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(routing.ribbonEntries(10006).empty());
}

TEST_F(DeviceMenuSetTest, FaultyRepliesShowTheJsonErrorBoxAndKeepTheSelection)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    struct Case {
        const char* what;
        std::string json;
    };
    // The third case is well-formed JSON for another device and asks to be selected, so it shows
    // that a reply refused for its content does not move the selection from 42 to 43 either.
    const Case cases[] = {
        { "not JSON", "{" },
        { "no device id", R"({"select_tab":true})" },
        { "a shown downgrade without its versions",
            reply(43, "Other (SID 0043)", R"({"resource_id":"10006","menu_show":"true","current_version":"1"})") },
    };
    for (const Case& c : cases) {
        boxes.clear();
        receive(c.json);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // rfind with position 0 tests for a prefix. The rest of the message is the error's own
        // wording and is left open.
        EXPECT_EQ(boxes[0].rfind("Quorvelin Toolkit: invalid JSON with Error:'", 0), 0u) << c.what;
        EXPECT_EQ(routing.selectedDevice(), 42u) << c.what;
    }
    // An error reply of the controller is shown whole.
    boxes.clear();
    observer.onError(R"({"error_caption":"x"})");
    EXPECT_EQ(boxes, (std::vector<std::string> { R"(Quorvelin Toolkit: JSON Error: {"error_caption":"x"})" }));
}

TEST_F(DeviceMenuSetTest, SelectionFollowsTheChosenDeviceAndAnEmptyReplySelectsNoDevice)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    EXPECT_EQ(routing.selectedDevice(), 42u);
    // The replies that list every device (select_tab false) fill their sets and leave the
    // user's choice alone.
    receive(reply(77, "Sensor (SID 0077)", noneEarlier, false, false));
    EXPECT_TRUE(routing.hasDeviceMenus(77));
    EXPECT_EQ(routing.selectedDevice(), 42u);
    // Device 77 hides its upgrade, so 10005 being enabled proves that the answer still comes from
    // the set of device 42.
    EXPECT_TRUE(routing.isCommandEnabled(10005));
    receive("");
    EXPECT_EQ(routing.selectedDevice(), 0u);
    // The count is compared with itself, since what matters is that a second empty reply adds no
    // notification, not how many came before.
    const int before = changes;
    receive(""); // nothing selected: nothing changes
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(routing.isCommandEnabled(10005));
}

// The first piece of the reply below needs the raw string delimiter j, because the description
// ends in a parenthesis followed by a quote, which would close a plain raw string early.
TEST_F(DeviceMenuSetTest, ADisabledCommandSaysWhy)
{
    // Without a device the device commands want one.
    EXPECT_EQ(routing.disabledReason(10005), "Select a device in a device list first.");
    // A command the reply does not show says what the reply says, or that the device does not
    // offer it; one it shows is enabled and says nothing.
    receive(
        R"j({"select_tab":"true","device_id":"42","device_desc":"Gateway (SID 0042)","menus_options":[)j"
        R"({"resource_id":"10001","menu_show":"false","reason":"The program cannot serve another maker's device."},)"
        R"({"resource_id":"10021","menu_show":"false"},)"
        R"({"resource_id":"10005","menu_show":"true","latest_version":"2010","current_version":"1800",)"
        R"("patch_message":"Up","select_file":"false"}]})");
    ASSERT_EQ(routing.selectedDevice(), 42u);
    // In order: hidden with a reason, hidden without one, absent from the reply, and shown. The
    // second and third give the same general text.
    const std::pair<int, const char*> cases[] = {
        { 10001, "The program cannot serve another maker's device." },
        { 10021, "The selected device does not offer this command." },
        { 10006, "The selected device does not offer this command." },
        { 10005, "" },
    };
    for (const auto& [id, reason] : cases) {
        // An empty reason stands for an enabled command, so a single table checks both answers and
        // keeps them consistent.
        EXPECT_EQ(routing.isCommandEnabled(id), *reason == '\0') << id;
        EXPECT_EQ(routing.disabledReason(id), reason) << id;
    }
}

TEST_F(DeviceMenuSetTest, ADeviceBackUnderANewIdReplacesItsOldSet)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    receive(reply(77, "Sensor (SID 0077)", noneEarlier));
    receive(reply(99, "Gateway renamed (SID 0042)", noneEarlier));
    // Devices 42 and 99 share the key "SID 0042", the text in the parentheses of their
    // descriptions, so the set of 99 displaces that of 42 although the names differ. Device 77 has
    // another key and stays.
    EXPECT_FALSE(routing.hasDeviceMenus(42));
    EXPECT_TRUE(routing.hasDeviceMenus(77));
    EXPECT_EQ(routing.getDeviceDescription(99), "Gateway renamed (SID 0042)");
    EXPECT_EQ(routing.getDeviceDescription(42), "unknown");
    // Without parentheses the whole description is the key. Otherwise it runs from the first
    // opening parenthesis to the closing one, so an inner opening parenthesis stays in it.
    EXPECT_EQ(deviceIdentityKey("No parentheses"), "No parentheses");
    EXPECT_EQ(deviceIdentityKey("A (B (C) D"), "B (C");
    // With true the selected device, here 99 from the last reply, keeps its set while the others
    // are dropped.
    routing.dropDeviceMenus(true);
    EXPECT_TRUE(routing.hasDeviceMenus(99));
    EXPECT_FALSE(routing.hasDeviceMenus(77));
}

TEST_F(DeviceMenuSetTest, DevicesForACommandAreThoseWhoseSetEnablesItInTheFamily)
{
    receive(reply(42, "Gateway (SID 0042)", twoEarlier));
    receive(reply(77, "Sensor (SID 0077)", noneEarlier, false));
    receive(reply(88, "Broken (SID 0088)", twoEarlier));
    // The stale entry shows that the list is emptied before it is filled.
    std::vector<DeviceMenuRouting::DeviceEntry> devices { { 1, "stale" } };
    int refreshed = 0;
    routing.getDevicesForCommand(
        devices, 5, 10005, [&] { ++refreshed; },
        [](std::uint64_t device) {
            if (device == 88)
                throw std::runtime_error("no model id");
            return 5;
        });
    EXPECT_EQ(refreshed, 1);
    // Device 42 alone is left: 77 hides the upgrade, and 88 enables it but its family lookup
    // throws, which must skip that device without ending the search.
    EXPECT_EQ(devices, (std::vector<DeviceMenuRouting::DeviceEntry> { { 42, "Gateway (SID 0042)" } }));
}

TEST_F(DeviceMenuSetTest, AChosenFileGivesTheVersionAndCancelStops)
{
    // The method is called directly because its last argument asks for a file, while the replies
    // above say select_file "false". A missing id or another type of command throws and fails the
    // test.
    AppUpgradeMenu& upgrade = dynamic_cast<AppUpgradeMenu&>(*menus.commandObjects().at(10005));
    chosenFile = "/home/me/fw.d/KVR-1.240.zip";
    upgrade.upgradeFirmware(5, 1100, 0, "Upgrading 'KVR-1' from '1.100' to '0.000' ...", true);
    ASSERT_EQ(dialogs.size(), 1u);
    // The version comes from the file name: KVR-1.240.zip gives 1.240, hence 1240, and the dot in
    // the folder fw.d must not disturb this. In the message '0.000', the text of the wanted
    // version 0 passed in, becomes '1.240', while the current '1.100' stays.
    EXPECT_EQ(dialogs[0].wantedVersion, 1240u);
    EXPECT_EQ(dialogs[0].message, "Upgrading 'KVR-1' from '1.100' to '1.240' ...");
    EXPECT_EQ(dialogs[0].filePath, chosenFile);
    // An empty path is how the file dialog reports a cancel, so the number of requests must stay
    // at one.
    chosenFile.clear();
    upgrade.upgradeFirmware(5, 1100, 0, "x", true);
    EXPECT_EQ(dialogs.size(), 1u);

    // Version 2.005 gives 2 * 1000 + 5 = 2005. Names without a version, even a bare extension,
    // give 0.
    const std::pair<const char*, std::uint32_t> names[]
        = { { "a/b/Update-2.005.zip", 2005 }, { "noversion", 0 }, { "x.zip", 0 }, { ".zip", 0 } };
    for (const auto& [path, code] : names)
        EXPECT_EQ(versionCodeOfText(versionTextOfFile(path)), code) << path;
}

} // namespace device_menu_set_test_cases
