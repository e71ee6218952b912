#pragma once
// A lead moved from another unit back to the gateway it came from, the program settled on the
// gateway before a test goes on.
#include "app/routes/runtime/RuntimeManager.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/support/GatewaySimulator.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

// The unit the program last read on the port is the simulator's of that identity.
inline bool unitOnThePortIs(RuntimeManager& runtimeManager, const GatewaySimulator::Identity& unit)
{
    QuorKitLib::NmeaDeviceInfoMap view;
    if (QCCompLib::INetwork_s* network = runtimeManager.getN2kNetwork())
        network->copyDeviceInfo(view);
    bool found = false;
    view.forEachDevice([&](const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device) {
        found = found
            || (device->isLocalDevice() && device->productInfo().modelSerialCode() == unit.serialCode
                && device->hardwareInfo().modelId() == unit.modelId);
    });
    return found;
}

// Moves the lead from other back to gateway once the program has read other on the port, then
// waits until it has read the gateway again. Until the program has read the unit the lead went
// to, an answer it had from it may still start a reading of the port anew after the lead is back,
// which forgets the devices heard behind the gateway meanwhile: a test that went on as soon as
// the program still showed the gateway would find them gone. Status reports, the other unit's
// kept back or not, have the program read each unit (reported often here, to be read soon).
// waitUntil: how the test waits (pumping a window's events, or not); whenBack runs as the gateway
// takes the lead again. Empty once the program read the gateway; else what it did not do.
inline std::string leadBackToTheGateway(RuntimeManager& runtimeManager, GatewaySimulator& other,
    GatewaySimulator& gateway, const std::function<bool(const std::function<bool()>&)>& waitUntil,
    const std::function<void()>& whenBack = {})
{
    constexpr std::chrono::milliseconds kSoon { 100 };
    other.setStatusPeriod(kSoon);
    if (!waitUntil([&] { return unitOnThePortIs(runtimeManager, other.identity()); }))
        return "the program did not read the unit the lead went to";
    other.stop();
    gateway.stop(); // its reading ended where the lead moved
    const std::chrono::milliseconds period = gateway.statusPeriod();
    gateway.setStatusPeriod(kSoon);
    gateway.start();
    if (whenBack)
        whenBack();
    const bool read = waitUntil([&] { return unitOnThePortIs(runtimeManager, gateway.identity()); });
    gateway.setStatusPeriod(period);
    return read ? std::string() : "the program did not read the gateway again";
}
