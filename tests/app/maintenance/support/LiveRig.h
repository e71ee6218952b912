#pragma once
#include "app/routes/RouteTestSupport.h"
#include "app/routes/controllers/DeviceMapController.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/UserFolders.h"
#include "model/devices/DeviceListTable.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// The program as the GUI reaches it: the route handler initialised with its catalogue from a
// private home, and the COM port opened through "api/DeviceMap" on a gateway simulator at the
// far end of a socat pty pair (with a bootloader simulator behind it when asked for). SetUp
// returns once the gateway is listed with its product information. Skipped without socat.
class LiveRig : public ::testing::Test {
protected:
    // The gateway: a KTR-1 (model 7, sub-model 1) running version 1.800, the maker's NAME.
    virtual GatewaySimulator::Identity gatewayIdentity() const
    {
        GatewaySimulator::Identity identity;
        identity.modelId = 7;
        identity.subModelId = 1;
        identity.softwareVersion = "1.000,1.800";
        return identity;
    }
    virtual bool withBootloader() const { return false; }
    // A bootloader on the platform the fixture's files are made for (KxR-1-USB, platform 5,
    // the hardware id's third byte) and their architecture (STM32F107).
    virtual BootloaderSimulator::Config bootloaderConfig() const
    {
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        config.architectureId = 9;
        return config;
    }
    // Puts the programming files into the catalogue folder before the handler loads it.
    virtual void fillCatalogue(const std::string& /*quopFolder*/) { }
    // What the gateway needs before it starts (devices on its bus, say).
    virtual void prepareGateway() { }

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        std::filesystem::create_directories(quopFolder());
        std::filesystem::create_directories(home.path("data/Quorvelin/Shared/web"));
        fillCatalogue(quopFolder());
        handler->init(runtimeManager, true);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity = gatewayIdentity();
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        if (withBootloader())
            bootloader = std::make_unique<BootloaderSimulator>(*gateway, bootloaderConfig());
        prepareGateway();
        gateway->start();
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
        ASSERT_TRUE(runtimeManager->isComPortOpen());
        ASSERT_TRUE(waitUntil([&] {
            const auto device = runtimeManager->findN2kDevice(identity.canName, false);
            return device && device->productInfo().modelSerialCode() == identity.serialCode
                && device->hardwareInfo().modelId() == identity.modelId;
        })) << "the gateway was not identified";
    }

    void TearDown() override
    {
        if (handler->hasController("DeviceMap"))
            handler->getController("DeviceMap")->deactivate();
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        bootloader.reset();
        gateway.reset();
        pair.reset();
    }

    std::string quopFolder() const { return home.path("data/Quorvelin/Shared/quop") + "/"; }

    std::shared_ptr<QuorKitLib::NMEADeviceInfo> gatewayRecord(std::uint64_t name = 0)
    {
        return runtimeManager->findN2kDevice(name != 0 ? name : identity.canName, false);
    }

    // The device list's text of a column in the device's row; empty when it has no row.
    std::string listed(std::uint64_t name, const std::string& column)
    {
        const auto map = std::dynamic_pointer_cast<DeviceMapController>(handler->getController("DeviceMap"));
        const auto list = map->deviceList();
        list->refresh();
        const std::size_t row = list->rowIndexOf(std::to_string(name));
        return row < list->rowCount() ? list->cellText(row, column) : std::string();
    }

    UserFolders home; // first: the folders are looked up from its variables
    TempFolder folder;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
};
