/*
 * Builds the JSON text of a device's menu as a property tree. deviceMenuReply reads the device's
 * facts first, adds the entries one after another through entry, asks the catalogue for firmware
 * only when the device is the maker's, and writes the tree out at the end. The helpers before it
 * supply the refusal reasons and message texts. Nothing is kept between calls, so a reply shows
 * the device and the catalogue as they were when it was built. Version codes are whole
 * thousandths: 2420 is shown as 2.420.
 */
#include "app/routes/controllers/DeviceMenuReply.h"

#include "app/firmware/catalogue/QuopManager.h"
#include "app/routes/controllers/VersionNumber.h"
#include "model/devices/NMEADeviceInfo.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

namespace pt = boost::property_tree;

namespace {

enum : int {
    kMenuConfigure = 10000,
    kMenuLoadConfig = 10001,
    kMenuSaveConfig = 10002,
    kMenuProperties = 10003,
    kMenuInvalidate = 10004,
    kMenuUpgrade = 10005,
    kMenuDowngrade = 10006,
    kMenuDataView = 10020,
    kMenuPreferredAddress = 10021,
    kMenuWebPage = 10022,
    kMenuWebSettings = 10023,
};

constexpr std::uint8_t kNoAddress = 255;
constexpr std::uint16_t kWifiGatewayModel = 50;

// The oldest firmware that takes a preferred source address, by model; other models have none.
struct MinimumFirmware {
    int modelId;
    double version;
};
// A model without a row is not held back by its version. The minimums are decimals while a device
// reports a code, so both are turned into a VersionNumber before they are compared.
constexpr MinimumFirmware kPreferredAddressFirmware[] = { { 7, 2.42 }, { 14, 2.21 }, { 24, 1.026 }, { 50, 1.067 } };

constexpr int kWebConfiguredModels[] = { 11, 43, 44, 48, 50, 52, 57, 58, 61 };

const char* const kOtherMaker = "The program cannot serve another maker's device.";

std::string versionText(const char* format, const std::string& device, double from, double to)
{
    // snprintf ends the text at 511 characters, so a very long device name costs the end of the
    // message and does not overrun the buffer. The format must take one string and then two
    // doubles, in that order.
    char text[512];
    std::snprintf(text, sizeof text, format, device.c_str(), from, to);
    return text;
}

std::string versionReason(const char* format, double version)
{
    char text[160];
    std::snprintf(text, sizeof text, format, version);
    return text;
}

// Empty when the device takes a preferred source address, else why it does not.
std::string preferredAddressRefusal(const QuorKitLib::NMEADeviceInfo& device, int modelId, std::uint16_t current)
{
    // The first check that fails gives the reason, so another maker's device is told that even
    // when it also has no address. A model 7 device below its minimum of 2.42 gets "needs firmware
    // 2.420 or later".
    if (device.name().manufacturerCode() != QuorKitLib::kMakerManufacturerCode)
        return kOtherMaker;
    if (device.sourceAddress() == kNoAddress)
        return "The device has no source address on the bus.";
    for (const MinimumFirmware& minimum : kPreferredAddressFirmware)
        if (minimum.modelId == modelId
            && !VersionNumber::fromCode(current).isAtLeast(VersionNumber::fromDecimal(minimum.version)))
            return versionReason("A preferred source address needs firmware %.3f or later.", minimum.version);
    return {};
}

// An entry that is not shown says why ("reason"), so the commands can say it where they show
// disabled.
pt::ptree entry(int resourceId, const char* name, bool show, const std::string& reason = {})
{
    pt::ptree item;
    item.put("resource_id", resourceId);
    if (name != nullptr)
        item.put("name", name);
    item.put("menu_show", show);
    // A reason given for a shown entry is dropped, so callers can pass one without testing show
    // themselves.
    if (!show && !reason.empty())
        item.put("reason", reason);
    return item;
}

} // namespace

std::string deviceMenuReply(
    std::uint64_t id, const QuorKitLib::NMEADeviceInfo& device, QuorKitLib::QuopManager* catalogue, bool selectTab)
{
    const bool maker = device.name().isMakerDevice();
    const int modelId = device.hardwareInfo().modelId();
    const bool onIp = !device.ipAddress().empty();
    const std::uint16_t current = device.productInfo().firmwareVersionCode();
    const std::string description = device.displayName();
    // A listed model counts only while the device has an IP address; without one, both web entries
    // are hidden.
    const bool webConfigured = onIp
        && std::find(std::begin(kWebConfiguredModels), std::end(kWebConfiguredModels), modelId)
            != std::end(kWebConfiguredModels);

    pt::ptree options;
    // write_json writes children with empty keys as the elements of an array, so the order of the
    // add calls is the order of the entries in the reply.
    const auto add = [&](pt::ptree item) { options.push_back({ "", std::move(item) }); };
    add(entry(kMenuLoadConfig, nullptr, maker, kOtherMaker));
    add(entry(kMenuSaveConfig, nullptr, maker, kOtherMaker));
    add(entry(kMenuConfigure, nullptr, true));
    add(entry(kMenuProperties, nullptr, true));
    add(entry(kMenuInvalidate, nullptr, true));
    add(entry(kMenuDataView, "Show Data view", maker && onIp && modelId == kWifiGatewayModel,
        maker ? "Only the maker's Wi-Fi gateway on the IP network has a data view." : kOtherMaker));
    const std::string addressRefusal = preferredAddressRefusal(device, modelId, current);
    add(entry(kMenuPreferredAddress, "Preferred Source Address", addressRefusal.empty(), addressRefusal));
    const char* const noWebPage = "The device has no web page.";
    add(entry(kMenuWebPage, nullptr, webConfigured, noWebPage));
    add(entry(kMenuWebSettings, nullptr, webConfigured, noWebPage));

    // A KVR-1, known by the model version text of its product information, is upgraded from a
    // file the user chooses. The version the device runs is offered too: installing it again
    // repairs a device. Without a file for the device the latest version is 0, which a device
    // that reports version 0 still gets (the run then says no file was found).
    const bool kvr = device.productInfo().modelVersion().find(kDeviceMenuKvrModelText) != std::string::npos;
    const std::uint16_t latest = maker && catalogue != nullptr ? catalogue->latestVersionForDevice(device) : 0;
    // With current 2420, a latest of 2420 or 2500 shows the upgrade, and 2310 hides it unless kvr
    // is set.
    const bool upgrade = maker && (latest >= current || kvr);
    // The order of the tests picks the most basic reason: the maker first, then no file at all,
    // then only files that are too old.
    const std::string upgradeRefusal = !maker ? std::string(kOtherMaker)
        : latest == 0
        ? std::string("No programming file holds firmware for the device.")
        : versionReason("No programming file holds firmware %.3f or later for the device.", current / 1000.0);
    pt::ptree upgradeEntry = entry(kMenuUpgrade, "Firmware Upgrade", upgrade, upgradeRefusal);
    if (upgrade) {
        upgradeEntry.put("latest_version", latest);
        upgradeEntry.put("current_version", current);
        upgradeEntry.put("patch_message",
            versionText("Upgrading '%s' firmware from version '%.3f' to version '%.3f' ...", description,
                current / 1000.0, latest / 1000.0));
        upgradeEntry.put("select_file", kvr);
    }
    add(std::move(upgradeEntry));

    std::vector<std::uint16_t> older;
    // The list stays empty for another maker's device or a null catalogue, and an empty list is
    // what hides the downgrade entry.
    if (maker && catalogue != nullptr)
        for (const std::uint16_t version : catalogue->availableVersions(device))
            if (version < current)
                older.push_back(version);
    std::stable_sort(older.begin(), older.end(), std::greater<std::uint16_t>());
    // The numbers after the last one belong to fixed commands.
    const std::size_t room = kDeviceMenuLastDowngradeId - kDeviceMenuFirstDowngradeId + 1;
    // The sort has to come first so that the cut drops the oldest versions. The room is 10019 -
    // 10007 + 1 = 13, so of 15 older versions the two oldest are left out.
    if (older.size() > room)
        older.resize(room);
    pt::ptree downgradeEntry = entry(kMenuDowngrade, "Firmware Downgrade", !older.empty(),
        maker ? versionReason("No programming file holds firmware older than %.3f for the device.", current / 1000.0)
              : kOtherMaker);
    if (!older.empty()) {
        pt::ptree previous;
        int resourceId = kDeviceMenuFirstDowngradeId;
        for (const std::uint16_t version : older) {
            // The largest 16-bit code, 65535, prints as 65.535, which fits with its terminator.
            char name[16];
            std::snprintf(name, sizeof name, "%.3f", version / 1000.0);
            pt::ptree item;
            // The number follows the place in the sorted list, not the version: below 2420, the
            // versions 2310 and 2200 get 10007 and 10008. A version's number can change when the
            // catalogue does, so previous_version is what identifies it.
            item.put("resource_id", resourceId++);
            item.put("name", name);
            item.put("previous_version", version);
            item.put("patch_message",
                versionText("Downgrading '%s' firmware from version '%.3f' to version '%.3f' ...", description,
                    current / 1000.0, version / 1000.0));
            previous.push_back({ "", std::move(item) });
        }
        downgradeEntry.add_child("previous_versions", previous);
        downgradeEntry.put("current_version", current);
    }
    add(std::move(downgradeEntry));

    pt::ptree root;
    root.put("select_tab", selectTab);
    root.put("device_id", id);
    root.put("device_desc", description);
    root.add_child("menus_options", options);
    std::ostringstream out;
    pt::write_json(out, root, true);
    return out.str();
}
