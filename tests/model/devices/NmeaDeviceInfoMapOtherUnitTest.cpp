// The device table when another unit answers at a known device's address without a claim the
// table hears: a lead or a bus connector moved puts another bus behind the gateway, whose engine
// monitor sits at the address the first one's did.
#include "model/devices/NmeaDeviceInfoMap.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace nmea_device_info_map_other_unit_test_cases {

using namespace QuorKitLib;

namespace {

constexpr std::uint8_t kAddress = 30;
constexpr std::uint16_t kMonitorProduct = 4321;
const std::uint64_t kFirstMonitor = devtest::makeName(0x105E00, 273, 0, 160, 50);
const std::uint64_t kSecondMonitor = devtest::makeName(0x54321, 273, 0, 160, 50);

class DeviceMapOtherUnit : public ::testing::Test {
protected:
    DeviceMapOtherUnit()
        : clock(100000)
    {
    }

    std::shared_ptr<NMEADeviceInfo> claim(std::uint64_t name, std::uint8_t address = kAddress)
    {
        map.onMessage(devtest::addressClaim(name, address));
        return map.findByName(name);
    }
    // The claims settle and the table asks for what it lacks.
    void settle()
    {
        clock.advance(300);
        map.tick();
    }
    void productInfo(const std::string& serial, std::uint16_t code = kMonitorProduct,
        const std::string& software = "1.000,1.100", std::uint8_t address = kAddress)
    {
        map.onMessage(devtest::message(
            126996, address, devtest::productInfoPayload(2100, code, "ZAV-1", software, "ZAV-1 rev 3", serial, 1, 1)));
    }
    static HardwareInfoReply hardwareReply(std::uint32_t serial)
    {
        HardwareInfoReply reply {};
        reply.modelId = 24;
        reply.serialNumber = serial;
        reply.subModelId = 2;
        return reply;
    }
    // The first engine monitor known at the address with its product information.
    std::shared_ptr<NMEADeviceInfo> firstMonitorKnown()
    {
        const auto first = claim(kFirstMonitor);
        settle();
        productInfo("3000000000");
        return first;
    }
    bool present(const std::shared_ptr<NMEADeviceInfo>& device)
    {
        bool found = false;
        map.forEachPresent([&](const std::shared_ptr<NMEADeviceInfo>& d) { found = found || d == device; });
        return found;
    }

    devtest::TickScope clock;
    NmeaDeviceInfoMap map;
};

// What the second monitor says of itself at the address.
enum class Answer { ProductOfAnotherSerial, ProductOfAnotherModel, HardwareOfAnotherSerial };

struct OtherUnitAnswer {
    const char* name;
    Answer answer;
};

void PrintTo(const OtherUnitAnswer& c, std::ostream* out)
{
    *out << c.name;
}

class AnAnswerOfAnotherUnit : public DeviceMapOtherUnit, public ::testing::WithParamInterface<OtherUnitAnswer> { };

// The first monitor's record keeps its own identity and gives the address up; the unit there is
// asked to claim it, and comes in under its own NAME, where what it says of itself goes.
TEST_P(AnAnswerOfAnotherUnit, IsNeverTakenIntoTheRecordOfTheDeviceAtItsAddress)
{
    const auto first = firstMonitorKnown();
    ASSERT_EQ(first->productInfo().modelSerialCode(), "3000000000");
    map.setChanged(false);
    switch (GetParam().answer) {
    case Answer::ProductOfAnotherSerial:
        productInfo("4711");
        break;
    case Answer::ProductOfAnotherModel:
        productInfo("3000000000", kMonitorProduct + 1);
        break;
    case Answer::HardwareOfAnotherSerial:
        map.setHardwareInfo(kFirstMonitor, hardwareReply(4711), 0);
        EXPECT_NE(first->hardwareInfoState(), ITEM_VALID);
        break;
    }
    EXPECT_EQ(first->productInfo().modelSerialCode(), "3000000000");
    EXPECT_EQ(first->productInfo().productCode(), kMonitorProduct);
    EXPECT_EQ(first->sourceAddress(), kNoSourceAddress);
    EXPECT_FALSE(present(first));
    EXPECT_EQ(map.findByAddress(kAddress), nullptr);
    EXPECT_TRUE(map.changed());
    EXPECT_TRUE(map.pendingRequests().contains(60928, kAddress));

    const auto second = claim(kSecondMonitor);
    settle();
    EXPECT_TRUE(map.pendingRequests().contains(126996, kAddress));
    productInfo("4711");
    EXPECT_EQ(second->productInfo().modelSerialCode(), "4711");
    EXPECT_EQ(map.findByAddress(kAddress), second);
    EXPECT_EQ(first->productInfo().modelSerialCode(), "3000000000");
}

INSTANTIATE_TEST_SUITE_P(Answers, AnAnswerOfAnotherUnit,
    ::testing::Values(OtherUnitAnswer { "product_information_of_another_serial", Answer::ProductOfAnotherSerial },
        OtherUnitAnswer { "product_information_of_another_product", Answer::ProductOfAnotherModel },
        OtherUnitAnswer { "hardware_information_of_another_serial", Answer::HardwareOfAnotherSerial }),
    [](const ::testing::TestParamInfo<OtherUnitAnswer>& info) { return std::string(info.param.name); });

// What the device says of itself, or an answer that names no unit, is the device's as before.
TEST_F(DeviceMapOtherUnit, TheDevicesOwnAnswersAreTaken)
{
    const auto first = firstMonitorKnown();
    productInfo("3000000000", kMonitorProduct, "1.000,1.200"); // updated firmware
    EXPECT_EQ(first->productInfo().softwareVersion(), "1.000,1.200");
    for (const std::uint32_t serial : { 3000000000u, 0u, 0xFFFFFFFFu }) {
        first->setHardwareInfoState(ITEM_REQUESTED);
        map.setHardwareInfo(kFirstMonitor, hardwareReply(serial), 0);
        EXPECT_EQ(first->hardwareInfoState(), ITEM_VALID) << serial;
    }
    EXPECT_EQ(map.findByAddress(kAddress), first);
    EXPECT_FALSE(map.pendingRequests().contains(60928, kAddress));
}

// The unit at the address claims the device's own NAME: it is the device, whatever it now says
// of itself, and its product information is asked for and taken.
TEST_F(DeviceMapOtherUnit, TheSameNameClaimedAgainIsTheDeviceWhateverItSaysOfItself)
{
    const auto first = firstMonitorKnown();
    productInfo("4711");
    ASSERT_EQ(first->sourceAddress(), kNoSourceAddress);
    EXPECT_EQ(claim(kFirstMonitor), first);
    settle();
    EXPECT_TRUE(map.pendingRequests().contains(126996, kAddress));
    productInfo("4711");
    EXPECT_EQ(first->productInfo().modelSerialCode(), "4711");
    EXPECT_EQ(map.findByAddress(kAddress), first);
    EXPECT_EQ(map.count(), 1u);
}

// Another NAME claims the address the first monitor held, and the product information that comes
// from the address then is the first monitor's (its answer on its way from the bus a lead left, or
// from a unit that lost the address): the other NAME's row does not take it, and takes its own
// when it comes. Under another NAME of the same unit (its instances changed) the row takes it.
TEST_F(DeviceMapOtherUnit, AnotherUnitsProductInformationIsNotTakenIntoARowThatClaimedItsAddress)
{
    const auto first = firstMonitorKnown();
    const auto second = claim(kSecondMonitor);
    ASSERT_EQ(map.findByAddress(kAddress), second);
    settle();
    productInfo("3000000000");
    EXPECT_EQ(second->productInfo().modelSerialCode(), "");
    EXPECT_NE(second->productInfoState(), ITEM_VALID);
    EXPECT_EQ(first->productInfo().modelSerialCode(), "3000000000");
    productInfo("4711");
    EXPECT_EQ(second->productInfo().modelSerialCode(), "4711");

    const std::uint64_t renamed = (kFirstMonitor & ~(0xFFull << 32)) | (std::uint64_t { 9 } << 32);
    const auto again = claim(renamed);
    ASSERT_EQ(map.findByAddress(kAddress), again);
    settle();
    productInfo("3000000000");
    EXPECT_EQ(again->productInfo().modelSerialCode(), "3000000000");
}

// The gateway on the port keeps its address and its identity, which its own answers gave.
TEST_F(DeviceMapOtherUnit, TheAttachedGatewayTakesNothingOfAnotherUnit)
{
    const std::uint64_t gatewayName = devtest::makeName(0x12345, 273, 0, 135, 25);
    NMEADeviceInfo gateway(NMEAname(gatewayName), 35, true, true, true);
    ProductInfoRecord record {};
    record.format = kProductInfoCompleteFormat;
    record.productCode = 1234;
    std::strcpy(record.modelSerialCode, "1234567");
    gateway.setProductInfo(record);
    map.add(gateway);
    map.setOwnAddress(35);
    productInfo("3000000000", 1234, "1.000", 35);
    const auto kept = map.findByName(gatewayName);
    EXPECT_EQ(kept->productInfo().modelSerialCode(), "1234567");
    EXPECT_EQ(kept->sourceAddress(), 35);
    EXPECT_EQ(map.findByAddress(35), kept);
}

} // namespace

} // namespace nmea_device_info_map_other_unit_test_cases
