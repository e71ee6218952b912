/*
 * Checks how a message is split into fields and how a field turns its bits into value, raw and
 * unit texts. Most tests build a message from a PGN and payload bytes, then read fields back
 * through fieldAt(), which is indexed from 0, while number() counts from 1. Two helpers flatten
 * the field list for comparing layouts, and a third sets up a single field at a chosen offset. Bit
 * offsets count from the start of the payload, so the length of an earlier string or group moves
 * what follows it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/messages/N2KMsg.h"
#include "standards/tables/LibN2K.h"
#include "N2KTestMessages.h"

namespace n2_k_field_info_test_cases {

namespace {

using n2ktest::message;

// Plain copy of a field's position and name, so a test can index the list without going back to
// the message.
struct Seen {
    std::uint32_t number;
    std::uint32_t bitOffset;
    std::string name;
};

std::vector<Seen> fieldsOf(N2KMsg& m)
{
    std::vector<Seen> out;
    // The loop has to stop below fieldCount(), because fieldAt() gives a null pointer at the count
    // itself, as the PGN list test checks.
    for (unsigned i = 0; i < m.fieldCount(); ++i)
        out.push_back({ m.fieldAt(i)->number(), m.fieldAt(i)->bitOffset(), m.fieldAt(i)->name() });
    return out;
}

std::vector<std::string> namesOf(N2KMsg& m)
{
    std::vector<std::string> out;
    for (const Seen& s : fieldsOf(m))
        out.push_back(s.name);
    return out;
}

// A field placed by hand, for layouts a message decode does not produce.
N2KFieldInfo placed(const N2KMsg& m, std::uint32_t pgn, std::uint32_t fieldNumber, std::uint32_t bitOffset)
{
    // The row is looked up from the pgn argument, not from the message, so one PGN's definition
    // can be laid over another PGN's payload. Here fieldNumber is the zero-based row index.
    const LibN2KPGNField_s* row = LibN2K_findPGNField(LibN2K_findPGN(pgn), fieldNumber);
    N2KFieldInfo field(&m);
    // assign() takes the one-based number, hence the + 1. Without a row there is no dictionary
    // index to read, so the entry is null as well.
    field.assign(fieldNumber + 1, bitOffset, row, row != nullptr ? LibN2K_dd(row->ddIndex) : nullptr);
    return field;
}

// --- The field list ---------------------------------------------------------------------------

TEST(N2KFieldList, PgnListRepeatsOnePgnPerThreeBytes)
{
    // One leading byte, then three PGNs of 3 bytes: the fields start at bits 0, 8, 32 and 56, the
    // last being 8 + 2 * 24.
    N2KMsg m = message(126464, { 0, 0x00, 0xEE, 0x00, 0x00, 0xEA, 0x00, 0x14, 0xF0, 0x01 });
    const std::vector<Seen> fields = fieldsOf(m);
    ASSERT_EQ(fields.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(fields[i].number, i + 1);
    EXPECT_EQ(fields[3].bitOffset, 56u);
    EXPECT_EQ(m.fieldAt(1)->valueText(false), m.fieldAt(1)->valueText(false)); // texts are stable
    EXPECT_EQ(m.fieldAt(4), nullptr);
}

TEST(N2KFieldList, ACountedGroupRepeatsAsOftenAsItsCountSays)
{
    // GNSS Sats in View: SID, mode byte, the count, then 12 bytes per satellite.
    std::vector<std::uint8_t> head { 0x01, 0xFC };
    std::vector<std::uint8_t> payload = head;
    // The 12 bytes added next would fit one satellite, so only the zero count keeps the group out
    // of the list.
    payload.push_back(0); // no satellites
    payload.insert(payload.end(), 12, 0x11);
    N2KMsg none = message(129540, payload);
    EXPECT_EQ(namesOf(none), (std::vector<std::string> { "SID", "Range Residual Mode", "Reserved", "Sats in View" }));

    payload = head;
    payload.push_back(3);
    for (int satellite = 0; satellite < 3; ++satellite)
        payload.insert(payload.end(), 12, static_cast<std::uint8_t>(satellite));
    N2KMsg three = message(129540, payload);
    const std::vector<Seen> fields = fieldsOf(three);
    // Four head fields take 24 bits, and each satellite adds seven fields in 96 bits. The second
    // satellite therefore starts at index 4 + 7 = 11 and bit 120, and the last field of the third
    // has index 4 + 21 - 1 = 24.
    ASSERT_EQ(fields.size(), 4u + 3 * 7);
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].number, i + 1);
    EXPECT_EQ(fields[4].name, "PRN (Sat ID)");
    EXPECT_EQ(fields[11].name, "PRN (Sat ID)");
    EXPECT_EQ(fields[11].bitOffset, 24u + 96u);
    EXPECT_EQ(fields[24].name, "GNSS System");
}

TEST(N2KFieldList, AGroupWithoutCountRepeatsUntilThePayloadEndsAndStringsAdvanceByTheirLength)
{
    // Route/WP Information: 9 fixed bytes, the route name "ABC" (length byte 5 with the two
    // prefix bytes), a reserved byte, then one waypoint: id, name "WP", latitude, longitude.
    std::vector<std::uint8_t> p { 1, 0, 1, 0, 2, 0, 3, 0, 0xFF };
    const std::vector<std::uint8_t> route { 5, 1, 'A', 'B', 'C' };
    p.insert(p.end(), route.begin(), route.end());
    p.push_back(0xFF);
    const std::vector<std::uint8_t> waypoint { 7, 0, 4, 1, 'W', 'P', 0x80, 0x96, 0x98, 0x00, 0x80, 0x96, 0x98, 0x00 };
    p.insert(p.end(), waypoint.begin(), waypoint.end());
    N2KMsg m = message(129285, p);
    const std::vector<Seen> fields = fieldsOf(m);
    ASSERT_EQ(fields.size(), 13u); // the next waypoint would start at the end: not kept
    EXPECT_EQ(fields[7].name, "Route Name");
    EXPECT_EQ(m.fieldAt(7)->valueText(false), "ABC");
    // The route name starts after 9 * 8 = 72 bits and takes 5 * 8 = 40, which puts the reserved
    // byte at bit 112.
    EXPECT_EQ(fields[8].bitOffset, 72u + 40u);
    EXPECT_EQ(fields[9].name, "WPID");
    EXPECT_EQ(m.fieldAt(10)->valueText(false), "WP");
    // The waypoint name's length byte 4 also counts its two prefix bytes, so latitude follows 4 *
    // 8 = 32 bits later.
    EXPECT_EQ(fields[11].bitOffset, fields[10].bitOffset + 32u);
}

TEST(N2KFieldList, AStringOfLength0xFFAdvancesByItsDefinitionsWidth)
{
    // The route name's definition is variable, so it ends the list.
    std::vector<std::uint8_t> p { 1, 0, 1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 1, 'A', 'B' };
    N2KMsg m = message(129285, p);
    // Seven fixed fields and the name make 8. No reserved byte or waypoint is listed, although
    // three more bytes follow the length byte.
    EXPECT_EQ(m.fieldCount(), 8u);
}

TEST(N2KFieldList, RawDataBehindTheMakersHeaderTakesTheRest)
{
    N2KMsg m = message(126720, { 0x11, 0x99, 0x01, 0x02, 0x03 });
    ASSERT_EQ(m.fieldCount(), 4u);
    // The bytes 0x11 0x99 read as 0x9911 in little-endian order, and the low 11 bits of that are
    // 0x111 = 273.
    EXPECT_EQ(m.fieldAt(0)->valueText(false).find("(273)") != std::string::npos, true);
    // The three header fields fill two bytes, so the raw data starts at bit 16. It has a value
    // text, but its user text is empty.
    EXPECT_EQ(m.fieldAt(3)->bitOffset(), 16u);
    EXPECT_EQ(m.fieldAt(3)->valueText(false), "01 02 03");
    EXPECT_EQ(m.fieldAt(3)->valueText(true), "");
}

// --- Values, units, raw texts -----------------------------------------------------------------

TEST(N2KFieldText, RawTextOfAByteIsItsNumberOrInvalid)
{
    N2KMsg valid = message(130306, { 7, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    // Differs from the valid message only in the first byte: 0xFF reads as invalid, not as 255.
    N2KMsg unavailable = message(130306, { 0xFF, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    EXPECT_EQ(valid.fieldAt(0)->rawText(), "7");
    EXPECT_EQ(unavailable.fieldAt(0)->rawText(), "Invalid value");
}

TEST(N2KFieldText, BinaryDataAtOrBeyondTheEnd)
{
    N2KMsg m = message(126720, { 0x11, 0x99 });
    // The payload has 16 bits. A field starting exactly there counts as empty, while one starting
    // at bit 24 lies past the end and gets a different text.
    EXPECT_EQ(placed(m, 126720, 3, 16).valueText(false), "Empty data array");
    EXPECT_EQ(placed(m, 126720, 3, 24).valueText(false), "Data not available");
}

TEST(N2KFieldText, ByteIndexOfAnUnalignedFieldThrowsButItsTextsDoNot)
{
    N2KMsg m = message(126996, std::vector<std::uint8_t>(134, 'A'));
    // Bit 12 falls inside the second byte, so the field has no whole byte index.
    const N2KFieldInfo field = placed(m, 126996, 2, 12);
    // EXPECT_THROW checks only the type, so the inner catch compares the message and then
    // rethrows; without the rethrow the outer check would fail.
    EXPECT_THROW(
        {
            try {
                (void)field.byteIndex();
            } catch (const std::exception& error) {
                EXPECT_STREQ(error.what(), "N2KFieldInfo::Unaligned Byte Access");
                throw;
            }
        },
        std::exception);
    // valueText() does not let the exception out but shows its message as the field's text.
    EXPECT_EQ(field.valueText(false), "N2KFieldInfo::Unaligned Byte Access");
}

TEST(N2KFieldText, TextsAreBoundedByTheMessage)
{
    // Product Information cut short inside its first fixed text: the text shows what is there.
    std::vector<std::uint8_t> p { 0x10, 0x27, 0x01, 0x00, 'M', 'o', 'd' };
    N2KMsg cut = message(126996, p);
    // Two numbers take 4 bytes, which leaves 3 for the text. Later fields would start past the
    // end, so the count stops at 3.
    ASSERT_EQ(cut.fieldCount(), 3u);
    EXPECT_EQ(cut.fieldAt(2)->valueText(false), "Mod");
    // A length-prefixed string claiming more bytes than the message holds.
    std::vector<std::uint8_t> route { 1, 0, 1, 0, 2, 0, 3, 0, 0xFF, 40, 1, 'A', 'B' };
    // The length byte 40 stands where only 4 bytes are left, itself included. The text must not
    // pass for a complete "AB", and asking for the cell must not throw.
    N2KMsg claim = message(129285, route);
    EXPECT_NE(claim.fieldAt(7)->valueText(false), "AB");
    EXPECT_NO_THROW(claim.cellText(7, "Value"));
    // A number whose bytes run past the payload.
    N2KMsg shortWind = message(130306, { 0x01, 0x10 });
    // The second field needs bytes 1 and 2, but only byte 1 exists. It is still listed because it
    // starts inside the payload.
    ASSERT_EQ(shortWind.fieldCount(), 2u);
    EXPECT_EQ(shortWind.fieldAt(1)->valueText(false), "Data not available"); // cut short by the message
    // The same field read from a placed offset beyond the message.
    EXPECT_EQ(placed(shortWind, 126996, 2, 64).valueText(false), "Data not available");
}

TEST(N2KFieldText, UserUnitsOfDistancesDependOnTheDictionaryName)
{
    N2KMsg m = message(128275, std::vector<std::uint8_t>(14, 0));
    const LibN2KDD_s* voyage = LibN2K_dd(119);
    const LibN2KDD_s* plain = LibN2K_dd(115);
    // Both entries are dereferenced below, so the test has to stop here if one is missing.
    ASSERT_NE(voyage, nullptr);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(voyage->quantity, N2KQ_DISTANCE_M);
    ASSERT_EQ(plain->quantity, N2KQ_DISTANCE_M);
    // The same field object and row are used twice with different dictionary entries. Both entries
    // are distances in metres, so the quantity alone cannot decide the user unit.
    N2KFieldInfo field(&m);
    field.assign(1, 0, LibN2K_findPGNField(LibN2K_findPGN(128275), 0), voyage);
    EXPECT_EQ(field.unitsText(true), "NM");
    field.assign(1, 0, LibN2K_findPGNField(LibN2K_findPGN(128275), 0), plain);
    EXPECT_EQ(field.unitsText(true), "");
    EXPECT_EQ(field.unitsText(false), plain->unitName);
}

TEST(N2KFieldText, UserUnitsByQuantity)
{
    // Wind Data: speed (m/s) and angle (radians).
    N2KMsg m = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    EXPECT_EQ(m.fieldAt(1)->unitsText(true), "Knots");
    EXPECT_EQ(m.fieldAt(2)->unitsText(true), "Degree");
    EXPECT_EQ(m.fieldAt(0)->unitsText(true), "");
}

TEST(N2KFieldText, BitWidthPrefersTheDictionaryExceptForVariableRows)
{
    N2KMsg wind = message(130306, { 0x01, 0x10, 0x00, 0x20, 0x00, 0xFA, 0xFF, 0xFF });
    EXPECT_EQ(wind.fieldAt(1)->bitWidth(), 16u);
    // The five widths fill the 64-bit payload: 8 + 16 + 16 + 3 + 21.
    EXPECT_EQ(wind.fieldAt(4)->bitWidth(), 21u); // reserved: the row's width
    EXPECT_EQ(wind.fieldAt(3)->bitWidth(), LibN2K_dd(wind.fieldAt(3)->fieldRow()->ddIndex)->bitLength);
}

} // namespace

} // namespace n2_k_field_info_test_cases
