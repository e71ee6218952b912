#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
class NmeaDeviceInfoMap;
} // namespace QuorKitLib

namespace QCCompLib {

// The IP devices of a device map, found by the address their answers come from. The caller
// serialises every call on the map.

inline constexpr std::uint32_t kIpDeviceUnseenTicks = 10000;

// The first device in NAME order at that address; empty when none.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> findByIpAddress(
    QuorKitLib::NmeaDeviceInfoMap& map, const std::string& address);
// Stamps both last-seen times of that device with the current tick.
void touchByIpAddress(QuorKitLib::NmeaDeviceInfoMap& map, const std::string& address);
// A present device (address state 5) unseen for 10000 ticks is stale: its address, NAME,
// product, configuration and hardware states become 4. true when it changed.
bool ageIp(QuorKitLib::NMEADeviceInfo& device);
void ageIpDevices(QuorKitLib::NmeaDeviceInfoMap& map);

} // namespace QCCompLib
