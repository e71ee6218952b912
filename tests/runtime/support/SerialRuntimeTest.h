#pragma once
#include "runtime/core/runtime/Runtime.h"
#include "runtime/core/serial/ISerialConnection.h"
#include "runtime/support/SimulatedGatewayTest.h"

#include <memory>

// The serial runtime on the near end of a pty pair, open at 115200 baud, the gateway simulator on
// the far end. A derived fixture goes on only when gatewayReady(); the runtime goes first in
// TearDown, so that whatever it still calls is there until it is gone.
class SerialRuntimeTest : public SimulatedGatewayTest {
protected:
    void SetUp() override
    {
        SimulatedGatewayTest::SetUp();
        if (!gatewayReady())
            return;
        runtime = std::make_unique<QCCompLib::Runtime>("Serial", QCCompLib::Runtime::kSerial, 0);
        ASSERT_EQ(runtime->getSerialConnection()->open(nearPath().c_str(), 115200), 0);
    }

    void TearDown() override { runtime.reset(); }

    std::unique_ptr<QCCompLib::Runtime> runtime;
};
