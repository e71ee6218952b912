// Discovery over recorded traffic of real buses: the device map must list what the frames
// carry. Expected values were read off the frames by hand.

#include "model/devices/NmeaDeviceInfoMap.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace recorded_bus_discovery_test_cases {

using namespace QuorKitLib;

namespace {

struct NullSender : IIsoRequester {
    void request(std::uint32_t pgn, std::uint8_t destination) override { sent.emplace_back(pgn, destination); }
    std::vector<std::pair<std::uint32_t, std::uint8_t>> sent;
};

// Feeds every message as the runtime would: one tick of time per message, the map ticked and
// its requests sent every 100 messages.
void replay(
    NmeaDeviceInfoMap& map, const std::vector<n2klog::Message>& messages, devtest::TickScope& clock, NullSender& sender)
{
    std::size_t count = 0;
    for (const n2klog::Message& logged : messages) {
        clock.advance(1);
        map.onMessage(devtest::message(logged));
        if (++count % 100 == 0) {
            map.tick();
            map.sendPendingRequests(sender);
        }
    }
    clock.advance(300);
    map.tick();
}

struct ExpectedDevice {
    std::uint8_t address;
    std::uint64_t name;
    int unique, manufacturer, function, deviceClass;
    const char* manufacturerName;
    const char* className;
    const char* functionName;
    bool hasProductInfo;
    int n2kVersion, productCode;
    const char* modelId;
    const char* software;
    const char* modelVersion;
    const char* serial;
    int load;
};

TEST(RecordedBusDiscoveryTest, PowerUpLogListsEveryClaimingDevice)
{
    const std::vector<n2klog::Message> messages = n2klog::readLog(devtest::dataPath("logs/n2k/candumpSample1.txt"));
    ASSERT_GT(messages.size(), 1000u);

    devtest::TickScope clock(1000);
    NmeaDeviceInfoMap map;
    NullSender sender;
    replay(map, messages, clock, sender);

    const ExpectedDevice expected[] = {
        // claim f2 62 aa 1c 00 91 78 c0; product information frames of source 0x00
        { 0x00, 0xC07891001CAA62F2ULL, 0x0A62F2, 229, 145, 60, "Garmin", "Navigation", "Ownship Position (GNSS)", true,
            1210, 17032, "GPS17x-NMEA2000", "2.80", "1.00", "3618530034", 3 },
        // claim 05 a0 be 1c 00 a0 a0 c0; this display never sends its product information
        { 0x01, 0xC0A0A0001CBEA005ULL, 0x1EA005, 229, 160, 80, "Garmin", "Instrumentation/general systems",
            "General Purpose Displays", false, -1, 0xFFFF, "", "", "", "", 0xFF },
        // claim 9f b9 e3 10 00 82 78 c0; product information frames of source 0x23
        { 0x23, 0xC078820010E3B99FULL, 0x03B99F, 135, 130, 60, "Airmar", "Navigation", "Bottom Depth", true, 1300,
            14367, "DST200", "1.004,1.022", "44-127-1-03,HW9,OEM0", "2482191", 4 },
    };
    ASSERT_EQ(map.count(), std::size(expected));
    for (const ExpectedDevice& e : expected) {
        SCOPED_TRACE(static_cast<int>(e.address));
        const std::shared_ptr<NMEADeviceInfo> device = map.findByAddress(e.address);
        ASSERT_TRUE(device);
        const NMEAname name = device->name();
        EXPECT_EQ(name.name(), e.name);
        EXPECT_EQ(device->key(), std::to_string(e.name) + ",N2K");
        EXPECT_EQ(name.uniqueNumber(), e.unique);
        EXPECT_EQ(name.manufacturerCode(), e.manufacturer);
        EXPECT_EQ(name.deviceFunction(), e.function);
        EXPECT_EQ(name.deviceClass(), e.deviceClass);
        EXPECT_EQ(name.industryGroupName(), "Marine");
        EXPECT_EQ(name.manufacturerName(), e.manufacturerName);
        EXPECT_EQ(name.deviceClassName(), e.className);
        EXPECT_EQ(name.deviceFunctionName(), e.functionName);
        EXPECT_EQ(device->addressState(), 5);
        EXPECT_EQ(device->isComplete(), e.hasProductInfo);
        EXPECT_EQ(name.n2kVersion(), e.n2kVersion);

        const NMEAProductInfo info = device->productInfo();
        EXPECT_EQ(device->productInfoState() == 5, e.hasProductInfo);
        EXPECT_EQ(info.productCode(), e.productCode);
        EXPECT_EQ(info.modelId(), e.modelId);
        EXPECT_EQ(info.softwareVersion(), e.software);
        EXPECT_EQ(info.modelVersion(), e.modelVersion);
        EXPECT_EQ(info.modelSerialCode(), e.serial);
        EXPECT_EQ(info.loadEquivalency(), e.load);
    }
    EXPECT_EQ(map.loadText(), "350 mA Max. (from 2 devices) ");
    // The display was asked for its product information.
    EXPECT_NE(
        std::find(sender.sent.begin(), sender.sent.end(), std::make_pair(126996u, std::uint8_t(1))), sender.sent.end());
}

TEST(RecordedBusDiscoveryTest, SilentClaimersAreAskedToClaimThenIdentified)
{
    const std::vector<n2klog::Message> messages = n2klog::readLog(devtest::dataPath("logs/n2k/susteranna2020.raw"));
    std::set<std::uint8_t> sources;
    for (const n2klog::Message& m : messages)
        sources.insert(m.source);
    // The reader drops the capture's two empty lines, which are all that source 255 sent.
    ASSERT_EQ(sources.size(), 37u);
    ASSERT_EQ(sources.count(255), 0u);

    devtest::TickScope clock(1000);
    NmeaDeviceInfoMap map;
    for (const n2klog::Message& m : messages)
        map.onMessage(devtest::message(m));
    map.onMessage(devtest::message(65301, 255, {}));
    sources.insert(255);
    // This capture holds no address claim: nobody is listed, and every sender of ordinary
    // traffic is asked to claim. Sources 2 and 14 sent only acknowledgements, which ask nothing.
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.pendingRequests().size(), 36u);
    for (std::uint8_t source : sources)
        EXPECT_EQ(map.pendingRequests().contains(60928, source), source != 2 && source != 14) << int(source);

    // Once each sender has claimed (with a NAME made up from its address), the same traffic
    // identifies every device that sent its product information.
    sources.erase(255);
    for (std::uint8_t source : sources)
        map.onMessage(devtest::addressClaim(devtest::makeName(source, 2000, 0, 130, 60), source));
    EXPECT_EQ(map.count(), 37u);
    ASSERT_EQ(map.pendingRequests().size(), 1u) << "every claim answered its request";
    EXPECT_TRUE(map.pendingRequests().contains(60928, 255));
    for (const n2klog::Message& m : messages)
        map.onMessage(devtest::message(m));
    std::size_t identified = 0;
    for (std::size_t i = 0; i < map.count(); ++i)
        identified += map.deviceAt(i)->productInfoState() == 5;
    EXPECT_EQ(identified, 10u);

    // 126996 from source 35: 35 08 5b 44 55 44 53 54 38 30 30 ff...
    const NMEAProductInfo sounder = map.findByAddress(35)->productInfo();
    EXPECT_EQ(sounder.n2kVersion(), 2101);
    EXPECT_EQ(sounder.productCode(), 17499);
    EXPECT_EQ(sounder.modelId(), "UDST800");
    EXPECT_EQ(sounder.softwareVersion(), "5.001,5.110,5.000,5.012");
    EXPECT_EQ(sounder.firmwareVersionCode(), 0) << "more than one comma";
    EXPECT_EQ(sounder.modelVersion(), "44-218-1-01,HW0:14,OEM0");
    EXPECT_EQ(sounder.modelSerialCode(), "A0004036");
    EXPECT_EQ(sounder.serialNumber(), 0);
    EXPECT_EQ(sounder.certificationLevel(), 0xFF);
    EXPECT_EQ(sounder.loadEquivalency(), 8);
    EXPECT_EQ(map.findByAddress(35)->name().n2kVersion(), 2101);
}

} // namespace

} // namespace recorded_bus_discovery_test_cases
