/*
 * Finds devices in the map by IP address and turns those not heard from for a while stale. A touch
 * renews a device's time stamps, ageing compares them with the limit, and the stale states make
 * the link check's identity queries due again.
 */
#include "runtime/core/ipnet/IpDeviceLookup.h"

#include "common/ticks/TickCounter.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"

namespace QCCompLib {

using QuorKitLib::NMEADeviceInfo;
using QuorKitLib::NmeaDeviceInfoMap;

std::shared_ptr<NMEADeviceInfo> findByIpAddress(NmeaDeviceInfoMap& map, const std::string& address)
{
    std::shared_ptr<NMEADeviceInfo> found;
    map.forEachDevice([&](const std::shared_ptr<NMEADeviceInfo>& device) {
        // forEachDevice goes on after a match, so the null test is what keeps the first device
        // when two share an address.
        if (found == nullptr && device->ipAddress() == address)
            found = device;
    });
    return found;
}

void touchByIpAddress(NmeaDeviceInfoMap& map, const std::string& address)
{
    const std::shared_ptr<NMEADeviceInfo> device = findByIpAddress(map, address);
    // Setting the address it already has stamps the address and last-heard times and nothing else.
    if (device != nullptr)
        device->setSourceAddress(device->sourceAddress(), true);
}

bool ageIp(NMEADeviceInfo& device)
{
    // Both stamps must be old: last heard 12000 ticks ago but address stamped 3000 ago keeps the
    // device present. Once stale, it fails the first test and is not aged again.
    if (device.addressState() != QuorKitLib::ITEM_VALID || ticksSince(device.lastHeard()) < kIpDeviceUnseenTicks
        || ticksSince(device.addressStamp()) < kIpDeviceUnseenTicks)
        return false;
    device.setAddressState(QuorKitLib::ITEM_STALE);
    device.setNameState(QuorKitLib::ITEM_STALE);
    device.setProductInfoState(QuorKitLib::ITEM_STALE);
    device.setConfigInfoState(QuorKitLib::ITEM_STALE);
    device.setHardwareInfoState(QuorKitLib::ITEM_STALE);
    return true;
}

void ageIpDevices(NmeaDeviceInfoMap& map)
{
    map.forEachDevice([](const std::shared_ptr<NMEADeviceInfo>& device) { ageIp(*device); });
}

} // namespace QCCompLib
