/*
 * Builds a device record and, where needed, a folder of firmware files, passes both to
 * deviceMenuReply and checks the JSON menu that comes back. Entries are picked by their resource
 * id. The tests vary the version, model, NAME, address or IP address to show what hides or shows
 * an entry. A hidden entry stays in the menu and carries a reason, so both the flag and the text
 * are checked.
 */
#include "app/routes/controllers/DeviceMenuReply.h"

#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/quop/QuopFixture.h"
#include "app/routes/RouteTestSupport.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <tuple>

namespace device_menu_reply_test_cases {

using QuorKitLib::NMEADeviceInfo;
namespace pt = boost::property_tree;

// The manufacturer code is the 11 bits of a NAME from bit 21 up: the low word 0x22212345 shifted
// right by 21 gives 0x111, which is 273, and 0x2FA0012D gives 0x17D, which is 381.
constexpr std::uint64_t kMakerName = 0xC032870022212345ull; // manufacturer 273
constexpr std::uint64_t kOtherName = 0xC07891002FA0012Dull; // manufacturer 381

// What a test may vary about a device; the defaults describe the maker's gateway on the bus. Some
// tests fill it by position, so the order of the fields matters: NAME, address, model, version.
struct Device {
    std::uint64_t name = kMakerName;
    std::uint8_t address = 35;
    int modelId = 7;
    // In thousandths: 2420 stands for firmware 2.420.
    std::uint16_t version = 2420;
    // Empty means a device without an IP address.
    std::string ip {};
    std::string modelText = "Simulated gateway";
};

// Turns the plain values into the record that the menu is made from. An empty ip sets the
// constructor's third argument to true and leaves the record's IP address unset.
std::shared_ptr<NMEADeviceInfo> record(const Device& d)
{
    auto device = std::make_shared<NMEADeviceInfo>(QuorKitLib::NMEAname(d.name), d.address, d.ip.empty(), true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = static_cast<std::uint16_t>(d.modelId);
    hardware.subModelId = 1;
    device->setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    // The version under test is the part after the comma: 2420 is split into 2 and 420 and gives
    // "1.000,2.420". The %03u keeps the leading zero of 1067, which becomes "1.067".
    std::snprintf(product.softwareVersion, sizeof product.softwareVersion, "1.000,%u.%03u", d.version / 1000u,
        d.version % 1000u);
    std::snprintf(product.modelVersion, sizeof product.modelVersion, "%s", d.modelText.c_str());
    device->setProductInfo(product);
    if (!d.ip.empty())
        device->setIpAddress(d.ip);
    return device;
}

// The catalogue of a folder of its own, with product firmware files for models and versions.
class Catalogue {
public:
    // The running number keeps the file names apart when a version is added twice: 2400 for model
    // 7 as the first and the fifth file gives model7-2400-1.quop and model7-2400-5.quop.
    void add(int modelId, std::uint16_t version)
    {
        char name[64];
        std::snprintf(name, sizeof name, "model%d-%u-%d.quop", modelId, version, ++m_files);
        quopfixture::writeProductFirmware(m_folder.path() + "quop/" + name, version,
            quopfixture::Header().withModels("<model_id>" + std::to_string(modelId) + "</model_id>"));
    }
    QuorKitLib::QuopManager& manager() { return m_manager; }

private:
    quopfixture::TempFolder m_folder;
    // Members are made in the order declared: the folder, its quop directory, then the manager
    // that is given the paths. Moved below the manager, this would run after the manager was built
    // on a directory not yet there.
    bool m_made = std::filesystem::create_directories(m_folder.path() + "quop");
    QuorKitLib::QuopManager m_manager { { m_folder.path() + "quop/", m_folder.path() + "web/", m_folder.path() } };
    int m_files = 0;
};

// The catalogue may be null, and the menu is made all the same. The record is built afresh on each
// call, so a change to the device between two calls takes effect.
pt::ptree reply(const Device& d, QuorKitLib::QuopManager* catalogue, bool selectTab = true)
{
    return parseJson(deviceMenuReply(d.name, *record(d), catalogue, selectTab));
}

// The result refers into the menu passed in. From a temporary menu it must be copied or used up
// within the same statement, as the tests do. An id that is not in the menu throws, which fails
// the test with that id in the message.
const pt::ptree& option(const pt::ptree& menu, int resourceId)
{
    for (const auto& [key, item] : menu.get_child("menus_options"))
        if (item.get<int>("resource_id") == resourceId)
            return item;
    throw std::runtime_error("no entry " + std::to_string(resourceId));
}

bool shown(const pt::ptree& menu, int resourceId) { return option(menu, resourceId).get<bool>("menu_show"); }

TEST(DeviceMenuReply, NamesTheDeviceAndListsTheElevenEntriesInTheirOrder)
{
    const Device device;
    const pt::ptree menu = reply(device, nullptr);
    EXPECT_EQ(menu.get<std::string>("select_tab"), "true");
    EXPECT_EQ(menu.get<std::uint64_t>("device_id"), kMakerName);
    EXPECT_EQ(menu.get<std::string>("device_desc"), record(device)->displayName());
    std::vector<int> ids;
    for (const auto& [key, item] : menu.get_child("menus_options"))
        ids.push_back(item.get<int>("resource_id"));
    // The order is that of the menu and not of the numbers: 10000 comes third, and 10020 to 10023
    // stand before 10005.
    EXPECT_EQ(ids, (std::vector<int> { 10001, 10002, 10000, 10003, 10004, 10020, 10021, 10022, 10023, 10005, 10006 }));
    EXPECT_EQ(option(menu, 10020).get<std::string>("name"), "Show Data view");
    EXPECT_EQ(option(menu, 10021).get<std::string>("name"), "Preferred Source Address");
    EXPECT_EQ(reply(device, nullptr, false).get<std::string>("select_tab"), "false");
}

TEST(DeviceMenuReply, UpgradeIsOfferedUpToTheRunningVersionOrForAKvr1WhoseFileIsChosen)
{
    Catalogue catalogue;
    catalogue.add(7, 2500);
    // Older than the 1200 that the model 59 rows run, so this file gives them no upgrade; the
    // KVR-1 text has to do it.
    catalogue.add(59, 1000);
    Catalogue empty;
    // The entry is shown when the newest file is not below the running version: 2500 against 2500
    // passes, 2500 against 2501 does not. With no file the newest counts as 0, so version 1 hides
    // the entry and version 0 shows it. selectFile is true in the KVR-1 rows alone.
    struct Case {
        int modelId;
        std::uint16_t version;
        QuorKitLib::QuopManager* files;
        bool shown;
        bool selectFile;
        std::string modelText = "Simulated gateway";
    } cases[] = {
        { 7, 2420, &catalogue.manager(), true, false }, // 2.500 is newer
        { 7, 2500, &catalogue.manager(), true, false }, // the running version, installed again
        { 7, 2501, &catalogue.manager(), false, false }, // newer than every file
        { 7, 2600, &catalogue.manager(), false, false },
        { 7, 1, &empty.manager(), false, false }, // no file for the device: latest 0
        { 7, 0, &empty.manager(), true, false }, // latest 0 meets a version of 0
        { 7, 2420, nullptr, false, false },
        // A KVR-1 names itself in its model version text, anywhere in it, whatever the catalogue
        // holds and whatever its model id.
        { 7, 2600, &catalogue.manager(), true, true, "Bridge KVR-1" },
        { 59, 1200, &empty.manager(), true, true, "KVR-1 rev 2" },
        { 59, 1200, &catalogue.manager(), false, false }, // the model id alone makes no KVR-1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.modelId) + " " + std::to_string(c.version) + " " + c.modelText);
        Device device;
        device.modelId = c.modelId;
        device.version = c.version;
        device.modelText = c.modelText;
        const pt::ptree upgrade = option(reply(device, c.files), 10005);
        ASSERT_EQ(upgrade.get<bool>("menu_show"), c.shown);
        if (!c.shown) {
            // Four fields are the whole of a hidden entry, the reason included; the versions and
            // the message come with a shown one.
            EXPECT_EQ(upgrade.size(), 4u);
            char reason[96];
            std::snprintf(reason, sizeof reason, "No programming file holds firmware %u.%03u or later for the device.",
                c.version / 1000u, c.version % 1000u);
            // Without any file for the device there is no version to speak of.
            const bool noFile = c.files == nullptr || c.files == &empty.manager();
            EXPECT_EQ(upgrade.get<std::string>("reason"),
                noFile ? std::string("No programming file holds firmware for the device.") : std::string(reason));
            continue;
        }
        EXPECT_EQ(upgrade.count("reason"), 0u);
        EXPECT_EQ(upgrade.get<bool>("select_file"), c.selectFile);
        EXPECT_EQ(upgrade.get<int>("current_version"), c.version);
    }
    Device device;
    pt::ptree upgrade = option(reply(device, &catalogue.manager()), 10005);
    // The field holds the number in thousandths, while the message below spells it out: 2500
    // becomes '2.500'.
    EXPECT_EQ(upgrade.get<int>("latest_version"), 2500);
    EXPECT_EQ(upgrade.get<std::string>("patch_message"),
        "Upgrading '" + record(device)->displayName() + "' firmware from version '2.420' to version '2.500' ...");
    // Both versions equal: the message says so.
    device.version = 2500;
    upgrade = option(reply(device, &catalogue.manager()), 10005);
    EXPECT_EQ(upgrade.get<int>("latest_version"), 2500);
    EXPECT_EQ(upgrade.get<std::string>("patch_message"),
        "Upgrading '" + record(device)->displayName() + "' firmware from version '2.500' to version '2.500' ...");
    // Nothing to install over a device that reports no version: the message names 0 for both.
    device.version = 0;
    upgrade = option(reply(device, &empty.manager()), 10005);
    EXPECT_EQ(upgrade.get<int>("latest_version"), 0);
    EXPECT_EQ(upgrade.get<std::string>("patch_message"),
        "Upgrading '" + record(device)->displayName() + "' firmware from version '0.000' to version '0.000' ...");
}

TEST(DeviceMenuReply, DowngradeListsTheOlderVersionsNewestFirstBelowTheFixedCommands)
{
    Catalogue catalogue;
    // 2400 is added twice and is to be listed twice. The device runs 2420, so 2500 is newer and
    // 2420 is equal, and neither belongs in the list.
    for (std::uint16_t version : { 2400, 2420, 2300, 2500, 2400 })
        catalogue.add(7, version);
    Device device;
    pt::ptree downgrade = option(reply(device, &catalogue.manager()), 10006);
    ASSERT_TRUE(downgrade.get<bool>("menu_show"));
    EXPECT_EQ(downgrade.get<int>("current_version"), 2420);
    std::vector<std::tuple<int, std::string, int>> entries;
    for (const auto& [key, item] : downgrade.get_child("previous_versions"))
        entries.emplace_back(item.get<int>("resource_id"), item.get<std::string>("name"), item.get<int>("previous_version"));
    // Ids are dealt out from 10007 down the list, so the two files of 2.400 get 10007 and 10008,
    // and 2.300 gets 10009.
    EXPECT_EQ(entries,
        (std::vector<std::tuple<int, std::string, int>> {
            { 10007, "2.400", 2400 }, { 10008, "2.400", 2400 }, { 10009, "2.300", 2300 } }));
    EXPECT_EQ(downgrade.get_child("previous_versions").front().second.get<std::string>("patch_message"),
        "Downgrading '" + record(device)->displayName() + "' firmware from version '2.420' to version '2.400' ...");

    // Sixteen older versions: the newest thirteen, numbered up to 10019.
    Catalogue many;
    // These are 1.000 to 1.015, all older than the running 2.420. The ids 10007 to 10019 give 13
    // places, so 1015 down to 1003 are listed and 1002, 1001 and 1000 drop out.
    for (std::uint16_t version = 1000; version < 1016; ++version)
        many.add(7, version);
    downgrade = option(reply(device, &many.manager()), 10006);
    const auto& previous = downgrade.get_child("previous_versions");
    ASSERT_EQ(previous.size(), 13u);
    EXPECT_EQ(previous.front().second.get<int>("previous_version"), 1015);
    EXPECT_EQ(previous.back().second.get<int>("resource_id"), 10019);
    EXPECT_EQ(previous.back().second.get<int>("previous_version"), 1003);

    // Only newer or equal versions: no downgrade.
    device.version = 2300;
    EXPECT_FALSE(shown(reply(device, &catalogue.manager()), 10006));
    EXPECT_FALSE(option(reply(device, &catalogue.manager()), 10006).count("previous_versions"));
}

TEST(DeviceMenuReply, PreferredAddressNeedsTheMakersCodeAnAddressAndTheModelsFirmware)
{
    // Rows on both sides of a limit pin it down: model 7 starts at 2420 and model 50 at 1067.
    // Model 58 passes with version 1 but not with address 255, and another maker's NAME is refused
    // even at version 9000.
    struct Case {
        std::uint64_t name;
        int modelId;
        std::uint16_t version;
        std::uint8_t address;
        bool shown;
    } cases[] = {
        { kMakerName, 7, 2419, 35, false },
        { kMakerName, 7, 2420, 35, true },
        { kMakerName, 50, 1066, 35, false },
        { kMakerName, 50, 1067, 35, true },
        { kMakerName, 24, 1026, 35, true },
        { kMakerName, 14, 2209, 35, false },
        { kMakerName, 58, 1, 35, true },
        { kMakerName, 58, 1, 255, false },
        { kOtherName, 58, 9000, 35, false },
    };
    for (const Case& c : cases) {
        Device device;
        device.name = c.name;
        device.modelId = c.modelId;
        device.version = c.version;
        device.address = c.address;
        // The address is widened to int because a uint8_t would be streamed as a character, 35 as
        // '#'.
        EXPECT_EQ(shown(reply(device, nullptr), 10021), c.shown)
            << c.modelId << " " << c.version << " " << int { c.address };
    }
    // What a hidden entry says.
    const std::pair<Device, const char*> refused[] = {
        { Device { kMakerName, 35, 7, 2419 }, "A preferred source address needs firmware 2.420 or later." },
        { Device { kMakerName, 255, 58, 1 }, "The device has no source address on the bus." },
        { Device { kOtherName, 35, 58, 9000 }, "The program cannot serve another maker's device." },
    };
    // Each of these devices fails one condition and meets the other two, so the reason can be tied
    // to that condition.
    for (const auto& [device, reason] : refused)
        EXPECT_EQ(option(reply(device, nullptr), 10021).get<std::string>("reason"), reason) << device.modelId;
}

TEST(DeviceMenuReply, TheWebAndDataViewEntriesNeedAnIpDeviceAndTheMakerEntriesAMakerDevice)
{
    Device busGateway;
    busGateway.modelId = 50;
    pt::ptree menu = reply(busGateway, nullptr);
    for (int id : { 10020, 10022, 10023 })
        EXPECT_FALSE(shown(menu, id)) << id;

    // Differs from the bus gateway in its IP address alone, so that address is what turns the
    // three entries on.
    Device wifi = busGateway;
    wifi.ip = "192.168.1.40";
    menu = reply(wifi, nullptr);
    for (int id : { 10020, 10022, 10023 })
        EXPECT_TRUE(shown(menu, id)) << id;
    // An IP address is not enough for the data view: model 43 loses 10020 and keeps its web entry
    // 10022.
    wifi.modelId = 43;
    menu = reply(wifi, nullptr);
    EXPECT_FALSE(shown(menu, 10020));
    EXPECT_TRUE(shown(menu, 10022));

    Catalogue catalogue;
    // With files of 9.000 and 0.001 on either side of the running 2.420, the maker's own device
    // would be offered an upgrade and a downgrade. What hides both below is the other NAME.
    catalogue.add(43, 9000);
    catalogue.add(43, 1);
    Device other = wifi;
    other.name = kOtherName;
    menu = reply(other, &catalogue.manager());
    for (int id : { 10001, 10002, 10020, 10021, 10005, 10006 })
        EXPECT_FALSE(shown(menu, id)) << id;
    // These five and the six hidden ones make up the eleven entries.
    for (int id : { 10000, 10003, 10004, 10022, 10023 })
        EXPECT_TRUE(shown(menu, id)) << id;
    // The entries not shown carry their reason only.
    for (int id : { 10001, 10002, 10020, 10021, 10005, 10006 })
        EXPECT_EQ(option(menu, id).get<std::string>("reason"), "The program cannot serve another maker's device.")
            << id;
    EXPECT_EQ(option(menu, 10005).size(), 4u);
    EXPECT_EQ(option(menu, 10006).size(), 4u);
    for (int id : { 10022, 10023 })
        EXPECT_EQ(option(reply(busGateway, nullptr), id).get<std::string>("reason"), "The device has no web page.")
            << id;
    // The same model 43 under the maker's NAME gets the data view's own reason. For the other
    // maker's device this entry gave the maker reason above, so that reason takes precedence.
    EXPECT_EQ(option(reply(wifi, nullptr), 10020).get<std::string>("reason"),
        "Only the maker's Wi-Fi gateway on the IP network has a data view.");
    EXPECT_EQ(option(menu, 10022).count("reason"), 0u);
}

} // namespace device_menu_reply_test_cases
