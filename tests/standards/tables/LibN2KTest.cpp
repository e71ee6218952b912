/*
 * Checks the NMEA 2000 tables (PGNs, their fields, the data dictionary, enumerations and
 * registries), the lookups over them, and the states that age with the tick counter. The tables
 * refer to one another by index, so the integrity tests walk them whole: one row too many shifts
 * what the rows behind it point at. The range test also parses the range and resolution texts of
 * the dictionary and compares them with what the bits of each field can hold. The ageing tests
 * share the global tick counter and set it themselves before each step.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <set>
#include <string>

#include "common/ticks/TickCounter.h"
#include "standards/tables/AgedState.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KLibrary.h"
#include "standards/tables/LibN2KTables.h"

namespace lib_n2_k_test_cases {

namespace {

std::uint32_t rowOf(std::uint32_t pgn)
{
    return LibN2K_findPGNIndex(pgn);
}

std::uint32_t ownRow(std::uint32_t pgn)
{
    // Searches row by row, without the lookup under test, so that a wrong lookup cannot confirm
    // itself.
    for (std::uint32_t i = 0; i < LibN2K_pgnCount(); ++i)
        if (kN2KPGNs[i].pgn == pgn)
            return i;
    // A fatal assertion would need a function that returns void, so the failure is recorded and an
    // index is returned that no row has.
    ADD_FAILURE() << "no row of its own for PGN " << pgn;
    return 0xFFFFFFFF;
}

// --- PGN lookup -------------------------------------------------------------------------------

struct LookupCase {
    std::uint32_t pgn;
    std::uint32_t answeredBy; // PGN of the row expected (0, 1 for the catch-alls)
};

TEST(LibN2KPGNLookup, AnswersEachPGNWithItsRowRangeRowOrCatchAll)
{
    // In the PDU1 ranges the low byte is a destination address, so 59392 + 255 still belongs to
    // 59392. Numbers without a row of their own go to row 0 (single frame) or row 1 (fast packet),
    // and the border can run between neighbours: 129050 is answered by 1 and 129051 by 0.
    const LookupCase cases[] = {
        { 0, 0 },
        { 1, 1 },
        { 5, 1 },
        { 59391, 1 }, // below the ISO PGNs
        { 59392, 59392 },
        { 59392 + 255, 59392 }, // PDU1 destinations
        { 59904 + 37, 59904 },
        { 60928 + 255, 60928 },
        { 61440, 61440 },
        { 65239, 61440 },
        { 65001, 61440 }, // the J1939 block
        { 65240, 65240 },
        { 61184, 61184 },
        { 61439, 61184 },
        { 65280, 65280 },
        { 65535, 65280 }, // proprietary
        { 126720, 126720 },
        { 126975, 126720 },
        { 130816, 130816 },
        { 131071, 130816 },
        { 127003, 0 },
        { 127000, 1 },
        { 128010, 0 },
        { 130570, 130570 }, // unknown and known
        { 130050, 1 },
        { 130587, 0 },
        { 128794, 0 },
        { 129024 + 26, 1 },
        { 129024 + 27, 0 },
        { 127250, 127250 },
        { 129029, 129029 },
        { 126996, 126996 },
    };
    for (const LookupCase& c : cases) {
        // The catch-alls stand at rows 0 and 1, so their PGN is their index at the same time.
        const std::uint32_t expected = c.answeredBy <= 1 ? c.answeredBy : ownRow(c.answeredBy);
        EXPECT_EQ(rowOf(c.pgn), expected) << "PGN " << c.pgn;
    }
}

TEST(LibN2KPGNLookup, EveryRowOfItsOwnIsFoundByItsNumber)
{
    for (std::uint32_t i = 0; i < LibN2K_pgnCount(); ++i) {
        if (i == 2)
            continue; // reachable only by index
        EXPECT_EQ(LibN2K_findPGNIndex(kN2KPGNs[i].pgn), i) << "PGN " << kN2KPGNs[i].pgn;
    }
}

TEST(LibN2KPGNLookup, TellingRowsKeepTheirPlaceNameAndClass)
{
    struct Row {
        std::uint32_t index;
        std::uint32_t pgn;
        const char* name;
        std::uint8_t rangeClass;
    };
    // These rows are named by position as well as by number. Inserting a row in front of them
    // changes the index, which the row also stores itself.
    const Row rows[] = {
        { 0, 0, "Unknown Single-Frame PGN", 0 },
        { 1, 1, "Unknown Fast-Packet PGN", 0 },
        { 2, 2, "J1939 'Catch All Control'", 3 },
        { 3, 59392, "ISO Acknowledgment", 1 },
        { 8, 61184, "Manu. Proprietary Single-Frame addressed", 1 },
        { 9, 61440, "J1939 'Catch All Data'", 2 },
        { 11, 65280, "Manu. Proprietary Single-Frame non-addressed", 1 },
        { LibN2K_pgnCount() - 1, 130816, "Manu. Proprietary Fast-Packet non-addressed", 1 },
    };
    for (const Row& r : rows) {
        const LibN2KPGN_s* row = LibN2K_pgnAt(r.index);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->pgn, r.pgn);
        EXPECT_STREQ(row->name, r.name);
        EXPECT_EQ(LibN2K_pgnRangeClass(*row), r.rangeClass) << r.name;
        EXPECT_EQ(row->row, r.index);
    }
    EXPECT_EQ(kN2KPGNs[3].fieldCount, 4);
    EXPECT_EQ(LibN2K_pgnAt(LibN2K_pgnCount() - 1)->length, 255u);
    EXPECT_EQ(LibN2K_findPGN(126996)->length, 134u);
    // The plain accessor gives null past the end, while the library object falls back to row 0.
    EXPECT_EQ(LibN2K_pgnAt(LibN2K_pgnCount()), nullptr);
}

// The device's table is what a configuration database holds: the builders' exclusion lists
// name its rows, so a row that slips changes which PGNs a product leaves out.
TEST(LibN2KDevicePGNTable, DocumentedRowsHoldTheirPGNsInTableOrder)
{
    // Each pair is a row of the device table and the PGN it must hold.
    const std::pair<std::uint32_t, std::uint32_t> documented[] = {
        { 0, 0 }, { 2, 2 }, { 3, 59392 }, { 9, 61440 }, { 11, 65280 }, { 21, 126992 }, { 26, 127237 },
        { 30, 127252 }, { 31, 127257 }, { 32, 127258 }, { 34, 127489 }, { 35, 127493 }, { 37, 127497 },
        { 38, 127498 }, { 44, 127505 }, { 47, 127508 }, { 62, 128259 }, { 96, 129792 }, { 100, 129796 },
        { 103, 129799 }, { 104, 129800 }, { 120, 130054 }, { 134, 130306 }, { 138, 130313 },
        { 140, 130315 }, { 142, 130320 }, { 146, 130324 }, { 156, 130577 }, { 157, 130578 },
        { 164, 130816 },
    };
    ASSERT_EQ(LibN2K_devicePGNCount(), 165u);
    for (const auto& [deviceRow, pgn] : documented) {
        const LibN2KPGN_s* row = LibN2K_devicePGNAt(deviceRow);
        ASSERT_NE(row, nullptr) << deviceRow;
        EXPECT_EQ(row->pgn, pgn) << "device row " << deviceRow;
    }
    // The device table is a selection from the full one in the same order. Strictly rising rows
    // also mean that no PGN appears twice.
    for (std::uint32_t d = 1; d < LibN2K_devicePGNCount(); ++d)
        EXPECT_LT(LibN2K_devicePGNAt(d - 1)->row, LibN2K_devicePGNAt(d)->row) << d;
    EXPECT_EQ(LibN2K_devicePGNAt(LibN2K_devicePGNCount()), nullptr);

    // Both kinds of row: a PGN the device knows and one only this program decodes.
    std::set<std::uint32_t> devicePGNs;
    for (std::uint32_t d = 0; d < LibN2K_devicePGNCount(); ++d)
        devicePGNs.insert(LibN2K_devicePGNAt(d)->pgn);
    // 130570 is in both tables; 130586 is missing from the device's and still found in the full
    // one.
    EXPECT_EQ(devicePGNs.count(130570), 1u);
    EXPECT_EQ(devicePGNs.count(130586), 0u);
    EXPECT_EQ(LibN2K_findPGN(130586)->pgn, 130586u);
}

TEST(LibN2KPGNLookup, DefaultPeriodsAreThoseTheConfiguratorsRelyOn)
{
    const std::pair<std::uint32_t, std::uint32_t> periods[] = {
        { 127488, 100 },
        { 127489, 500 },
        { 127493, 100 },
        { 127497, 1000 },
        { 127498, 65535 },
        { 127505, 2500 },
        { 127508, 1500 },
        { 130310, 500 },
        { 130312, 2000 },
        { 130316, 65535 },
        { 130576, 200 },
        { 127250, 100 },
        { 130577, 1000 },
        { 129044, 10000 },
        { 59904, 65535 },
    };
    // A PGN row holds an index into the list of periods and not the period itself, so both steps
    // are checked together.
    for (const auto& [pgn, period] : periods)
        EXPECT_EQ(LibN2K_transmitPeriod(LibN2K_pgnPeriodIndex(*LibN2K_findPGN(pgn))), period) << pgn;
}

TEST(LibN2KLibraryObject, AnswersThroughTheTable)
{
    const StandardsLib::ILibN2K& lib = StandardsLib::LibN2K_instance();
    EXPECT_EQ(lib.libraryName(), "Quorvelin NMEA 2000 Library");
    EXPECT_EQ(lib.pgnCount(), LibN2K_pgnCount());
    // The object gives row 0 for an unknown number and for an index past the end, so these callers
    // receive a row where the plain index function would return null.
    EXPECT_EQ(lib.pgnByNumber(127003), &kN2KPGNs[0]);
    EXPECT_EQ(lib.pgnByNumber(127250)->pgn, 127250u);
    EXPECT_EQ(lib.pgnByIndex(lib.pgnCount()), &kN2KPGNs[0]);
    EXPECT_EQ(lib.pgnByIndex(1000), &kN2KPGNs[0]);
    EXPECT_EQ(lib.pgnByIndex(3)->pgn, 59392u);
}

// --- Table integrity --------------------------------------------------------------------------

TEST(LibN2KTableIntegrity, PGNRowsAreSortedAndOwnTheirFieldRowsInOrder)
{
    // Running total of the field rows used so far. If the first PGN has n fields, the second must
    // start at n, so gaps and overlaps in the field table both show up.
    std::uint32_t expectedFirst = 0;
    for (std::uint32_t i = 0; i < LibN2K_pgnCount(); ++i) {
        const LibN2KPGN_s& row = kN2KPGNs[i];
        if (i > 0) {
            EXPECT_LT(kN2KPGNs[i - 1].pgn, row.pgn);
        }
        EXPECT_EQ(row.firstFieldIndex, expectedFirst) << row.pgn;
        // The start is stored twice, as an index and as a pointer, and both must name the same
        // row.
        EXPECT_EQ(row.firstField, &kN2KPGNFields[row.firstFieldIndex]);
        EXPECT_GE(row.fieldCount, 1) << row.pgn;
        EXPECT_GE(LibN2K_pgnPriority(row), 2);
        EXPECT_LE(LibN2K_pgnPriority(row), 7);
        // There are 20 transmit rates, so an index of 20 or more would leave the list.
        EXPECT_LT(LibN2K_pgnPeriodIndex(row), 20);
        for (std::uint32_t k = 0; k < row.fieldCount; ++k) {
            const LibN2KPGNField_s& f = row.firstField[k];
            EXPECT_EQ(f.pgn, row.pgn);
            // Field numbers start again at 0 for each PGN and equal the position, so a field
            // number can serve as an offset from firstField.
            EXPECT_EQ(f.fieldNumber, k) << row.pgn;
            EXPECT_EQ(f.number, f.fieldNumber);
            EXPECT_NE(LibN2K_dd(f.ddIndex), nullptr) << row.pgn << " field " << k;
            // 0xFF means that no field holds a count; otherwise the count has to come from a field
            // of the same PGN.
            if (f.repeatCountField != 0xFF) {
                EXPECT_NE(LibN2K_findPGNField(&row, f.repeatCountField), nullptr);
            }
        }
        expectedFirst += row.fieldCount;
    }
    // The group function layouts other than the Request (the PGN's own row) follow.
    EXPECT_EQ(LibN2K_groupFunction(0)->firstField, LibN2K_findPGN(126208)->firstField);
    // These layouts all carry PGN 126208, so the lookup by number cannot tell them apart and the
    // function code selects the row.
    for (std::uint32_t code = 1; code < N2KTableSize::GROUP_FUNCTIONS; ++code) {
        const LibN2KPGN_s& row = *LibN2K_groupFunction(code);
        EXPECT_EQ(row.pgn, 126208u);
        EXPECT_EQ(row.firstFieldIndex, expectedFirst) << code;
        for (std::uint32_t k = 0; k < row.fieldCount; ++k)
            EXPECT_EQ(row.firstField[k].fieldNumber, k) << code;
        expectedFirst += row.fieldCount;
    }
    EXPECT_EQ(LibN2K_groupFunction(N2KTableSize::GROUP_FUNCTIONS), nullptr);
    // The total must come out at the size of the table, otherwise some field rows would belong to
    // no PGN.
    EXPECT_EQ(expectedFirst, N2KTableSize::PGN_FIELDS);
}

TEST(LibN2KTableIntegrity, FieldsAgreeWithTheirDictionaryRows)
{
    for (const LibN2KPGNField_s& f : kN2KPGNFields) {
        const LibN2KDD_s& dd = *LibN2K_dd(f.ddIndex);
        if (f.typedByField) {
            // A field whose format is given by another field has no width of its own, so there is
            // nothing to compare with the dictionary.
            EXPECT_EQ(f.bitLength, 0) << f.pgn;
            continue;
        }
        // Decoders read a field with its dictionary row's bit length: they must agree where
        // the row is not one of the variable-width ones.
        if (dd.bitLength != 65535 && dd.dataType != N2KDT_CHAR8) {
            EXPECT_EQ(dd.bitLength, f.bitLength) << f.pgn << " " << f.name;
        }
        // Whole-byte integers are read byte-wise, so they must start on a byte.
        if (dd.dataType >= 9 && f.bitOffset != 0xFFFF) {
            EXPECT_EQ(f.bitOffset % 8, 0) << f.pgn << " " << f.name;
        }
    }
}

TEST(LibN2KTableIntegrity, DictionaryNumbersRunWithTheRows)
{
    for (std::uint32_t row = 0; row < N2KTableSize::DATA_DICTIONARY; ++row) {
        const LibN2KDD_s& dd = kN2KDataDictionary[row];
        EXPECT_EQ(dd.row, row);
        // The number 116 is not in use: row 115 has number 115 and row 116 has number 117. From
        // there on, row and number must not be mixed up; LibN2K_dd takes the row, while the
        // enumerations are sorted by number.
        EXPECT_EQ(dd.ddNumber, row <= 115 ? row : row + 1) << dd.name;
        EXPECT_NE(LibN2K_dataType(dd.dataType), nullptr);
    }
    struct Named {
        std::uint32_t row;
        const char* name;
    };
    const Named named[] = { { 0, "Undefined" }, { 1, "Reserved field" }, { 12, "DSC Address or Geographic Area" },
        { 15, "DSC Symbol String" }, { 56, "Sequence ID" }, { 141, "Binary Bit Field" },
        { 170, "Device Function (ISO Function)" }, { 171, "NMEA Manufacturer Code" }, { 307, "AIS Spare Field" },
        { 310, "Temperature, extended range and precision" } };
    for (const Named& n : named)
        EXPECT_STREQ(LibN2K_dd(n.row)->name, n.name);
    // Signed 32 bits at 10^-7 degree reach to about 214.7 degrees, more than a latitude needs.
    const LibN2KDD_s& latitude = *LibN2K_dd(22);
    EXPECT_STREQ(latitude.name, "Latitude, WGS-84");
    EXPECT_EQ(latitude.multiplier, 1);
    EXPECT_EQ(latitude.decimalExponent, -7);
    EXPECT_EQ(latitude.dataType, 12u);
    EXPECT_EQ(latitude.bitLength, 32u);
    EXPECT_STREQ(latitude.unitName, "Degree");
    EXPECT_STREQ(latitude.unitPlural, "Degrees");
    EXPECT_STREQ(latitude.unitSymbol, "Deg");
    EXPECT_EQ(latitude.quantity, N2KQ_ANGLE_DEGREES);
    EXPECT_EQ(latitude.formatCode, 23u);
    const LibN2KDD_s& extended = *LibN2K_dd(310);
    EXPECT_EQ(extended.dataType, 16u);
    EXPECT_EQ(extended.bitLength, 24u);
    EXPECT_EQ(extended.decimalExponent, -3);
    EXPECT_EQ(extended.quantity, N2KQ_TEMPERATURE_K);
    EXPECT_EQ(extended.formatCode, 105u);
    EXPECT_EQ(LibN2K_dd(N2KTableSize::DATA_DICTIONARY), nullptr);
    EXPECT_EQ(LibN2K_dataType(20), nullptr);
    EXPECT_EQ(LibN2K_dataType(12)->typeClass, N2KCLASS_SIGNED);
}

// --- Stated ranges ----------------------------------------------------------------------------

// The digits of a number as the dictionary's range and resolution texts write them ("65,532",
// "~4.295", ".004", "2Pi", "Pi"); moves text past them. False when there are none.
bool readMantissa(const char*& text, double& number)
{
    // Works on a copy, so that the caller's position is unchanged if no number is found.
    const char* p = text;
    while (*p == ' ' || *p == '~')
        ++p;
    std::string digits;
    // Digits, commas and points are collected by hand and not left to strtod, which would stop at
    // the comma of "65,532" and would swallow the exponent of "4E8" that readPowerOfTen has to
    // see.
    for (; std::isdigit(static_cast<unsigned char>(*p)) || *p == ',' || *p == '.'; ++p) {
        if (*p != ',')
            digits += *p;
    }
    const bool pi = std::strncmp(p, "Pi", 2) == 0;
    if (digits.empty() && !pi)
        return false;
    // A bare "Pi" has no digits and counts as 1 x Pi, while "2Pi" gives 2 x Pi.
    number = digits.empty() ? 1.0 : std::strtod(digits.c_str(), nullptr);
    if (pi) {
        number *= std::numbers::pi;
        p += 2;
    }
    text = p;
    return true;
}

// A power of ten after a number: "x10E+10", " x 10E-1", "x10-2", "e+07", "E8"; 1 when none.
double readPowerOfTen(const char*& text)
{
    const char* p = text;
    while (*p == ' ')
        ++p;
    // After the x, blanks are allowed and the E is optional: "x10E+10", " x 10E-1" and "x10-2" end
    // in the same strtol call, with +10, -1 and -2.
    if (*p == 'x') {
        ++p;
        while (*p == ' ')
            ++p;
        // An x without 10 behind it is no power; the factor is 1 and the position stays in front
        // of it.
        if (std::strncmp(p, "10", 2) != 0)
            return 1.0;
        p += 2;
        if (*p == 'E')
            ++p;
    } else if (*text == 'e' || *text == 'E') {
        // The short form has to follow the number directly, without a blank, so a unit or word
        // that begins with e after a space is not taken for an exponent.
        p = text + 1;
    } else {
        return 1.0;
    }
    char* end = nullptr;
    const long exponent = std::strtol(p, &end, 10);
    // An e without digits behind it is ordinary text: nothing is consumed.
    if (end == p)
        return 1.0;
    text = end;
    return std::pow(10.0, static_cast<double>(exponent));
}

bool readStatedNumber(const char*& text, double& number)
{
    if (!readMantissa(text, number))
        return false;
    // The factor is 1 when no power follows, so plain numbers take the same path.
    number *= readPowerOfTen(text);
    return true;
}

// "1x10E-2 m", "1/4 RPM", "1/32 x 10E-3", "0.002", "1 bit".
bool readStatedResolution(const char* text, double& resolution)
{
    if (!readMantissa(text, resolution))
        return false;
    double denominator = 1.0;
    // "1/32 x 10E-3" is read as 1, then 32, then 10^-3, which gives 0.00003125. Without a slash
    // the denominator stays 1.
    if (*text == '/') {
        ++text;
        if (!readMantissa(text, denominator))
            return false;
    }
    resolution = resolution / denominator * readPowerOfTen(text);
    // Zero is refused because the caller divides by the resolution.
    return resolution > 0;
}

// "+/- 90 deg", "0 to 655.32 m", "0-16,383 RPM", "1 - 1.5", "-131.072% to" (whose upper end
// is cut off: high is then left as it is).
bool readStatedRange(const char* text, double& low, double& high)
{
    while (*text == ' ')
        ++text;
    // A symmetric range states one number: "+/- 90 deg" gives -90 and 90.
    if (std::strncmp(text, "+/-", 3) == 0) {
        text += 3;
        if (!readStatedNumber(text, high))
            return false;
        low = -high;
        return true;
    }
    // The mantissa reader knows no minus sign, so the sign of the lower end is taken off here and
    // put back after the number is read.
    const bool negative = *text == '-';
    if (negative)
        ++text;
    if (!readStatedNumber(text, low))
        return false;
    if (negative)
        low = -low;
    // Blanks and a percent sign may stand between the lower end and the separator, as in
    // "-131.072% to". Any other text there means that the range is not readable.
    while (*text == ' ' || *text == '%')
        ++text;
    if (std::strncmp(text, "to", 2) == 0)
        text += 2;
    else if (*text == '-')
        ++text;
    else
        return false;
    // The result is ignored on purpose: when the upper end is cut off, high keeps what the caller
    // put in.
    readStatedNumber(text, high);
    return true;
}

TEST(LibN2KTableIntegrity, EveryStatedRangeIsReachedByItsField)
{
    // The range and resolution that a field's dictionary row states, against the codes its
    // bits hold (signed or not) and the offset its values start at: a stated range beyond the
    // codes reads every value of the field wrongly (a Peukert exponent of 0.05 where the
    // codes mean 1.05). Rows whose texts are no numbers ("Variable", "Floats") are not
    // looked at. An AC line voltage is stated as "+/- 655.32 V" but is an unsigned count: only
    // its upper end can be reached, which is right.
    const std::set<std::string> expected = { "127503 Voltage", "127504 Voltage" };
    std::set<std::string> unreached;
    std::string report;
    unsigned checked = 0;
    for (const LibN2KPGNField_s& f : kN2KPGNFields) {
        const LibN2KDD_s* dd = LibN2K_dd(f.ddIndex);
        // Leaves out rows that have no plain integer format or whose width is not between 1 and 64
        // bits.
        if (dd == nullptr || dd->dataType < N2KDT_BITS || dd->dataType > N2KDT_UINT64 || dd->bitLength == 0
            || dd->bitLength > 64)
            continue;
        double resolution = 0;
        double low = 0;
        // Not a number stands for an upper end that was not stated; the comparison below then
        // looks at the lower end alone.
        double high = std::nan("");
        if (!readStatedResolution(dd->resolution, resolution) || !readStatedRange(dd->range, low, high))
            continue;
        ++checked;
        const bool isSigned = LibN2K_ddClass(dd) == N2KCLASS_SIGNED;
        // For 16 bits this is 65536 unsigned and 32768 signed, so the codes run from 0 to 65535 or
        // from -32768 to 32767.
        const double codes = std::ldexp(1.0, static_cast<int>(dd->bitLength) - (isSigned ? 1 : 0));
        // The offset is counted in codes and not in units, so it is added before the resolution
        // comes in.
        const double offset = LibN2K_ddOffset(dd);
        const double lowest = (isSigned ? -codes : 0.0) + offset;
        const double highest = codes - 1 + offset;
        // Stated ranges are rounded ("~4.295x10E+10" for 2^32 - 1 tens): a thousandth of the
        // codes, and one code, is allowed.
        const double slack = (highest - lowest) / 1000 + 1;
        const bool lowReached = low / resolution >= lowest - slack;
        const bool highReached = std::isnan(high) || high / resolution <= highest + slack;
        if (lowReached && highReached)
            continue;
        const std::string field = std::to_string(f.pgn) + " " + f.name;
        // Being a set, it keeps one entry for fields of a PGN that share a name, and compares with
        // the expected names regardless of table order.
        unreached.insert(field);
        report += field + ": stated \"" + dd->range + "\" at \"" + dd->resolution + "\", its codes give "
            + std::to_string(lowest * resolution) + " to " + std::to_string(highest * resolution) + "\n";
    }
    EXPECT_EQ(unreached, expected) << report;
    // Rows that cannot be parsed are skipped silently, so a parser that no longer understands the
    // texts would let the test pass with nothing checked. The lower bound on the number of fields
    // prevents that.
    EXPECT_GE(checked, 700u);
}

TEST(LibN2KTableIntegrity, EnumerationsAreSortedAndFindable)
{
    EXPECT_STREQ(kN2KEnums[0].symbol, "DD000_NoModifier");
    EXPECT_EQ(kN2KEnums[0].value, 255);
    for (std::uint32_t i = 1; i < N2KTableSize::DD_ENUMS; ++i) {
        const LibN2KEnum_s& a = kN2KEnums[i - 1];
        const LibN2KEnum_s& b = kN2KEnums[i];
        // Strictly ascending by dictionary number and then by value, so a pair of the two occurs
        // once at most.
        EXPECT_TRUE(a.ddNumber < b.ddNumber || (a.ddNumber == b.ddNumber && a.value < b.value)) << b.symbol;
        EXPECT_STREQ(b.columnTitle, "Value");
    }
    // The first argument is the dictionary number, which the symbol repeats as DD002, and the
    // second the value.
    const LibN2KEnum_s* pair = LibN2K_findEnumValue(2, 0);
    ASSERT_NE(pair, nullptr);
    EXPECT_STREQ(pair->symbol, "DD002_GenericStatusPair_0x00");
    EXPECT_STREQ(pair->text, "No,Off,Disabled,Reset,'0'");
    EXPECT_EQ(LibN2K_findEnumValue(2, 9), nullptr);
}

// --- Registries -------------------------------------------------------------------------------

TEST(LibN2KRegistries, ManufacturerSearchFindsEveryRowAndNamesTheUnknown)
{
    for (std::uint32_t i = 0; i < N2KTableSize::MANUFACTURERS; ++i) {
        if (i > 0) {
            // Codes rise strictly, so each one has a single name and the search for it must come
            // back to the same row.
            EXPECT_LT(kN2KManufacturers[i - 1].code, kN2KManufacturers[i].code);
        }
        EXPECT_STREQ(LibN2K_manufacturerName(kN2KManufacturers[i].code), kN2KManufacturers[i].name);
    }
    EXPECT_STREQ(LibN2K_manufacturerName(78), "FW Murphy/Enovation Controls");
    EXPECT_STREQ(LibN2K_manufacturerName(80), "Twin Disc");
    EXPECT_STREQ(LibN2K_manufacturerName(N2K_MAKER_MANUFACTURER_CODE), "Quorvelin");
    // 79 lies in the gap between the known codes 78 and 80, so the search must not settle for a
    // neighbour. The other two try the ends of the 16-bit range.
    for (std::uint16_t unknown : { std::uint16_t(0), std::uint16_t(79), std::uint16_t(65535) })
        EXPECT_STREQ(LibN2K_manufacturerName(unknown), "Unknown NMEA 2000 Manufacturer ID") << unknown;
}

TEST(LibN2KRegistries, IndustryGroupNames)
{
    EXPECT_STREQ(LibN2K_industryGroupName(4), "Marine");
    EXPECT_STREQ(LibN2K_industryGroupName(7), "Reserved for SAE");
    EXPECT_STREQ(LibN2K_industryGroupName(8), "Illegal Industry Group Code");
}

TEST(LibN2KRegistries, DeviceNamesFollowTheAskedEdition)
{
    // The result is a place in the list of editions, and the list is not in numeric order: 1500
    // stands at 1 and 1005 at 6. Editions therefore have to be compared by place, not by number.
    // 0xFFFF asks for the newest names.
    EXPECT_EQ(LibN2K_versionIndex(0xFFFF), 28);
    EXPECT_EQ(LibN2K_versionIndex(1500), 1);
    EXPECT_EQ(LibN2K_versionIndex(1111), 11); // the highest-placed entry of that edition
    EXPECT_EQ(LibN2K_versionIndex(1005), 6);
    // One class under three names: the edition asked for decides which row of class 25 answers.
    EXPECT_STREQ(LibN2K_deviceClassName(25, 1005), "Gateway");
    EXPECT_STREQ(LibN2K_deviceClassName(25, 1100), "Internetwork Device");
    EXPECT_STREQ(LibN2K_deviceClassName(25, 0xFFFF), "Inter/Intranetwork Device");
    // Older than every row of the class: the last row of the class.
    EXPECT_STREQ(LibN2K_deviceClassName(25, 1000), "Inter/Intranetwork Device");
    EXPECT_STREQ(LibN2K_deviceClassName(60, 0xFFFF), "Navigation");
    EXPECT_STREQ(LibN2K_deviceClassName(61, 0xFFFF), "Unrecognised");
    EXPECT_STREQ(kN2KDeviceFunctions[0].name, "NMEA 2000 Certification Tool");
    EXPECT_STREQ(LibN2K_deviceFunctionName(10, 120, 0xFFFF), "NMEA 2000 Certification Tool");
    // An edition older than the function's rows still gets a name rather than the text for unknown
    // ones.
    EXPECT_STREQ(LibN2K_deviceFunctionName(10, 120, 1000), "NMEA 2000 Certification Tool");
    EXPECT_STREQ(LibN2K_deviceFunctionName(25, 135, 0xFFFF), "NMEA 0183 Gateway");
    EXPECT_STREQ(LibN2K_deviceFunctionName(25, 1, 0xFFFF), "Unrecognised");
}

// --- Fields and small helpers ------------------------------------------------------------------

TEST(LibN2KFields, RepeatingGroupsOfTheTellingPGNs)
{
    // The request repeats a pair of fields, number and value, from field 5 on; field 4 says how
    // many pairs follow.
    const LibN2KPGNField_s* request = LibN2K_findPGNField(LibN2K_findPGN(126208), 5);
    ASSERT_NE(request, nullptr);
    EXPECT_STREQ(request->name, "Field number of first requested parameter");
    EXPECT_EQ(request->repeatGroupSize, 2u);
    EXPECT_EQ(request->repeatCountField, 4);
    const LibN2KPGNField_s* prn = LibN2K_findPGNField(LibN2K_findPGN(129540), 4);
    EXPECT_STREQ(prn->name, "PRN (Sat ID)");
    EXPECT_EQ(prn->repeatGroupSize, 7u);
    EXPECT_EQ(prn->repeatCountField, 3);
    const LibN2KPGNField_s* wp = LibN2K_findPGNField(LibN2K_findPGN(129285), 9);
    EXPECT_STREQ(wp->name, "WPID");
    EXPECT_EQ(wp->repeatGroupSize, 4u);
    // 0xFF: no field of this PGN states how many waypoints follow.
    EXPECT_EQ(wp->repeatCountField, 0xFF);
    // Null is accepted as the PGN, so a lookup may be passed straight on.
    EXPECT_EQ(LibN2K_findPGNField(nullptr, 0), nullptr);
    EXPECT_EQ(LibN2K_findPGNField(LibN2K_findPGN(127250), 40), nullptr);

    struct Case {
        std::uint32_t pgn, field;
        bool repeated;
    };
    // The group of 129540 starts at field 4 and has seven fields, so it ends at 4 + 7 - 1 = 10,
    // and field 11 is single again. Both edges are tried.
    const Case cases[] = { { 129540, 3, false }, { 129540, 4, true }, { 129540, 10, true }, { 129540, 11, false },
        { 126208, 5, true }, { 126208, 6, true }, { 126208, 4, false }, { 127250, 1, false } };
    for (const Case& c : cases)
        EXPECT_EQ(LibN2K_isRepeatedField(c.pgn, c.field), c.repeated) << c.pgn << "/" << c.field;
}

TEST(LibN2KFields, FixedTextDropsTrailingBlanksAndStopsAtNulOrFF)
{
    struct Case {
        const char* bytes;
        std::uint32_t length;
        const char* expected;
    };
    // Trimming stops at the first character, so four blanks leave one. A blank inside the text
    // stays. The literal with 0xFF is split because the B would otherwise be read as a further
    // digit of the hexadecimal escape.
    const Case cases[] = { { "AB  ", 4, "AB" }, { "    ", 4, " " }, { "A\0B", 3, "A" },
        { "A\xFF"
          "B",
            3, "A" },
        { "AB", 0, "" }, { "A B ", 4, "A B" } };
    for (const Case& c : cases) {
        // Starts with a text, to show that the function appends and does not replace.
        std::string out = "x";
        LibN2K_appendFixedText(out, reinterpret_cast<const std::uint8_t*>(c.bytes), c.length);
        EXPECT_EQ(out, std::string("x") + c.expected);
    }
}

TEST(LibN2KFields, TransmitRateTexts)
{
    const std::vector<std::string> texts = LibN2K_txRateTexts();
    // Twenty entries, as many as the period indexes a PGN row may hold, with the two rates that
    // are no number at the ends.
    ASSERT_EQ(texts.size(), 20u);
    EXPECT_EQ(texts.front(), "Off");
    EXPECT_EQ(texts[1], "50");
    EXPECT_EQ(texts[18], "60000");
    EXPECT_EQ(texts.back(), "Non-Periodic");
}

// --- Aged state ------------------------------------------------------------------------------

TEST(AgedState, ValidStatesGoStaleAfterThirtySecondsOfTicks)
{
    tickSet(1000);
    AgedState s;
    AgedState_setFresh(&s);
    // Exactly 30000 ticks after the stamp the state is still 5; one tick more lowers it to 4,
    // which no longer counts as fresh.
    tickSet(1000 + 30000);
    EXPECT_EQ(AgedState_get(&s), 5);
    tickSet(1000 + 30001);
    EXPECT_EQ(AgedState_get(&s), 4);
    EXPECT_FALSE(AgedState_isFresh(&s));

    AgedState_set(&s, 3); // below 5: never ages
    tickSet(500000);
    EXPECT_EQ(AgedState_get(&s), 3);

    // The stamp survives a state below 5, so a later ageing check is against the old stamp.
    tickSet(0xFFFFFFF0u);
    AgedState_copy(&s, 6);
    // The age is an unsigned difference: 0x10 - 0xFFFFFFF0 wraps to 0x20 = 32. Comparing the two
    // tick values directly would fail here. The copy must also have taken the current tick, since
    // against the stamp from the start of the test the state would be stale.
    tickSet(0x10); // across the wrap: 32 ticks later
    EXPECT_EQ(AgedState_get(&s), 6);
    // Clearing resets the stamp together with the state.
    AgedState_clear(&s);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.stamp, 0u);
}

TEST(KeyStamp, TakesTheCurrentTick)
{
    tickSet(4242);
    // Not initialised here, so the init function has to fill in each member, the reserved one
    // included.
    KeyStamp k;
    KeyStamp_init(&k, 126996, 35);
    EXPECT_EQ(k.number, 126996u);
    EXPECT_EQ(k.byte, 35u);
    EXPECT_EQ(k.stamp, 4242u);
    EXPECT_EQ(k.reserved, 0u);
}

} // namespace

} // namespace lib_n2_k_test_cases
