#pragma once
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

// A gateway simulator answering on the far end of a pty pair; the test's own link opens the
// near end. A derived fixture calls SimulatedGatewayTest::SetUp() first and goes on only when
// gatewayReady(): without socat the test is skipped, and a pair or simulator that cannot be
// set up fails it. The simulator and the pair outlive everything the derived fixture holds.
class SimulatedGatewayTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The identity the simulator's default replies give.
    virtual GatewaySimulator::Identity gatewayIdentity() const { return {}; }
    // How often it reports its system status; 0 for a test that reads every byte it sends.
    virtual std::chrono::milliseconds gatewayStatusPeriod() const { return GatewaySimulator::kStatusPeriod; }

    bool gatewayReady() const { return !IsSkipped() && !HasFailure(); }
    const std::string& nearPath() const { return pair->nearPath(); }

    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
};
