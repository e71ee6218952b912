/*
 * Builds the pty pair, then the simulator on its far end, leaving SetUp() early when socat is
 * absent or either one fails.
 */
#include "runtime/support/SimulatedGatewayTest.h"

void SimulatedGatewayTest::SetUp()
{
    if (!PtyPair::socatAvailable())
        GTEST_SKIP() << "socat is not installed";
    pair = std::make_unique<PtyPair>(folder.path());
    ASSERT_TRUE(pair->ready());
    gateway = std::make_unique<GatewaySimulator>(pair->farPath(), gatewayIdentity());
    ASSERT_TRUE(gateway->isOpen());
    gateway->setStatusPeriod(gatewayStatusPeriod());
    gateway->start();
}
