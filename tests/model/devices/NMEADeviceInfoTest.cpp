/*
 * Follows a device on the bus through its life: a claimed address settles, goes quiet, is asked
 * for again, and is then reclaimed or lost. Time is advanced by hand through TickScope and tick()
 * moves the state on, putting address requests into a PendingRequests list; incoming claims and
 * touch() bring a device back. Other tests feed product, hardware, configuration and engine
 * messages to a device and check which values and states they change. The states are plain
 * numbers, so the sequence of calls in a test gives them their meaning.
 */
#include "model/devices/NMEADeviceInfo.h"

#include "DeviceTestSupport.h"
#include "model/devices/PendingRequests.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nmea_device_info_test_cases {

using namespace QuorKitLib;

namespace {

const std::uint64_t kDisplayName = 0xC0A0A0001CBEA005ULL; // Garmin display, unique 0x1EA005

NMEADeviceInfo busDevice(std::uint8_t address)
{
    return NMEADeviceInfo(NMEAname(kDisplayName), address, true, true, false);
}

// The length byte counts itself and the encoding byte, so "Port" is sent as 6, 1 and four
// characters. One length byte limits the text to 253 characters.
std::vector<std::uint8_t> textField(const std::string& text, std::uint8_t encoding = 1)
{
    std::vector<std::uint8_t> field { static_cast<std::uint8_t>(text.size() + 2), encoding };
    field.insert(field.end(), text.begin(), text.end());
    return field;
}

// Parts are joined as they are, which lets a case place a hand-made faulty field between good
// ones.
std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(NMEADeviceInfoTest, ConstructionSetsTheAddressStateByKind)
{
    devtest::TickScope clock(100);
    // Address 254 is the NMEA 2000 null address, held by a device without an address of its own.
    // Such a device starts in state 0 and does not take the address of a later claim, even one
    // with its own NAME.
    NMEADeviceInfo unaddressed(NMEAname(kDisplayName), 254, true, true, false);
    EXPECT_EQ(unaddressed.addressState(), 0);
    EXPECT_EQ(unaddressed.nameState(), 5);
    EXPECT_FALSE(unaddressed.onAddressClaim(40, NMEAname(kDisplayName)));
    EXPECT_EQ(unaddressed.sourceAddress(), 254);
    EXPECT_EQ(unaddressed.addressState(), 0);

    // With the same address, a bus device starts in state 1 and has to settle first, while the
    // device built with three false flags starts in state 5.
    EXPECT_EQ(busDevice(35).addressState(), 1);
    EXPECT_EQ(NMEADeviceInfo(NMEAname(kDisplayName), 35, false, false, false).addressState(), 5);

    NMEAname versioned(kDisplayName);
    // An edition already set on the name is dropped at construction and reads -1 until product
    // information supplies one.
    versioned.setN2kVersion(2100);
    EXPECT_EQ(NMEADeviceInfo(versioned, 35, true, true, false).name().n2kVersion(), -1);
}

TEST(NMEADeviceInfoTest, KeysNameTheNetworkOfTheDevice)
{
    // The suffix keeps devices with the same NAME on different networks apart. The last flag, also
    // set for the attached gateway further down, gives the bare number without a suffix.
    EXPECT_EQ(NMEADeviceInfo(NMEAname(1234), 3, true, true, false).key(), "1234,N2K");
    EXPECT_EQ(NMEADeviceInfo(NMEAname(1234), 3, false, true, false).key(), "1234,IPV4");
    EXPECT_EQ(NMEADeviceInfo(NMEAname(1234), 3, false, true, true).key(), "1234");
    // The NAME is printed as unsigned; with the top bit set, a signed conversion would give a
    // negative number.
    EXPECT_EQ(NMEADeviceInfo(NMEAname(~0ULL), 3, true, true, false).key(), "18446744073709551615,N2K");
}

TEST(NMEADeviceInfoTest, AddressSettlesGoesQuietIsReclaimedOrLost)
{
    devtest::TickScope clock(10000);
    PendingRequests pending;
    NMEADeviceInfo device = busDevice(35);

    // The wait before a claimed address counts as settled is 250 ticks, tested here from both
    // sides of the limit.
    clock.advance(249);
    EXPECT_FALSE(device.tick(pending)) << "249 ticks are not enough";
    clock.advance(1);
    EXPECT_TRUE(device.tick(pending));
    EXPECT_EQ(device.addressState(), 5);
    device.setProductInfoState(5);

    clock.advance(55000);
    // Going quiet changes the state from 5 to 6 and queues an address claim request for 35, yet
    // tick() answers false; it answered true when the address settled.
    EXPECT_FALSE(device.tick(pending));
    EXPECT_EQ(device.addressState(), 6);
    EXPECT_TRUE(pending.contains(60928, 35));

    // Answered from the same address: present again, nothing asked for again.
    EXPECT_FALSE(device.onAddressClaim(35, NMEAname(kDisplayName)));
    EXPECT_EQ(device.addressState(), 5);
    EXPECT_EQ(device.productInfoState(), 5);

    // The device is made quiet a second time, and this time the claim comes from another address.
    // It must settle again from state 1, and the information gathered under the old address drops
    // to state 4, the value NMEAProductInfo reports for aged information.
    clock.advance(55000);
    device.tick(pending);
    EXPECT_TRUE(device.onAddressClaim(36, NMEAname(kDisplayName)));
    EXPECT_EQ(device.addressState(), 1);
    EXPECT_EQ(device.sourceAddress(), 36);
    EXPECT_EQ(device.productInfoState(), 4);
    EXPECT_EQ(device.configInfoState(), 4);
    EXPECT_EQ(device.hardwareInfoState(), 4);
    EXPECT_EQ(device.productInfo().storedState(), 4);
}

TEST(NMEADeviceInfoTest, SilentDeviceIsLostUnlessItIsTheAttachedGateway)
{
    devtest::TickScope clock(10000);
    PendingRequests pending;
    NMEADeviceInfo device = busDevice(35);
    // The last flag marks the attached gateway, which must not be given up for silence.
    NMEADeviceInfo gateway(NMEAname(99), 12, false, true, true);
    clock.advance(300);
    device.tick(pending);
    clock.advance(55000);
    device.tick(pending);
    gateway.tick(pending);
    // After the request at 55000 ticks of silence, another 5000 without an answer make the device
    // lost, state 4. The gateway stays in state 6.
    clock.advance(5000);
    EXPECT_TRUE(device.tick(pending));
    EXPECT_FALSE(gateway.tick(pending));
    EXPECT_EQ(device.addressState(), 4);
    EXPECT_EQ(gateway.addressState(), 6);

    // touch() records that the device was heard; the following tick() takes it from lost straight
    // back to 5, without settling again.
    device.touch();
    EXPECT_TRUE(device.tick(pending));
    EXPECT_EQ(device.addressState(), 5);

    // A claim of a lost device starts it over.
    clock.advance(61000);
    device.tick(pending);
    device.tick(pending);
    ASSERT_EQ(device.addressState(), 4);
    EXPECT_TRUE(device.onAddressClaim(35, NMEAname(kDisplayName)));
    EXPECT_EQ(device.addressState(), 1);
}

TEST(NMEADeviceInfoTest, ClaimWithAnotherNameReplacesItAndItsEdition)
{
    NMEADeviceInfo device = busDevice(35);
    device.setProductInfo(*std::make_unique<N2KMsg>(
        devtest::message(126996, 35, devtest::productInfoPayload(2100, 1, "M", "1,2", "V", "5", 1, 1))));
    // The edition must be known first, otherwise the -1 below would prove nothing.
    ASSERT_EQ(device.name().n2kVersion(), 2100);
    // Same address but another NAME means another device, so the edition learned for the old one
    // must not carry over.
    EXPECT_TRUE(device.onAddressClaim(35, NMEAname(kDisplayName + 1)));
    EXPECT_EQ(device.nameValue(), kDisplayName + 1);
    EXPECT_EQ(device.name().n2kVersion(), -1);
}

TEST(NMEADeviceInfoTest, ProductInformationSetsEditionAndBootloaderHardware)
{
    devtest::TickScope clock(700);
    NMEADeviceInfo device(NMEAname(devtest::makeName(5, 273, 0, 130, 25)), 20, true, true, false);
    // No hardware reply has arrived yet, so the hardware model can be taken only from the model
    // version text: "ELT-BOOT-1 [1]" gives model 43 on platform 1.
    const N2KMsg inBootloader = devtest::message(
        126996, 20, devtest::productInfoPayload(2100, 9, "QTK", "1.000,1.030", "ELT-BOOT-1 [1]", "88", 1, 2));
    EXPECT_TRUE(device.setProductInfo(inBootloader));
    EXPECT_EQ(device.productInfoState(), 5);
    EXPECT_EQ(device.name().n2kVersion(), 2100);
    EXPECT_EQ(device.hardwareInfo().modelId(), 43);
    EXPECT_EQ(device.hardwareInfo().platformId(), 1);
    EXPECT_EQ(device.displayName(), "Quorvelin PC Gateway (SID 88)");
    EXPECT_EQ(device.modelAndSerial(), "QTK (SID 88)");

    // Once the hardware command answered, the model version text no longer names it.
    HardwareInfoReply reply {};
    // The zeroed reply has error code 0 and is therefore accepted. Its model 44 then outranks the
    // bracketed number in a later product message.
    reply.modelId = 44;
    reply.subModelId = 34;
    device.setHardwareInfo(reply);
    device.setProductInfo(devtest::message(
        126996, 20, devtest::productInfoPayload(2100, 9, "QTK", "1.000,1.030", "ELT-BOOT-1 [3]", "88", 1, 2)));
    EXPECT_EQ(device.hardwareInfo().modelId(), 44);

    // An incomplete message changes no state.
    NMEADeviceInfo other = busDevice(21);
    // Load 0xFF means not available and makes the message incomplete. The device state stays 0,
    // although NMEAProductInfo itself keeps the texts of such a message and reports state 5.
    EXPECT_FALSE(other.setProductInfo(
        devtest::message(126996, 21, devtest::productInfoPayload(2100, 9, "X", "1,2", "V", "1", 1, 0xFF))));
    EXPECT_EQ(other.productInfoState(), 0);
}

TEST(NMEADeviceInfoTest, HardwareReplyWithADeviceErrorChangesNothing)
{
    NMEADeviceInfo device = busDevice(20);
    HardwareInfoReply good {};
    good.modelId = 43;
    good.subModelId = 41;
    device.setHardwareInfo(good);
    ASSERT_EQ(device.hardwareInfoState(), 5);
    // The state is moved away from 5 so that a failed reply which wrongly set it would show.
    device.setHardwareInfoState(1);

    HardwareInfoReply failed {};
    // The ids of the failed reply are zero, so they would visibly overwrite 43 and 41 if the error
    // code were not checked first.
    failed.errorCode = -1234;
    failed.modelId = 0;
    failed.subModelId = 0;
    device.setHardwareInfo(failed);
    EXPECT_EQ(device.hardwareInfoState(), 1);
    EXPECT_EQ(device.hardwareInfo().modelId(), 43);
    EXPECT_EQ(device.hardwareInfo().subModelId(), 41);
    EXPECT_EQ(device.hardwareInfo().platformId(), 1);
}

TEST(NMEADeviceInfoTest, ConfigurationTextsWalkTheirLengthsWithinTheMessage)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> payload;
        bool taken;
        std::array<std::string, 3> texts;
    };
    // Texts the walk does not reach keep their old value, while a text in the other encoding is
    // stored empty and the walk goes on behind it. A length below 2 cannot cover its own two
    // header bytes, and the length 40 claims more than the four bytes present; both end the walk
    // but keep the texts already read.
    const Case cases[] = {
        { "three texts", concat({ textField("Engine room"), textField("Port"), textField("Maker") }), true,
            { "Engine room", "Port", "Maker" } },
        { "unicode text stored empty, next read after it",
            concat({ textField("AB", 0), textField("Second"), textField("") }), true, { "", "Second", "" } },
        { "trailing blanks and 0xFF filler dropped",
            concat({ textField("Helm  "), textField("X\xff\xff"), textField("Y") }), true, { "Helm", "X", "Y" } },
        { "length byte below 2 ends the walk", concat({ textField("One"), { 0, 1 }, textField("Three") }), true,
            { "One", "old 2", "old 3" } },
        { "text running past the data ends the walk", concat({ textField("One"), { 40, 1, 'a', 'b' } }), true,
            { "One", "old 2", "old 3" } },
        { "only a length byte", { 5 }, false, { "old 1", "old 2", "old 3" } },
        { "empty message", {}, false, { "old 1", "old 2", "old 3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        devtest::TickScope clock(4000);
        NMEADeviceInfo device = busDevice(35);
        ConfigInfoRecord old {};
        // Distinct old texts tell a field that was left alone from one that was cleared.
        std::strcpy(old.installation1, "old 1");
        std::strcpy(old.installation2, "old 2");
        std::strcpy(old.manufacturerInfo, "old 3");
        device.setConfigurationInfo(old);
        EXPECT_EQ(device.configInfoState(), 0) << "a record sets no state";

        EXPECT_EQ(device.setConfigurationInfo(devtest::message(126998, 35, c.payload)), c.taken);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(device.configText(i), c.texts[i]) << i;
        // Even a message without a usable text sets state 5, so the state says that an answer
        // arrived and the return value says whether it held anything.
        EXPECT_EQ(device.configInfoState(), 5);
    }
    NMEADeviceInfo device = busDevice(35);
    // A message with another PGN is refused before it touches the state, unlike an empty message
    // with the right one.
    EXPECT_FALSE(device.setConfigurationInfo(devtest::message(126996, 35, textField("x"))));
    EXPECT_EQ(device.configInfoState(), 0);
    // The texts have indexes 0 to 2; an index past them gives an empty text.
    EXPECT_EQ(device.configText(3), "");
}

std::vector<std::uint8_t> engineDynamic(std::uint8_t instance, std::uint32_t seconds, std::size_t length = 26)
{
    // Bytes not set below stay 0xFF. The seconds sit at offsets 11 to 14, low byte first: 3725 is
    // 0x0E8D, sent as 8D 0E 00 00. The loop also stops at length, so a payload may end inside the
    // field.
    std::vector<std::uint8_t> data(length, 0xFF);
    data[0] = instance;
    for (int i = 0; i < 4 && 11u + i < length; ++i)
        data[11 + i] = static_cast<std::uint8_t>(seconds >> (8 * i));
    return data;
}

TEST(NMEADeviceInfoTest, EngineHoursMakeOneParameterPerInstance)
{
    NMEADeviceInfo device = busDevice(35);
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(0, 3725)));
    // 0xFFFFFFFE is the largest value still taken as a time; 0xFFFFFFFF means not available and is
    // ignored below.
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(1, 0xFFFFFFFE)));
    ASSERT_EQ(device.parameterCount(), 2u);
    EXPECT_TRUE(device.parametersChanged());

    std::vector<std::string> labels, values;
    for (std::size_t i = 0; i < 2; ++i)
        device.withParameter(i, [&](DeviceParameter& p) {
            labels.push_back(p.label());
            values.push_back(p.value());
            // The parameter id is the unique number, the low 21 bits of the NAME.
            EXPECT_EQ(p.id(), 0x1EA005);
        });
    EXPECT_EQ(labels, (std::vector<std::string> { "Total Engine 0 Time", "Total Engine 1 Time" }));
    EXPECT_EQ(values, (std::vector<std::string> { "3725", "4294967294" }));

    // The flag stays set until it is cleared here, so the checks that follow see just the effect
    // of the later messages.
    device.setParametersChanged(false);
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(0, 3725)));
    EXPECT_FALSE(device.parametersChanged()) << "same value";
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(0, 0xFFFFFFFF)));
    // With 14 bytes the last byte of the seconds is cut off, so instance 2 gets no parameter. The
    // 15 bytes used below are just enough.
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(2, 100, 14))); // too short for the hours
    EXPECT_FALSE(device.parametersChanged());
    EXPECT_EQ(device.parameterCount(), 2u);
    device.updateEngineHours(devtest::message(127489, 35, engineDynamic(0, 3726, 15)));
    EXPECT_TRUE(device.parametersChanged());
    EXPECT_FALSE(device.withParameter(2, [](DeviceParameter&) {}));
}

TEST(NMEADeviceInfoTest, CompleteAndKnownFollowTheStates)
{
    NMEADeviceInfo device = busDevice(35);
    EXPECT_FALSE(device.isComplete());
    EXPECT_FALSE(device.isKnown());
    device.setSourceAddress(36, false);
    // Product information in state 4 is enough for a device to be known; complete asks for state
    // 5.
    device.setProductInfoState(4);
    EXPECT_TRUE(device.isKnown());
    EXPECT_FALSE(device.isComplete());
    device.setProductInfoState(5);
    EXPECT_TRUE(device.isComplete());

    // A copy carries the states with it, not merely the identity.
    const NMEADeviceInfo copy(device);
    EXPECT_EQ(copy.key(), device.key());
    EXPECT_TRUE(copy.isComplete());
}

} // namespace

} // namespace nmea_device_info_test_cases
