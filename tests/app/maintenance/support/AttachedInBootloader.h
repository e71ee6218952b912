#pragma once
#include "app/routes/runtime/RuntimeManager.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>
#include <memory>

// Reports the device attached to the open port as its discovery reports one found running its
// bootloader: what the device answers of itself (NAME, product, configuration and hardware
// information), with the main application flag clear. False when the device did not answer.
inline bool reportAttachedInItsBootloader(RuntimeManager& runtimeManager, bool nmea2000Device)
{
    const std::shared_ptr<QCCompLib::EndPoint> link = runtimeManager.getLocalEndPoint();
    if (!link)
        return false;
    CanConfigResult can;
    ProductInfoResult product;
    ConfigInfoResult texts;
    HardwareInfoResult hardware;
    std::memset(&can, 0xFF, sizeof can);
    std::memset(&product, 0xFF, sizeof product);
    std::memset(&texts, 0xFF, sizeof texts);
    std::memset(&hardware, 0xFF, sizeof hardware);
    if (link->getCANConfig(&can) != 0 || link->getNMEAProductInfo(&product) != 0 || link->getNMEAConfigInfo(&texts) != 0
        || link->getHardwareInfo(&hardware) != 0)
        return false;
    runtimeManager.getN2kNetwork()->localDeviceChanged(std::make_shared<const QCCompLib::LocalNMEADeviceInfo>(
        can, product, texts, hardware, QCCompLib::LocalNMEADeviceInfo::Kind { nmea2000Device, false, false }));
    return true;
}
