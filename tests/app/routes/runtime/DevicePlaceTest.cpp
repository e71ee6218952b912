// Which device holds a device's place, told by its NAME: an engine monitor's bus address behind
// the gateway simulator, where whatever device the bus responder plays is asked for its address
// claim, and the gateway on the port, asked for its CAN configuration; then what the network view
// hears of the place.
#include "app/routes/runtime/DevicePlace.h"

#include "app/routes/controllers/IController.h"
#include "app/routes/controllers/LiveGateway.h"
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/BusDevice.h"

#include <optional>

namespace device_place_test_cases {

using Bytes = GatewaySimulator::Bytes;
using Holder_e = DevicePlace_s::Holder_e;

constexpr std::uint32_t kIsoRequest = 59904;
constexpr std::uint32_t kAddressClaim = 60928;
constexpr std::uint8_t kAddress = 30;
constexpr std::uint64_t kChosen = 0xC064A00022254321ull;
constexpr std::uint64_t kOther = 0xC064A00022305E00ull;
constexpr int kWrongDevice = -9999;

class DevicePlace : public LiveGateway {
protected:
    // The engine monitor a row of the device list names: at bus address 30, with its product
    // information.
    static QuorKitLib::NMEADeviceInfo engineMonitor()
    {
        QuorKitLib::NMEADeviceInfo device(QuorKitLib::NMEAname(kChosen), kAddress, true, true, false);
        QuorKitLib::ProductInfoRecord product {};
        std::snprintf(product.modelId, sizeof product.modelId, "ZAV-1");
        std::snprintf(product.modelSerialCode, sizeof product.modelSerialCode, "3000000000");
        device.setProductInfo(product);
        return device;
    }
    // The bus responder plays the device, or nothing at all. What the device played before
    // answered to a request the gateway had taken (the network view asks on its own) reaches the
    // host before the reply to a command sent now: it is not taken for an answer of this device.
    void busHolds(std::optional<BusDevice::Identity> identity)
    {
        const std::shared_ptr<BusDevice> device = identity ? std::make_shared<BusDevice>(*identity) : nullptr;
        busAnswers([device](const GatewaySimulator::N2kMessage& sent) {
            return device ? device->answer(sent) : std::vector<GatewaySimulator::N2kMessage> {};
        });
    }
    void busAnswers(GatewaySimulator::BusResponder responder)
    {
        gateway->setBusResponder(std::move(responder));
        CanConfigResult config {};
        ASSERT_EQ(runtimeManager->getLocalEndPoint()->getCANConfig(&config), 0);
    }
    static BusDevice::Identity busDevice(std::uint8_t address, std::uint64_t name)
    {
        BusDevice::Identity identity;
        identity.address = address;
        identity.name = name;
        identity.serialCode = "4711";
        return identity;
    }
    // The ISO requests for the address claim the host sent to the address.
    std::size_t claimsAsked()
    {
        std::size_t asked = 0;
        for (const Bytes& request : gateway->requests())
            asked += request.size() >= 11 && request[0] == 0x94
                    && (request[3] | request[4] << 8 | (request[5] & 3) << 16) == static_cast<int>(kIsoRequest)
                    && request[6] == kAddress
                    && (request[8] | request[9] << 8 | request[10] << 16) == static_cast<int>(kAddressClaim)
                ? 1
                : 0;
        return asked;
    }
    void claim(std::uint8_t address, std::uint64_t name)
    {
        Bytes data;
        for (int i = 0; i < 8; ++i)
            data.push_back(static_cast<std::uint8_t>(name >> (8 * i)));
        gateway->streamN2k({ { kAddressClaim, 6, address, 0xFF, data } });
    }
};

TEST_F(DevicePlace, TheDeviceAtTheBusAddressIsToldByTheNameItClaims)
{
    struct Row {
        const char* what;
        std::optional<BusDevice::Identity> holder;
        Holder_e found;
        int code; // failureCode(kWrongDevice)
        const char* text;
        std::size_t asked;
    };
    const Row rows[] = {
        { "the chosen device", busDevice(kAddress, kChosen), Holder_e::Chosen, 0, "", 1 },
        { "another device", busDevice(kAddress, kOther), Holder_e::Another, kWrongDevice,
            "Another device answers at bus address 30: Bus device (SID 4711), not ZAV-1 (SID 3000000000)", 1 },
        { "nothing", std::nullopt, Holder_e::Silent, QVN_ERR_CMD_TIMEOUT,
            "The device did not answer the command asking which device is at bus address 30, where ZAV-1 (SID "
            "3000000000) was listed",
            2 },
        // Its claim from another address does not answer for this one.
        { "the chosen device at another address", busDevice(kAddress + 1, kChosen), Holder_e::Silent,
            QVN_ERR_CMD_TIMEOUT,
            "The device did not answer the command asking which device is at bus address 30, where ZAV-1 (SID "
            "3000000000) was listed",
            2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        busHolds(row.holder);
        const std::size_t before = claimsAsked();
        const DevicePlace_s place = askDevicePlace(*runtimeManager, engineMonitor());
        EXPECT_EQ(place.holder, row.found);
        EXPECT_EQ(place.failureCode(kWrongDevice), row.code);
        EXPECT_EQ(place.text, row.text);
        EXPECT_EQ(claimsAsked() - before, row.asked);
    }
}

TEST_F(DevicePlace, TheGatewayOnThePortIsToldByTheNameOfItsCanConfiguration)
{
    const auto gatewayRecord = runtimeManager->findN2kDevice(identity.canName, false);
    ASSERT_TRUE(gatewayRecord && gatewayRecord->isLocalDevice());
    EXPECT_TRUE(askDevicePlace(*runtimeManager, *gatewayRecord).isChosen());

    // Another unit on the lead answers with its own NAME.
    gateway->setReplies(0xA142, { { 0xA042, GatewaySimulator::canConfigPayload(identity.sourceAddress, kOther) } });
    const DevicePlace_s place = askDevicePlace(*runtimeManager, *gatewayRecord);
    EXPECT_EQ(place.failureCode(kWrongDevice), kWrongDevice);
    EXPECT_EQ(place.text.rfind("Another device answers on the port: ", 0), 0u) << place.text;
    EXPECT_EQ(claimsAsked(), 0u) << "the port's gateway is not looked for on the bus";
}

TEST_F(DevicePlace, TheViewTellsAnotherClaimOfTheAddressAndAClaimOfAnother)
{
    const QuorKitLib::NMEADeviceInfo chosen = engineMonitor();
    struct Row {
        const char* what;
        std::uint8_t address;
        std::uint64_t name;
        const char* text;
    };
    const Row rows[] = {
        { "the chosen device claims another address", kAddress + 1, kChosen,
            "ZAV-1 (SID 3000000000) claimed bus address 31 in place of bus address 30" },
        // The other device is named by its NAME while the view knows nothing more of it.
        { "another device claims the address", kAddress, kOther,
            "Another device claimed bus address 30: the device of NAME 0xC064A00022305E00, not ZAV-1 (SID "
            "3000000000)" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The view has the chosen device at its address again.
        claim(kAddress, kChosen);
        ASSERT_TRUE(waitUntil([&] {
            const auto known = runtimeManager->findN2kDevice(kChosen, false);
            return known && known->sourceAddress() == kAddress && devicePlaceInView(*runtimeManager, chosen).isChosen();
        }));
        claim(row.address, row.name);
        DevicePlace_s place;
        EXPECT_TRUE(waitUntil([&] { return !(place = devicePlaceInView(*runtimeManager, chosen)).isChosen(); }));
        EXPECT_EQ(place.failureCode(kWrongDevice), kWrongDevice);
        EXPECT_EQ(place.text, row.text);
    }
}

// One command held to the place: sent only where the chosen device answers, and counted as gone
// to another device when that device's claim of the address comes before the command's reply.
TEST_F(DevicePlace, ACommandGoesOnlyToTheChosenDeviceUntilItsReply)
{
    const QuorKitLib::NMEADeviceInfo chosen = engineMonitor();
    struct Row {
        const char* what;
        std::uint64_t answers; // the NAME the device at the address claims
        bool claimedBeforeTheReply; // another device's claim comes before the command's reply
        bool sent;
        int code;
        const char* refusal;
    };
    const Row rows[] = {
        { "the chosen device answers", kChosen, false, true, 0, "" },
        { "another device answers", kOther, false, false, kWrongDevice,
            "Another device answers at bus address 30: Bus device (SID 4711), not ZAV-1 (SID 3000000000); the "
            "change was not sent" },
        { "another device claims the address before the reply", kChosen, true, true, kWrongDevice,
            "Another device claimed bus address 30: the device of NAME 0xC064A00022305E00, not ZAV-1 (SID "
            "3000000000); the change went out before this was heard, and may have reached that device" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto device = std::make_shared<BusDevice>(busDevice(kAddress, row.answers));
        busAnswers([this, device, row](const GatewaySimulator::N2kMessage& sent) {
            const bool command = sent.pgn == kIsoRequest && sent.data.size() == 3
                && (sent.data[0] | sent.data[1] << 8 | sent.data[2] << 16) != static_cast<int>(kAddressClaim);
            if (command && row.claimedBeforeTheReply)
                claim(kAddress, kOther);
            return device->answer(sent);
        });
        // The command: the device's product information, which it answers.
        int sent = 0;
        std::string refusal = "(none)";
        const int code = sendToDevicePlace(
            *runtimeManager, chosen,
            [&] {
                ++sent;
                N2KMsg_s reply {};
                return runtimeManager->getLocalEndPoint()->n2kIsoRequest(126996, kAddress, &reply);
            },
            kWrongDevice, "the change was not sent", "the change", refusal);
        EXPECT_EQ(sent, row.sent ? 1 : 0);
        EXPECT_EQ(code, row.code);
        EXPECT_EQ(refusal, row.refusal);
    }
}

} // namespace device_place_test_cases
