/*
 * Checks how product information is taken from a bus message or a stored record, and the numbers
 * derived from its texts. Both routes fill the same fields, then read the software version as a
 * pair of version codes and the serial text as an integer. They also stamp the information with
 * the process tick, from which currentState() later tells whether it has aged. Some messages come
 * from a recorded bus log; the others are built with missing or cut fields to show what an
 * incomplete message still changes.
 */
#include "model/devices/NMEAProductInfo.h"

#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nmea_product_info_test_cases {

using QuorKitLib::NMEAProductInfo;
using QuorKitLib::ProductInfoRecord;

namespace {

// Starts zeroed, so the texts copied in are followed by NULs. Callers keep the record in a
// variable, because setFromRecord() may change it.
ProductInfoRecord record(const char* software, const char* serial = "123")
{
    ProductInfoRecord r {};
    r.format = 17;
    r.n2kVersion = 2100;
    r.productCode = 5555;
    r.certificationLevel = 1;
    r.loadEquivalency = 2;
    std::strcpy(r.modelId, "Test unit");
    std::strcpy(r.softwareVersion, software);
    std::strcpy(r.modelVersion, "Rev B");
    std::strcpy(r.modelSerialCode, serial);
    return r;
}

// The first Product Information message a source sent in the recorded power-up.
N2KMsg loggedProductInfo(std::uint8_t source)
{
    for (const n2klog::Message& m : n2klog::readLog(devtest::dataPath("logs/n2k/candumpSample1.txt")))
        if (m.pgn == 126996 && m.source == source)
            return devtest::message(m);
    // ADD_FAILURE lets a function with a return value report the problem. The empty message
    // returned afterwards makes the caller's setFromMessage() check fail too.
    ADD_FAILURE() << "no product information from " << int(source);
    return devtest::message(126996, source, {});
}

TEST(NMEAProductInfoTest, FreshInformationIsUnset)
{
    NMEAProductInfo info;
    EXPECT_EQ(info.currentState(), 0);
    // Unset numbers read as the not-available pattern 0xFFFF, while the numbers derived from texts
    // read 0.
    EXPECT_EQ(info.n2kVersion(), 0xFFFF);
    EXPECT_EQ(info.productCode(), 0xFFFF);
    EXPECT_EQ(info.certificationText(), "Not Available");
    EXPECT_EQ(info.firstVersionCode(), 0);
    EXPECT_EQ(info.firmwareVersionCode(), 0);
    EXPECT_EQ(info.serialNumber(), 0);
    EXPECT_EQ(info.format(), 0x7FFFFFFF);
}

// Expected values read by hand from the frames of sources 0x23 and 0x00 of the recorded bus.
TEST(NMEAProductInfoTest, RecordedMessagesGiveTheTextsTheFramesCarry)
{
    devtest::TickScope clock(1000);
    NMEAProductInfo sounder;
    ASSERT_TRUE(sounder.setFromMessage(loggedProductInfo(0x23)));
    EXPECT_EQ(sounder.format(), 17);
    EXPECT_EQ(sounder.n2kVersion(), 1300);
    EXPECT_EQ(sounder.productCode(), 14367);
    EXPECT_EQ(sounder.modelId(), "DST200"); // blank padding dropped
    EXPECT_EQ(sounder.softwareVersion(), "1.004,1.022"); // ends at the 0xFF filler
    EXPECT_EQ(sounder.modelVersion(), "44-127-1-03,HW9,OEM0");
    EXPECT_EQ(sounder.modelSerialCode(), "2482191");
    EXPECT_EQ(sounder.certificationLevel(), 1);
    EXPECT_EQ(sounder.certificationText(), "B");
    EXPECT_EQ(sounder.loadEquivalency(), 4);
    // A version number is multiplied by 1000: "1.004" becomes 1004 and "1.022" becomes 1022. The
    // second of the pair is the firmware version.
    EXPECT_EQ(sounder.firstVersionCode(), 1004);
    EXPECT_EQ(sounder.firmwareVersionCode(), 1022);
    EXPECT_EQ(sounder.serialNumber(), 2482191);
    EXPECT_EQ(sounder.currentState(), 5);

    NMEAProductInfo gps;
    ASSERT_TRUE(gps.setFromMessage(loggedProductInfo(0x00)));
    EXPECT_EQ(gps.n2kVersion(), 1210);
    EXPECT_EQ(gps.productCode(), 17032);
    EXPECT_EQ(gps.modelId(), "GPS17x-NMEA2000"); // ends at its NUL
    EXPECT_EQ(gps.softwareVersion(), "2.80");
    EXPECT_EQ(gps.modelVersion(), "1.00");
    EXPECT_EQ(gps.modelSerialCode(), "3618530034");
    EXPECT_EQ(gps.serialNumber(), 2147483647); // beyond int32: held at the top, as atoi does
    EXPECT_EQ(gps.firmwareVersionCode(), 0); // no version pair
    EXPECT_EQ(gps.loadEquivalency(), 3);
}

TEST(NMEAProductInfoTest, MissingLoadFieldStillTakesTextsAndTheirNumbers)
{
    NMEAProductInfo info;
    const N2KMsg m = devtest::message(
        126996, 9, devtest::productInfoPayload(2100, 77, "Model", "1.200,1.300", "V", "42", 2, 0xFF));
    // The return value reports completeness, not whether anything was stored: a load of 0xFF gives
    // false, yet the texts are taken and the information counts as current.
    EXPECT_FALSE(info.setFromMessage(m));
    EXPECT_EQ(info.modelId(), "Model");
    EXPECT_EQ(info.productCode(), 77);
    EXPECT_EQ(info.certificationText(), "Mandatory");
    EXPECT_EQ(info.loadEquivalency(), 0xFF);
    EXPECT_EQ(info.currentState(), 5);
    // The numbers follow the texts even though the message was incomplete.
    EXPECT_EQ(info.firstVersionCode(), 1200);
    EXPECT_EQ(info.firmwareVersionCode(), 1300);
    EXPECT_EQ(info.serialNumber(), 42);
}

TEST(NMEAProductInfoTest, ShortMessageOnlyFillsTheFieldsItHolds)
{
    NMEAProductInfo info;
    // Values loaded beforehand show which fields the short message leaves alone.
    ProductInfoRecord before = record("1.000,2.000", "77");
    info.setFromRecord(before);
    std::vector<std::uint8_t> payload = devtest::productInfoPayload(1300, 12, "Short", "9.000,9.000", "X", "99", 0, 1);
    // Bytes 0 to 35 hold version, code and the whole model ID. The remaining four, "9.00", are
    // part of the 32-byte software version, which is not taken because it is incomplete.
    payload.resize(40); // version, code, model ID and the start of the software version
    EXPECT_FALSE(info.setFromMessage(devtest::message(126996, 9, payload)));
    EXPECT_EQ(info.n2kVersion(), 1300);
    EXPECT_EQ(info.modelId(), "Short");
    EXPECT_EQ(info.softwareVersion(), "1.000,2.000");
    EXPECT_EQ(info.modelSerialCode(), "77");
    // The load of 2 is still that of the record, as the payload ends long before its last byte.
    EXPECT_EQ(info.loadEquivalency(), 2);
}

TEST(NMEAProductInfoTest, VersionCodesComeFromACommaPair)
{
    // A pair needs exactly one comma; without one, or with two, both codes are 0. The halves are
    // read separately, so "1.5,x.xxx" still gives 1500, but a number out of range, as in
    // "1e999,1.0", zeroes both. Blanks around the numbers are accepted.
    struct Case {
        const char* text;
        std::uint16_t first, second;
    } cases[] = {
        { "2.100,1.250", 2100, 1250 },
        { " 2.5 , 3.25 ", 2500, 3250 },
        { "1.000", 0, 0 },
        { "1,2,3", 0, 0 },
        { "1.5,x.xxx", 1500, 0 },
        { "abc,1.028", 0, 1028 },
        { "1e999,1.0", 0, 0 }, // beyond a double: no numbers, no exception
        { "", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NMEAProductInfo info;
        ProductInfoRecord r = record(c.text);
        info.setFromRecord(r);
        // The text itself is kept as given, including its outer blanks, whatever the numbers turn
        // out to be.
        EXPECT_EQ(info.softwareVersion(), c.text);
        EXPECT_EQ(info.firstVersionCode(), c.first);
        EXPECT_EQ(info.firmwareVersionCode(), c.second);
    }
}

TEST(NMEAProductInfoTest, RecordTextsStopAtFillerBytes)
{
    // The serial number is read as atoi does: leading blanks are skipped and reading stops at the
    // first character that is not a digit, so "  -15xyz" gives -15.
    ProductInfoRecord r = record("1.0,2.0", "  -15xyz");
    std::memset(r.modelId, 0xFF, 32);
    r.modelId[32] = 0;
    std::memset(r.modelVersion, 'A', sizeof r.modelVersion); // no terminator at all
    NMEAProductInfo info;
    info.setFromRecord(r);
    EXPECT_EQ(info.modelId(), "");
    EXPECT_EQ(static_cast<unsigned char>(r.modelId[0]), 0); // the filler is cut in the record too
    // The field is 33 bytes without a NUL here, so reading has to stop at its size.
    EXPECT_EQ(info.modelVersion(), std::string(33, 'A'));
    EXPECT_EQ(info.serialNumber(), -15);
    EXPECT_EQ(info.format(), 17);
    EXPECT_EQ(info.certificationLevel(), 1);
}

TEST(NMEAProductInfoTest, CurrentInformationAgesAfter30000Ticks)
{
    devtest::TickScope clock(50000);
    NMEAProductInfo info;
    ProductInfoRecord r = record("1.0,2.0");
    info.setFromRecord(r);
    clock.advance(20000);
    // The copy is made at tick 70000. Had it been stamped anew, it would still be current at
    // 80001, as would the assigned object.
    const NMEAProductInfo copy(info); // keeps the source's stamp
    NMEAProductInfo assigned;
    assigned = info;

    // The age is now exactly 30000 ticks, 80000 - 50000, which still counts as current; one tick
    // more does not.
    clock.set(80000);
    EXPECT_EQ(info.currentState(), 5);
    // Asking a further copy passes the stamp through a second copy as well.
    EXPECT_EQ(NMEAProductInfo(copy).currentState(), 5);
    clock.set(80001);
    EXPECT_EQ(info.currentState(), 4);
    EXPECT_EQ(NMEAProductInfo(copy).currentState(), 4);
    EXPECT_EQ(assigned.currentState(), 4);
    EXPECT_EQ(assigned.firmwareVersionCode(), 2000);
}

TEST(NMEAProductInfoTest, CertificationTexts)
{
    // 3 and 254 are the two ends of the undefined range; 255 is the not-available value of a
    // one-byte field.
    const std::pair<std::uint8_t, const char*> cases[] = {
        { 0, "A" },
        { 1, "B" },
        { 2, "Mandatory" },
        { 3, "Undefined" },
        { 254, "Undefined" },
        { 255, "Not Available" },
    };
    for (const auto& [level, text] : cases) {
        ProductInfoRecord r = record("1,2");
        r.certificationLevel = level;
        NMEAProductInfo info;
        info.setFromRecord(r);
        // The cast prints the level as a number; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(info.certificationText(), text) << int(level);
    }
}

} // namespace

} // namespace nmea_product_info_test_cases
