#pragma once
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <memory>

// The route handler with its COM port open on a simulated gateway at the far end of a pty pair,
// the gateway known to the NMEA 2000 network with its product information. The gateway stands
// for the device a request addresses; its bus responder plays the device's answers.
class LiveGateway : public ::testing::Test {
protected:
    static constexpr std::uint32_t kGroupFunction = 126208;

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        handler->init(runtimeManager, false);
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        identity.sourceAddress = 200;
        gateway = std::make_unique<GatewaySimulator>(pair->farPath(), identity);
        prepareGateway();
        gateway->start();
        std::string body;
        handler->dispatch("api/DeviceMap", "get", body, { pair->nearPath(), "Simulated gateway", "115200" });
        ASSERT_TRUE(runtimeManager->isComPortOpen());
        ASSERT_TRUE(waitUntil([&] {
            const auto device = runtimeManager->findN2kDevice(identity.canName, false);
            return device && device->productInfo().modelSerialCode() == identity.serialCode;
        })) << "the gateway's product information did not arrive";
    }
    void TearDown() override
    {
        // A test that ended the program has let go of both already.
        if (handler && handler->hasController("DeviceMap"))
            handler->getController("DeviceMap")->deactivate();
        if (runtimeManager && runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        gateway.reset();
        pair.reset();
    }

    // Ends the program as the shell does: the route handler goes first, then the runtime manager.
    void endProgram()
    {
        handler.reset();
        runtimeManager.reset();
    }

    // Sets the gateway up before it starts and the program reads it.
    virtual void prepareGateway() { }

    // The group-function messages the host sent onto the bus, data only.
    std::vector<GatewaySimulator::Bytes> sentGroupFunctions()
    {
        std::vector<GatewaySimulator::Bytes> sent;
        for (const auto& request : gateway->requests()) {
            if (request.size() >= 8 && request[0] == 0x94
                && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kGroupFunction))
                sent.emplace_back(request.begin() + 8, request.end());
        }
        return sent;
    }

    // The device answers each group function with the message answer builds from it.
    void answerWith(std::function<GatewaySimulator::Bytes(const GatewaySimulator::Bytes&)> answer)
    {
        const std::uint8_t device = identity.sourceAddress;
        gateway->setBusResponder([=](const GatewaySimulator::N2kMessage& sent) {
            std::vector<GatewaySimulator::N2kMessage> out;
            if (sent.pgn == kGroupFunction && sent.destination == device)
                out.push_back({ kGroupFunction, 3, device, 0xFF, answer(sent.data) });
            return out;
        });
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    GatewaySimulator::Identity identity;
    std::unique_ptr<GatewaySimulator> gateway;
};
