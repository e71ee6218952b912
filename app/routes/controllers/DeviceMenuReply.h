#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
class QuopManager;
} // namespace QuorKitLib

// The downgrade entries take the numbers from the first to the last; the numbers after the
// last belong to fixed commands (10020 to 10023).
constexpr int kDeviceMenuFirstDowngradeId = 10007;
constexpr int kDeviceMenuLastDowngradeId = 10019;
// A KVR-1 converter gateway, whose firmware file the user chooses, names itself in the model
// version text of its product information.
constexpr const char* kDeviceMenuKvrModelText = "KVR-1";

// The device-menu reply for one device (indented JSON, every value a text): "select_tab",
// "device_id", "device_desc" and "menus_options", an array of eleven entries {"resource_id",
// ["name",] "menu_show", ...} in the order 10001, 10002, 10000, 10003, 10004, 10020, 10021,
// 10022, 10023, 10005, 10006.
//
// Firmware Upgrade (10005), for the maker's devices: shown when the latest version the
// catalogue (which may be null) holds for the device is at least the version the device runs,
// so the running version can be installed again (a device without a file has latest 0, which
// only a device reporting 0 meets), or for a KVR-1 (its model version text holds "KVR-1")
// whatever it holds; then "latest_version", "current_version", "patch_message", "select_file"
// (true for a KVR-1). Firmware Downgrade (10006): shown when older versions fit the device; then
// "previous_versions", the newest 13 of them from the newest down, each {"resource_id" from
// 10007, "name" "%.3f", "previous_version", "patch_message"}, and "current_version". Raises
// the property tree's errors.
std::string deviceMenuReply(
    std::uint64_t id, const QuorKitLib::NMEADeviceInfo& device, QuorKitLib::QuopManager* catalogue, bool selectTab);
