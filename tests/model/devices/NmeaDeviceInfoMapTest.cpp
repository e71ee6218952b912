/*
 * Drives the device table with composed bus messages, a hand-moved clock and fake requesters, and
 * reads back its records, item states and queued requests. An address claim creates or moves a
 * record; once the claim has settled, tick asks for product information, then configuration, then
 * hardware information, and the answers come in through onMessage or setHardwareInfo. The request
 * queue is first tested alone, with its duplicates, capacity and repeat timing. Tests that look at
 * discovery must advance the clock and call tick, because time alone changes nothing in the table.
 */
#include "model/devices/NmeaDeviceInfoMap.h"

#include "DeviceTestSupport.h"
#include "model/devices/DeviceServices.h"

#include <gtest/gtest.h>

#include <utility>

namespace nmea_device_info_map_test_cases {

using namespace QuorKitLib;

namespace {

// Stands in for the bus. sent and sentAt grow together, so the same index gives a request and the
// tick it went out at.
struct FakeSender : IIsoRequester {
    void request(std::uint32_t pgn, std::uint8_t destination) override
    {
        sent.emplace_back(pgn, destination);
        sentAt.push_back(tickCount());
    }
    std::vector<std::pair<std::uint32_t, std::uint8_t>> sent;
    std::vector<std::uint32_t> sentAt;
};

// Accepts the command with 0 but delivers no reply. A hardware request therefore stays in flight
// until the test itself calls setHardwareInfo.
struct FakeRequester : IHardwareInfoRequester {
    int requestHardwareInfo(std::uint64_t name, std::uint8_t address, NmeaDeviceInfoMap* map) override
    {
        asked.emplace_back(name, address);
        lastMap = map;
        return 0;
    }
    std::vector<std::pair<std::uint64_t, std::uint8_t>> asked;
    NmeaDeviceInfoMap* lastMap = nullptr;
};

// The manufacturer code decides who is asked for hardware information: 273 is, 229 is not.
const std::uint64_t kMakerName = devtest::makeName(4242, 273, 0, 130, 25);
const std::uint64_t kOtherName = devtest::makeName(77, 229, 0, 160, 80);

TEST(PendingRequestsTest, EntriesAreUniqueAndAtMostAHundred)
{
    PendingRequests pending;
    EXPECT_TRUE(pending.add(126996, 10));
    EXPECT_FALSE(pending.add(126996, 10));
    // 0x10A & 0xFF is 10, so this is the entry already queued.
    EXPECT_FALSE(pending.add(126996, 0x10A)) << "only the address byte counts";
    EXPECT_TRUE(pending.add(126998, 10));
    for (std::uint32_t a = 0; a < 98; ++a)
        EXPECT_TRUE(pending.add(60928, a));
    // The two entries for address 10 and the 98 claim requests fill the queue exactly. A further
    // entry is refused until one is removed.
    EXPECT_EQ(pending.size(), 100u);
    EXPECT_FALSE(pending.add(60928, 200));
    EXPECT_TRUE(pending.remove(126996, 10));
    EXPECT_FALSE(pending.remove(126996, 10));
    EXPECT_TRUE(pending.add(60928, 200));
}

TEST(PendingRequestsTest, OneRequestInFlightRepeatedEvery2000TicksFiveTimes)
{
    devtest::TickScope clock(1000);
    PendingRequests pending;
    FakeSender sender;
    pending.add(126996, 10);
    pending.add(126998, 11);

    pending.sendNext(sender);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0], std::make_pair(126996u, std::uint8_t(10)));
    clock.advance(150);
    pending.sendNext(sender);
    // The first request went out at tick 1000, and it is now 1200. The next entry has to wait
    // until more than 200 ticks have passed, which is tick 1201.
    clock.advance(50); // 200 ticks: still in flight
    pending.sendNext(sender);
    EXPECT_EQ(sender.sent.size(), 1u);
    clock.advance(1);
    pending.sendNext(sender);
    ASSERT_EQ(sender.sent.size(), 2u);
    EXPECT_EQ(sender.sent[1], std::make_pair(126998u, std::uint8_t(11)));
    pending.remove(126998, 11); // answered

    // The unanswered one goes again each time more than 2000 ticks have passed, five times in all.
    for (int step = 0; step < 200; ++step) {
        clock.advance(100);
        pending.sendNext(sender);
    }
    // One send of 126998 plus five of 126996 make six. The loop covers 20000 ticks, well beyond
    // what four repeats need, so a sixth attempt would show up here.
    ASSERT_EQ(sender.sent.size(), 6u);
    for (std::size_t i = 2; i < sender.sent.size(); ++i) {
        EXPECT_EQ(sender.sent[i].first, 126996u);
        // Index 1 is the other request, so the first repeat at index 2 is measured from index 0,
        // and later ones from their predecessor.
        EXPECT_GT(sender.sentAt[i] - sender.sentAt[i == 2 ? 0 : i - 1], 2000u);
    }
    ASSERT_EQ(pending.size(), 1u);
    // The counter stands at 6 after five sends; that value marks the entry as given up. It stays
    // in the queue and is not sent again.
    EXPECT_EQ(pending.entries().front().reserved, 6u) << "given up";
    EXPECT_FALSE(pending.add(126996, 10)) << "a given-up entry still blocks a duplicate";
}

// The member order matters: the clock is set before the map is built, and the requester the map
// points to is built before it and destroyed after it.
class DeviceMapTest : public ::testing::Test {
protected:
    DeviceMapTest()
        : clock(100000)
        , map(&requester)
    {
    }

    // Returns the table's own record, found by NAME. Tests keep the pointer to follow the device
    // after it moves or loses its address.
    std::shared_ptr<NMEADeviceInfo> claim(std::uint64_t name, std::uint8_t address)
    {
        map.onMessage(devtest::addressClaim(name, address));
        return map.findByName(name);
    }

    // The load is a count of 50 mA steps, as the load text test shows. Product code, model and
    // versions stay fixed, so answers differ just in load and serial code.
    void productInfo(std::uint8_t address, std::uint8_t load, const std::string& serial = "1")
    {
        map.onMessage(devtest::message(
            126996, address, devtest::productInfoPayload(2100, 5, "Model", "1.000,1.030", "V", serial, 1, load)));
    }

    devtest::TickScope clock;
    FakeRequester requester;
    NmeaDeviceInfoMap map;
};

TEST_F(DeviceMapTest, SameNameClaimingTwoAddressesIsOneDevice)
{
    // The first claim is left to settle so that the state 1 expected below can come from the move
    // alone: a new address has to settle again.
    claim(kOtherName, 10);
    clock.advance(300);
    map.tick();
    map.setChanged(false);
    const auto device = claim(kOtherName, 11);
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(device->sourceAddress(), 11);
    EXPECT_EQ(device->addressState(), 1);
    EXPECT_TRUE(map.changed());
    EXPECT_EQ(map.findByAddress(11), device);
    EXPECT_FALSE(map.findByAddress(10));
}

TEST_F(DeviceMapTest, NewNameAtAnAddressTakesItFromTheDeviceThere)
{
    const auto first = claim(kOtherName, 10);
    const auto second = claim(kMakerName, 10);
    EXPECT_EQ(map.findByAddress(10), second);
    // The displaced device stays in the table without an address, which is why its NAME can later
    // bring the same record back.
    EXPECT_EQ(first->sourceAddress(), kNoSourceAddress);
    EXPECT_EQ(first->addressState(), ITEM_NONE);
    clock.advance(300);
    map.tick();
    std::vector<std::shared_ptr<NMEADeviceInfo>> present;
    map.forEachPresent([&](const std::shared_ptr<NMEADeviceInfo>& d) { present.push_back(d); });
    EXPECT_EQ(present, std::vector<std::shared_ptr<NMEADeviceInfo>> { second });

    // The displaced device comes back elsewhere, still the same record.
    map.setChanged(false);
    EXPECT_EQ(claim(kOtherName, 11), first);
    EXPECT_TRUE(map.changed());
    EXPECT_EQ(first->sourceAddress(), 11);
    EXPECT_EQ(map.findByAddress(11), first);
    EXPECT_EQ(map.findByAddress(10), second);

    // A device that moves onto a held address takes it too.
    claim(kOtherName, 10);
    EXPECT_EQ(map.findByAddress(10), first);
    EXPECT_FALSE(map.findByAddress(11));
    EXPECT_EQ(second->sourceAddress(), kNoSourceAddress);
}

TEST_F(DeviceMapTest, AttachedGatewayKeepsItsAddress)
{
    // Added directly instead of by a claim. Unlike an ordinary device, it is not displaced: both
    // records then hold address 20 and the table counts two.
    NMEADeviceInfo gateway(NMEAname(kMakerName), 20, true, true, true);
    map.add(gateway);
    const auto stranger = claim(kOtherName, 20);
    EXPECT_EQ(map.findByName(kMakerName)->sourceAddress(), 20);
    EXPECT_EQ(stranger->sourceAddress(), 20);
    EXPECT_EQ(map.count(), 2u);
}

TEST_F(DeviceMapTest, ClaimFloodLeavesABoundedTableAndHonestTrafficFlows)
{
    const auto honest = claim(kOtherName, 10);
    // Claims with ever new NAMEs, from one address and from the null address.
    for (std::uint32_t i = 0; i < 30000; ++i)
        claim(devtest::makeName(100000 + i, 229, 0, 160, 80), i % 2 ? 42 : kNoSourceAddress);
    // The 2 stands for the devices holding addresses 10 and 42. Claims at 42 displace one another,
    // and the displaced join those from the null address in the limited set of devices without an
    // address.
    EXPECT_LE(map.count(), 2 + NmeaDeviceInfoMap::kAddresslessDevices);
    EXPECT_EQ(map.findByAddress(10), honest);
    EXPECT_TRUE(map.findByAddress(42));
    productInfo(10, 3, "555");
    EXPECT_EQ(honest->productInfo().modelSerialCode(), "555");

    // Addresses beyond the kept ones are forgotten; the latest are kept.
    EXPECT_FALSE(map.findByName(devtest::makeName(100000, 229, 0, 160, 80)));
    // 29998 is even, so this NAME claimed from the null address. It is the last such claim and
    // among the latest kept, while number 0 was dropped long before.
    EXPECT_TRUE(map.findByName(devtest::makeName(100000 + 29998, 229, 0, 160, 80)));
}

TEST_F(DeviceMapTest, DiscoveryAsksProductThenConfigurationThenHardware)
{
    const auto device = claim(kMakerName, 20);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->addressState(), 1);
    map.tick();
    EXPECT_FALSE(map.pendingRequests().contains(126996, 20)) << "not before the claim has settled";

    clock.advance(250);
    map.tick();
    // In these tests an item state is 1 while a claim settles or an answer is awaited, 5 once it
    // is valid, 3 after a refusal or failure, and 4 after invalidation.
    EXPECT_EQ(device->addressState(), 5);
    EXPECT_EQ(device->productInfoState(), 1);
    EXPECT_TRUE(map.pendingRequests().contains(126996, 20));

    productInfo(20, 2);
    EXPECT_FALSE(map.pendingRequests().contains(126996, 20)) << "answered";
    EXPECT_EQ(device->productInfoState(), 5);
    map.tick();
    EXPECT_EQ(device->configInfoState(), 1);
    EXPECT_TRUE(map.pendingRequests().contains(126998, 20));
    EXPECT_TRUE(requester.asked.empty());

    // Refused configuration still lets the hardware be asked for.
    map.onMessage(devtest::message(59392, 20, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x16, 0xF0, 0x01 }));
    // The last three bytes of the acknowledgement name the refused PGN, low byte first: 16 F0 01
    // is 0x1F016, which is 126998. The leading 1 makes it a negative one.
    EXPECT_EQ(device->configInfoState(), 3);
    map.tick();
    ASSERT_EQ(requester.asked.size(), 1u);
    EXPECT_EQ(requester.asked[0], std::make_pair(kMakerName, std::uint8_t(20)));
    EXPECT_EQ(requester.lastMap, &map);
    EXPECT_EQ(device->hardwareInfoState(), 1);
    map.tick();
    EXPECT_EQ(requester.asked.size(), 1u) << "not again while the first is in flight";

    HardwareInfoReply reply {};
    map.setHardwareInfo(kMakerName, reply, -5); // the command failed: asked again later
    EXPECT_EQ(device->hardwareInfoState(), 3);
    map.tick();
    // A failed command does not end discovery: the next tick asks again, without the clock having
    // moved.
    EXPECT_EQ(requester.asked.size(), 2u);

    reply.modelId = 48;
    reply.subModelId = 41;
    map.setChanged(false);
    map.setHardwareInfo(kMakerName, reply, 0);
    EXPECT_TRUE(map.changed());
    EXPECT_EQ(device->hardwareInfoState(), 5);
    EXPECT_EQ(device->hardwareInfo().platformId(), 4);
}

TEST_F(DeviceMapTest, OtherMakersAreNotAskedForHardwareAndMapsWithoutRequesterNeverAsk)
{
    // Receives the same traffic as map, so the missing requester is what makes the difference.
    NmeaDeviceInfoMap snapshot; // no requester
    for (NmeaDeviceInfoMap* m : { &map, &snapshot }) {
        m->onMessage(devtest::addressClaim(kOtherName, 30));
        m->onMessage(devtest::addressClaim(kMakerName, 31));
    }
    clock.advance(300);
    for (NmeaDeviceInfoMap* m : { &map, &snapshot }) {
        m->tick();
        for (std::uint8_t a : { 30, 31 }) {
            m->onMessage(devtest::message(126996, a, devtest::productInfoPayload(2100, 5, "M", "1,2", "V", "1", 1, 1)));
            m->onMessage(devtest::message(126998, a, { 2, 1, 2, 1, 2, 1 }));
        }
        // The configuration came in without having been asked for and is taken all the same, so
        // this tick goes straight on to the hardware for the device at 31.
        m->tick();
    }
    ASSERT_EQ(requester.asked.size(), 1u);
    EXPECT_EQ(requester.asked[0].first, kMakerName);
    EXPECT_EQ(snapshot.findByName(kMakerName)->hardwareInfoState(), 0);
}

TEST_F(DeviceMapTest, NegativeAcknowledgementMarksTheRefusedItem)
{
    const auto device = claim(kOtherName, 10);
    clock.advance(300);
    map.tick();
    ASSERT_EQ(device->productInfoState(), 1);
    map.onMessage(devtest::message(59392, 10, { 1, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0xF0, 0x01 }));
    // 14 F0 01 is 0x1F014, which is 126996, so the product information is marked and the
    // configuration stays untouched.
    EXPECT_EQ(device->productInfoState(), 3);
    // The refusal does not answer the queued request, so it is not queued twice.
    EXPECT_TRUE(map.pendingRequests().contains(126996, 10));
    const std::size_t queued = map.pendingRequests().size();
    map.tick();
    EXPECT_EQ(map.pendingRequests().size(), queued);
    EXPECT_EQ(device->productInfoState(), 3);

    // A positive acknowledgement refuses nothing.
    map.onMessage(devtest::message(59392, 10, { 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x16, 0xF0, 0x01 }));
    EXPECT_EQ(device->configInfoState(), 0);
}

TEST_F(DeviceMapTest, UnknownSendersAreAskedToClaimAndKnownOnesTouched)
{
    const auto device = claim(kOtherName, 10);
    map.setOwnAddress(3);
    // Moves the clock away from the tick of the claim, so that lastHeard can equal the current
    // tick only if the next message updated it.
    clock.advance(5000);
    map.onMessage(devtest::message(130306, 10, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(device->lastHeard(), tickCount());
    // No record holds the own address 3 either, so it is asked for a claim just like a stranger's
    // address.
    EXPECT_TRUE(map.pendingRequests().contains(60928, 3));
    map.onMessage(devtest::message(130306, 44, { 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_TRUE(map.pendingRequests().contains(60928, 44));
    // Product information of an unknown sender is dropped.
    productInfo(44, 1);
    EXPECT_EQ(map.count(), 1u);
    // A short claim holds no NAME.
    map.onMessage(devtest::message(60928, 45, { 1, 2, 3 }));
    EXPECT_EQ(map.count(), 1u);

    // No own address is set here, so this map has none to ask when the message arrives.
    NmeaDeviceInfoMap fresh;
    fresh.onMessage(devtest::message(130306, 10, { 1 }));
    EXPECT_FALSE(fresh.pendingRequests().contains(60928, 254)) << "the null address is never asked";
}

TEST_F(DeviceMapTest, FailedHardwareCommand)
{
    const std::uint64_t silent = devtest::makeName(9, 273, 0, 160, 50);
    const auto silentDevice = claim(silent, 40);
    const auto other = claim(kMakerName, 41);
    HardwareInfoReply empty {};
    // The reply is filled with 0xFFFF, so a model number put in by the table can be told from one
    // taken out of the reply.
    empty.modelId = 0xFFFF;
    empty.subModelId = 0xFFFF;
    empty.errorCode = -1;
    map.setHardwareInfo(silent, empty, -101);
    map.setHardwareInfo(kMakerName, empty, -101);
    map.setHardwareInfo(12345, empty, 0); // unknown NAME: nothing
    EXPECT_EQ(silentDevice->hardwareInfoState(), 3);
    // After a failed command this NAME gets model 24 and sub-model 2 from the table. The other
    // NAME has the same manufacturer but another function and class, and keeps the 0xFFFF of the
    // reply.
    EXPECT_EQ(silentDevice->hardwareInfo().modelId(), 24);
    EXPECT_EQ(silentDevice->hardwareInfo().subModelId(), 2);
    EXPECT_EQ(silentDevice->hardwareInfo().platformId(), 0);
    EXPECT_EQ(other->hardwareInfoState(), 3);
    EXPECT_EQ(other->hardwareInfo().modelId(), 0xFFFF);

    // A successful command whose reply carries a device error leaves the information missing.
    map.setHardwareInfo(kMakerName, empty, 0);
    // Both have to be good, the command result and the error code inside the reply. Here the
    // result is 0 but the reply says -1.
    EXPECT_EQ(other->hardwareInfoState(), 3);
}

TEST_F(DeviceMapTest, LoadTextCountsDevicesWhoseLoadIsKnown)
{
    EXPECT_EQ(map.loadText(), "0 mA Max. (from 0 devices) ");
    claim(kOtherName, 10);
    claim(kMakerName, 11);
    // Adding 1 changes the unique number from 4242 to 4243 and leaves the other fields alone,
    // which makes it a different device.
    claim(kMakerName + 1, 12);
    productInfo(10, 1);
    // Load 1 counts as 50 mA and load 2 as 100 mA, so the total below is 150. One device takes the
    // singular, and the trailing blank belongs to the text.
    EXPECT_EQ(map.loadText(), "50 mA Max. (from 1 device) ");
    productInfo(11, 2);
    EXPECT_EQ(map.loadText(), "150 mA Max. (from 2 devices) ") << "device 12 sent no product information";
}

TEST_F(DeviceMapTest, RemovingDevicesQueuesClaimRequests)
{
    // insert keeps this very object, so the test can compare pointers later, when the gateway is
    // the one record left.
    auto gateway = std::make_shared<NMEADeviceInfo>(NMEAname(5), 1, false, true, true);
    map.insert(gateway);
    map.insert(std::make_shared<NMEADeviceInfo>(NMEAname(5), 2, false, true, false));
    EXPECT_EQ(map.findByName(5), gateway) << "a NAME already held is not replaced";
    claim(kOtherName, 10);
    claim(kMakerName, 11);

    map.setChanged(false);
    map.removeDevice(kOtherName);
    EXPECT_TRUE(map.changed());
    EXPECT_EQ(map.pendingRequests().size(), 1u);
    // Removing a device queues a claim request to the address it held.
    EXPECT_TRUE(map.pendingRequests().contains(60928, 10));

    map.invalidateDevice(5);
    EXPECT_EQ(gateway->productInfoState(), 0) << "the attached gateway is not invalidated";
    map.invalidateDevice(kMakerName);
    EXPECT_EQ(map.find(kMakerName)->productInfoState(), 4);
    EXPECT_EQ(map.find(kMakerName)->configInfoState(), 4);

    EXPECT_TRUE(map.removeAllButLocal());
    EXPECT_EQ(map.count(), 1u);
    EXPECT_EQ(map.deviceAt(0), gateway);
    // The earlier request to address 10 is gone: the queue was emptied and then got one claim
    // request to the broadcast address 255.
    EXPECT_TRUE(map.pendingRequests().contains(60928, 255));
    EXPECT_EQ(map.pendingRequests().size(), 1u);
    // The queue refuses duplicates, so a second true depends on the broadcast request being
    // removed before it is added again.
    EXPECT_TRUE(map.removeAllButLocal()) << "the list was emptied first";

    // Unlike removeAllButLocal, this drops the attached gateway too and queues no request.
    map.clear();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.pendingRequests().size(), 0u);
    EXPECT_EQ(map.deviceAtIndex(0), nullptr);
}

TEST_F(DeviceMapTest, PresentAndKnownVisitorsAndSerialSearch)
{
    const auto a = claim(kOtherName, 10);
    const auto b = claim(kMakerName, 11);
    productInfo(10, 1, " 0042");
    productInfo(11, 1, "77");
    // Counted in the table but visited by neither function below, because 254 is the null address.
    NMEADeviceInfo unaddressed(NMEAname(3), 254, true, true, false);
    map.add(unaddressed);
    EXPECT_EQ(map.count(), 3u);

    std::vector<std::shared_ptr<NMEADeviceInfo>> present, known;
    map.forEachPresent([&](const std::shared_ptr<NMEADeviceInfo>& d) { present.push_back(d); });
    EXPECT_TRUE(present.empty()) << "claims not settled yet";
    clock.advance(300);
    map.tick();
    map.forEachPresent([&](const std::shared_ptr<NMEADeviceInfo>& d) { present.push_back(d); });
    map.forEachKnown([&](const std::shared_ptr<NMEADeviceInfo>& d) { known.push_back(d); });
    EXPECT_EQ(present.size(), 2u);
    EXPECT_EQ(known.size(), 2u);

    std::shared_ptr<NMEADeviceInfo> found;
    // Serial codes are compared as numbers: " 0042" has a leading blank and zeros and still
    // matches 42.
    findDeviceBySerial(42, map, found);
    EXPECT_EQ(found, a);
    findDeviceBySerial(77, map, found);
    EXPECT_EQ(found, b);
    // found still holds the device from the search before, so this also checks that a search
    // without a match resets it.
    findDeviceBySerial(5, map, found);
    EXPECT_FALSE(found);
}

TEST_F(DeviceMapTest, SerialSearchTakesTheWholeUnsigned32BitRange)
{
    const auto device = claim(kOtherName, 10);
    clock.advance(300);
    map.tick();
    // Digits are read up to the first other character, so "12AB" gives 12. The row for "-5" pairs
    // it with 2^32 - 5 = 4294967291, the value it would wrap to as an unsigned number, and expects
    // no match.
    struct Case {
        const char* text;
        std::uint32_t serial;
        bool found;
    } cases[] = {
        { "2147483648", 2147483648u, true },
        { "3000000000", 3000000000u, true },
        { "4294967295", 4294967295u, true },
        { "0", 0, true },
        { "12AB", 12, true },
        // 2^32 is no serial number 0, and no serial code is no serial number at all.
        { "4294967296", 0, false },
        { "", 0, false },
        { "-5", 4294967291u, false },
    };
    for (const Case& c : cases) {
        // Each serial code its own claim first: the unit that claims the NAME is the device's.
        claim(kOtherName, 10);
        productInfo(10, 1, c.text);
        std::shared_ptr<NMEADeviceInfo> found;
        findDeviceBySerial(c.serial, map, found);
        EXPECT_EQ(found, c.found ? device : nullptr) << '"' << c.text << "\" as " << c.serial;
    }
}

TEST_F(DeviceMapTest, EngineHoursOfAKnownDeviceOnly)
{
    const auto device = claim(kOtherName, 10);
    // 0xFF in every byte of a field means not available. Bytes 11 to 14 hold the engine hours, low
    // byte first, here 100, so this is the one parameter the device gains.
    std::vector<std::uint8_t> engine(26, 0xFF);
    engine[0] = 0;
    engine[11] = 100;
    engine[12] = engine[13] = engine[14] = 0;
    map.onMessage(devtest::message(127489, 10, engine));
    map.onMessage(devtest::message(127489, 99, engine));
    EXPECT_EQ(device->parameterCount(), 1u);
    EXPECT_FALSE(map.pendingRequests().contains(60928, 99)) << "engine data from strangers is dropped";
}

} // namespace

} // namespace nmea_device_info_map_test_cases
