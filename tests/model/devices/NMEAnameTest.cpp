/*
 * Checks how the 64-bit NAME of an ISO Address Claim is decoded: the numeric fields, the byte
 * order of a claim frame, the texts looked up for the codes, the maker rule, and what a copy
 * carries along. A NAME goes in as an integer, a received message or eight raw bytes, and the
 * accessors are then compared with values worked out beforehand. Where a test needs particular
 * fields, devtest::makeName composes the NAME.
 */
#include "model/devices/NMEAname.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace nme_aname_test_cases {

using QuorKitLib::NMEAname;

namespace {

// Rows are filled by position and the seven ints share one type, so two swapped values still
// compile and show up as a failed expectation. The instance is one 8-bit value: 0x15 in the third
// row is 2 * 8 + 5 = 21.
struct NameCase {
    const char* what;
    std::uint64_t name;
    int unique, manufacturer, instance, function, deviceClass, system, industry;
    bool arbitrary;
};

// Expected fields worked out by hand from the ISO Address Claim bit positions.
const NameCase kNameCases[] = {
    { "all zero", 0, 0, 0, 0, 0, 0, 0, 0, false },
    { "all ones are values, not 'not available'", ~0ULL, 0x1FFFFF, 2047, 255, 255, 127, 15, 7, true },
    { "instance lower 5, upper 2", 0x0000001500000000ULL, 0, 0, 21, 0, 0, 0, 0, false },
    { "reserved bit 48 alone sets nothing", 1ULL << 48, 0, 0, 0, 0, 0, 0, 0, false },
    { "unique number ends at bit 20", 0x1FFFFFULL, 0x1FFFFF, 0, 0, 0, 0, 0, 0, false },
    { "manufacturer is bits 21-31", 0x7FFULL << 21, 0, 2047, 0, 0, 0, 0, 0, false },
    { "class is bits 49-55", 0x7FULL << 49, 0, 0, 0, 0, 127, 0, 0, false },
    { "system instance is bits 56-59", 0xFULL << 56, 0, 0, 0, 0, 0, 15, 0, false },
    { "industry group is bits 60-62", 0x7ULL << 60, 0, 0, 0, 0, 0, 0, 7, false },
    // Real claims of the recorded bus power-up: 05 a0 be 1c 00 a0 a0 c0 and 9f b9 e3 10 00 82 78 c0.
    { "display claim of the sample log", 0xC0A0A0001CBEA005ULL, 0x1EA005, 229, 0, 160, 80, 0, 4, true },
    { "depth sounder claim of the sample log", 0xC078820010E3B99FULL, 0x03B99F, 135, 0, 130, 60, 0, 4, true },
};

TEST(NMEAnameTest, DecodesEveryFieldAtItsBitPosition)
{
    for (const NameCase& c : kNameCases) {
        SCOPED_TRACE(c.what);
        const NMEAname name(c.name);
        EXPECT_TRUE(name.isDecoded());
        EXPECT_EQ(name.name(), c.name);
        EXPECT_EQ(name.uniqueNumber(), c.unique);
        EXPECT_EQ(name.manufacturerCode(), c.manufacturer);
        EXPECT_EQ(name.deviceInstance(), c.instance);
        EXPECT_EQ(name.deviceFunction(), c.function);
        EXPECT_EQ(name.deviceClass(), c.deviceClass);
        EXPECT_EQ(name.systemInstance(), c.system);
        EXPECT_EQ(name.industryGroup(), c.industry);
        EXPECT_EQ(name.arbitraryAddressCapable(), c.arbitrary);
    }
}

TEST(NMEAnameTest, FrameBytesAreReadLittleEndian)
{
    const N2KMsg claim = devtest::message(60928, 1, { 0x05, 0xa0, 0xbe, 0x1c, 0x00, 0xa0, 0xa0, 0xc0 });
    const NMEAname fromFrame(static_cast<const N2KMsg_s&>(claim));
    EXPECT_EQ(fromFrame.name(), 0xC0A0A0001CBEA005ULL);

    NMEAname set;
    const std::uint8_t bytes[8] = { 0x9f, 0xb9, 0xe3, 0x10, 0x00, 0x82, 0x78, 0xc0 };
    set.setName(bytes);
    // The manufacturer code straddles bytes 2 and 3: 0xe3 >> 5 gives 7 and 0x10 << 3 gives 128,
    // together 135. The class skips reserved bit 48, so 0x78 >> 1 gives 60.
    EXPECT_EQ(set.manufacturerCode(), 135);
    EXPECT_EQ(set.deviceClass(), 60);
}

TEST(NMEAnameTest, NamesComeFromTheStandardTables)
{
    const NMEAname display(0xC0A0A0001CBEA005ULL);
    EXPECT_EQ(display.manufacturerName(), "Garmin");
    EXPECT_EQ(display.industryGroupName(), "Marine");
    EXPECT_EQ(display.deviceClassName(), "Instrumentation/general systems");
    EXPECT_EQ(display.deviceFunctionName(), "General Purpose Displays");

    // A code without a table entry yields a fallback text, not an empty string.
    EXPECT_EQ(NMEAname(0).manufacturerName(), "Unknown NMEA 2000 Manufacturer ID");
    EXPECT_EQ(NMEAname(devtest::makeName(1, 273, 0, 130, 25)).manufacturerName(), "Quorvelin");
}

TEST(NMEAnameTest, MakerDevicesAreTheMakersCodeOrThePcGateway)
{
    // Manufacturer 273 counts whatever the function and class are, while 135 counts with function
    // 130 and class 25 together.
    struct Case {
        std::uint32_t manufacturer, function, deviceClass;
        bool maker;
    } cases[] = {
        { 273, 0, 0, true },
        { 273, 130, 25, true },
        { 135, 130, 25, true },
        { 135, 131, 25, false },
        { 135, 130, 60, false },
        { 229, 130, 25, false },
    };
    for (const Case& c : cases) {
        // Manufacturer and function form the trace number, so 273 with 130 shows as 273130. The
        // class is not in it.
        SCOPED_TRACE(c.manufacturer * 1000 + c.function);
        EXPECT_EQ(
            NMEAname(devtest::makeName(7, c.manufacturer, 0, c.function, c.deviceClass)).isMakerDevice(), c.maker);
    }
}

TEST(NMEAnameTest, AssignTakesTheEditionButSetNameKeepsIt)
{
    NMEAname name(42);
    name.setN2kVersion(2100);
    const std::uint8_t bytes[8] = { 1, 0, 0, 0, 0, 0, 0, 0 };
    name.setName(bytes);
    EXPECT_EQ(name.n2kVersion(), 2100);
    EXPECT_EQ(name.uniqueNumber(), 1);

    // An edition of -1 means none was set, and assign copies that over the 2100 as well.
    name.assign(NMEAname(5));
    EXPECT_EQ(name.n2kVersion(), -1);
    EXPECT_EQ(name.uniqueNumber(), 5);

    NMEAname versioned(9);
    versioned.setN2kVersion(1300);
    const NMEAname copy(versioned);
    EXPECT_EQ(copy.n2kVersion(), 1300);
}

} // namespace

} // namespace nme_aname_test_cases
