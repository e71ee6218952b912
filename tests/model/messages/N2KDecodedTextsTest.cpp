// Field texts of real NMEA 2000 messages as the message window shows them. The expected texts
// were worked out by hand from the public field definitions (bit offsets and lengths, lookups,
// resolutions, the top codes that mean "not available" and "out of range"), independently of
// this code. The raw bytes are given so that a case shows which message it reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/messages/N2KMsg.h"
#include "standards/tables/LibN2K.h"
#include "support/N2KLogReader.h"
#include "support/TestBytes.h"
#include "N2KTestMessages.h"

namespace n2_k_decoded_texts_test_cases {

namespace {

using n2ktest::message;

struct LogCase {
    const char* log;
    std::uint32_t pgn;
    unsigned occurrence; // 0 for the log's first message of the PGN
    std::vector<std::uint8_t> leadingBytes;
    std::vector<std::pair<unsigned, std::string>> texts; // field index, value text
};

std::vector<std::uint8_t> nthPayload(const char* log, std::uint32_t pgn, unsigned occurrence)
{
    std::string path(QUOR_DATA_DIR);
    path.append("/logs/n2k/").append(log);
    for (const n2klog::Message& m : n2klog::readLog(path)) {
        if (m.pgn == pgn && occurrence-- == 0)
            return m.data;
    }
    return {};
}

std::string textOf(N2KMsg& m, unsigned field)
{
    const N2KFieldInfo* f = m.fieldAt(field);
    return f != nullptr ? f->valueText(false) : std::string("<no field>");
}

std::string nameOf(N2KMsg& m, unsigned field)
{
    const N2KFieldInfo* f = m.fieldAt(field);
    return f != nullptr ? f->name() : std::string("<no field>");
}

// A message of the PGN holding code in the field the row defines, every other bit 0, of the
// given length or, where that is shorter, just long enough to hold the field.
N2KMsg messageWithCode(std::uint32_t pgn, const LibN2KPGNField_s& row, std::uint64_t code, std::size_t length = 0)
{
    std::vector<std::uint8_t> payload(std::max<std::size_t>(length, (row.bitOffset + row.bitLength + 7) / 8), 0x00);
    putBits(payload, row.bitOffset, row.bitLength, code);
    return message(pgn, payload);
}

// As messageWithCode, with each repetition count of the PGN at 1, so that the fields of its
// repeating group are read once.
N2KMsg messageWithCodeOnce(std::uint32_t pgn, const LibN2KPGNField_s& row, std::uint64_t code)
{
    std::vector<std::uint8_t> payload((row.bitOffset + row.bitLength + 7) / 8, 0x00);
    const LibN2KPGN_s* definition = LibN2K_findPGN(pgn);
    for (unsigned k = 0; k < definition->fieldCount; ++k) {
        const LibN2KPGNField_s* count = definition->firstField[k].repeatCountField != 0xFF
            ? LibN2K_findPGNField(definition, definition->firstField[k].repeatCountField)
            : nullptr;
        if (count != nullptr && count->bitOffset != 0xFFFF && count->bitOffset + count->bitLength <= payload.size() * 8)
            putBits(payload, count->bitOffset, count->bitLength, 1);
    }
    putBits(payload, row.bitOffset, row.bitLength, code);
    return message(pgn, payload);
}

// The definition row of the PGN's field of that name; null when it has none.
const LibN2KPGNField_s* fieldNamed(std::uint32_t pgn, const std::string& name)
{
    const LibN2KPGN_s* definition = LibN2K_findPGN(pgn);
    for (unsigned k = 0; definition != nullptr && k < definition->fieldCount; ++k) {
        if (definition->firstField[k].name == name)
            return &definition->firstField[k];
    }
    return nullptr;
}

// The field of the message's list that the definition row describes; null when it has none.
const N2KFieldInfo* fieldOfRow(N2KMsg& m, const LibN2KPGNField_s& row)
{
    for (unsigned i = 0; i < m.fieldCount(); ++i) {
        if (m.fieldAt(i)->fieldRow() == &row)
            return m.fieldAt(i);
    }
    return nullptr;
}

TEST(N2KDecodedTexts, RecordedMessagesShowWhatTheirBytesMean)
{
    const LogCase cases[] = {
        // Lookups and numbers holding their all-ones code are not available.
        { "susteranna2020.raw", 128259, 0, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF },
            { { 3, "Data not available" }, { 4, "Data not available" } } },
        { "susteranna2020.raw", 127245, 0, { 0xFF, 0x07, 0xFF, 0x7F, 0xD3, 0xFE, 0xFF, 0xFF },
            { { 0, "Data not available" }, { 1, "Data not available" }, { 3, "Data not available" },
                { 4, "-0.0301" } } },
        { "susteranna2020.raw", 130311, 0, { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF },
            { { 1, "Data not available" }, { 2, "Data not available" } } },
        // Breaker Size 0xFFFE is the out-of-range code, not 6553.4 A; Waveform 7 of 3 bits.
        { "susteranna2020.raw", 127504, 0, { 0x01, 0x01, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF },
            { { 2, "0 (Line 1)" }, { 3, "Data not available" }, { 8, "Out of range" } } },
        { "susteranna2020.raw", 129540, 0, { 0x00, 0xFF, 0x0C, 0x01, 0xDC, 0x26, 0xA1, 0x58, 0x5C, 0x12 },
            { { 9, "4 (Tracked+Diff)" }, { 10, "Data not available" } } },
        // The control code and the PGN it answers, by name.
        { "susteranna2020.raw", 59392, 0, { 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0xFE, 0x01 },
            { { 0, "1 (NAK)" }, { 1, "Data not available" }, { 3, "130580 (System Configuration (deprecated))" } } },
        // The device function means what it does in the device class of field 7.
        { "candumpSample1.txt", 60928, 0, { 0x05, 0xA0, 0xBE, 0x1C, 0x00, 0xA0, 0xA0, 0xC0 },
            { { 4, "160 (General Purpose Displays)" }, { 6, "80 (Instrumentation/general systems)" } } },
        // Fixed texts end at NUL, 0xFF or trailing blanks.
        { "candumpSample1.txt", 126996, 0, { 0xBA, 0x04, 0x88, 0x42, 0x47, 0x50, 0x53 },
            { { 0, "1.210" }, { 2, "GPS17x-NMEA2000" }, { 3, "2.80" }, { 5, "3618530034" } } },
        { "candumpSample1.txt", 126996, 1, { 0x14, 0x05, 0x1F, 0x38, 0x44, 0x53, 0x54, 0x32, 0x30, 0x30, 0x20 },
            { { 2, "DST200" }, { 3, "1.004,1.022" }, { 4, "44-127-1-03,HW9,OEM0" }, { 5, "2482191" } } },
        { "ais-over-n2k-candump.log", 129810, 0, { 0x18, 0x5C, 0x23, 0x22, 0x0E, 0x00, 0x47, 0x41 },
            { { 2, "237118300" }, { 4, "GARMIN" }, { 5, "" } } },
        { "ais-over-n2k-candump.log", 129794, 0, { 0x05, 0x10, 0x4E, 0x61, 0x0E, 0x4C, 0xDD, 0x8B, 0x00, 0x53 },
            { { 4, "SVBS9" }, { 5, "AI GIANNIS" } } },
        // A coast station's MMSI keeps its leading zeros.
        { "candumpSample3.txt", 129793, 0, { 0x04, 0x55, 0xEA, 0x22, 0x00 }, { { 2, "002288213" } } },
        // Durations: 7324 minutes, 614160 seconds.
        { "ais-over-n2k-candump.log", 127506, 0, { 0xF3, 0x00, 0x00, 0x64, 0xFF, 0x9C, 0x1C, 0x0A, 0x00 },
            { { 3, "100" }, { 4, "Data not available" }, { 5, "122:04:00" } } },
        { "candump-fast.txt", 127489, 0, { 0x00, 0xB7, 0x06 },
            { { 6, "170:36:00" }, { 7, "0" }, { 10, "0" }, { 12, "Data not available" } } },
        // Lookup codes that sit among the top codes but that the lookup names: a 2-bit special
        // manoeuvre indicator of 2, status pairs of 3.
        { "candumpSample3.txt", 129038, 1, { 0x01, 0x90, 0x63, 0x3B, 0x12, 0x05, 0x32, 0x2A, 0xFF, 0xF4 },
            { { 14, "0 (Under way using engine)" }, { 15, "2 (Engaged in special maneuver)" } } },
        { "susteranna2020.raw", 129284, 0, { 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF },
            { { 3, "3 (Unavailable)" }, { 4, "3 (Unavailable)" }, { 5, "Data not available" } } },
    };
    for (const LogCase& c : cases) {
        const std::vector<std::uint8_t> payload = nthPayload(c.log, c.pgn, c.occurrence);
        ASSERT_GE(payload.size(), c.leadingBytes.size()) << c.log << " PGN " << c.pgn;
        ASSERT_TRUE(std::equal(c.leadingBytes.begin(), c.leadingBytes.end(), payload.begin()))
            << c.log << " PGN " << c.pgn;
        N2KMsg m = message(c.pgn, payload);
        for (const auto& [field, text] : c.texts)
            EXPECT_EQ(textOf(m, field), text) << c.log << " PGN " << c.pgn << " field " << field;
    }
}

// --- Group functions: the layout follows the function code ------------------------------------

struct LayoutCase {
    const char* what;
    const char* name;
    std::vector<std::uint8_t> payload;
    std::vector<std::pair<std::string, std::string>> fields; // name, value text, in order
};

TEST(N2KDecodedTexts, GroupFunctionFieldsFollowTheFunctionCode)
{
    const LayoutCase cases[] = {
        // Recorded (candumpSample1): a Command to a proprietary PGN. Its parameter 1 is the
        // manufacturer code every proprietary PGN starts with; parameter 4 is the maker's own,
        // so it and the rest show as bytes rather than an invented transmission interval.
        { "command", "NMEA - Command group function",
            { 0x01, 0x07, 0xFF, 0x00, 0xF8, 0x04, 0x01, 0x87, 0x98, 0x04, 0x01, 0x05, 0x01 },
            { { "Function Code", "1 (Command)" }, { "PGN", "65287 (Manu. Proprietary Single-Frame non-addressed)" },
                { "Priority", "8 (Leave unchanged)" }, { "Reserved", "" }, { "Number of Parameters", "4" },
                { "Parameter", "1" }, { "Manufacturer Code", "Airmar (135)" }, { "Parameter", "4" },
                { "Value", "01 05 01" } } },
        // A Command to a proprietary fast-packet PGN that sets the whole header it shares with
        // every maker (manufacturer code, reserved bits, industry group), then a field of its own.
        { "command to a proprietary PGN", "NMEA - Command group function",
            { 0x01, 0x00, 0xEF, 0x01, 0xF8, 0x04, 0x01, 0x11, 0x01, 0x02, 0x03, 0x03, 0x04, 0x05, 0x2A, 0x00 },
            { { "Function Code", "1 (Command)" }, { "PGN", "126720 (Manu. Proprietary Fast-Packet addressed)" }, { "Priority", "8 (Leave unchanged)" },
                { "Reserved", "" }, { "Number of Parameters", "4" }, { "Parameter", "1" },
                { "Manufacturer Code", "Quorvelin (273)" }, { "Parameter", "2" }, { "Reserved", "" },
                { "Parameter", "3" }, { "Industry Code", "4 (Marine)" }, { "Parameter", "5" }, { "Value", "2A 00" } } },
        // A Request for a proprietary single-frame PGN of one maker in the marine industry.
        { "request of a proprietary PGN", "NMEA - Request group function",
            { 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0x11, 0x01, 0x03, 0x04 },
            { { "Function Code", "0 (Request)" }, { "PGN", "65280 (Manu. Proprietary Single-Frame non-addressed)" },
                { "Transmission interval", "Data not available" },
                { "Transmission interval offset", "Data not available" }, { "Number of Parameters", "2" },
                { "Field number of first requested parameter", "1" }, { "Manufacturer Code", "Quorvelin (273)" },
                { "Field number of first requested parameter", "3" }, { "Industry Code", "4 (Marine)" } } },
        // Recorded: the Acknowledge of that command, four parameter codes of 4 bits.
        { "acknowledge", "NMEA - Acknowledge group function", { 0x02, 0x07, 0xFF, 0x00, 0x00, 0x04, 0x00, 0x00 },
            { { "Function Code", "2 (Acknowledge)" }, { "PGN", "65287 (Manu. Proprietary Single-Frame non-addressed)" },
                { "PGN error code", "0 (Acknowledge)" },
                { "Transmission interval/Priority error code", "0 (Acknowledge)" }, { "Number of Parameters", "4" },
                { "Parameter", "0 (Acknowledge)" }, { "Parameter", "0 (Acknowledge)" },
                { "Parameter", "0 (Acknowledge)" }, { "Parameter", "0 (Acknowledge)" } } },
        // A Request for Rudder messages of instance 0.
        { "request", "NMEA - Request group function",
            { 0x00, 0x0D, 0xF1, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00 },
            { { "Function Code", "0 (Request)" }, { "PGN", "127245 (Rudder)" },
                { "Transmission interval", "Data not available" },
                { "Transmission interval offset", "Data not available" }, { "Number of Parameters", "1" },
                { "Field number of first requested parameter", "1" }, { "Instance", "0" } } },
        // A Command to Rudder: field 4 (Angle Order, 0.0001 rad) set to 10000.
        { "command with a defined field", "NMEA - Command group function",
            { 0x01, 0x0D, 0xF1, 0x01, 0xF8, 0x01, 0x04, 0x10, 0x27 },
            { { "Function Code", "1 (Command)" }, { "PGN", "127245 (Rudder)" }, { "Priority", "8 (Leave unchanged)" },
                { "Reserved", "" }, { "Number of Parameters", "1" }, { "Parameter", "4" },
                { "Angle Order", "1.0000" } } },
        // Pair values that are length-prefixed strings take the length they give.
        { "command with texts", "NMEA - Command group function",
            { 0x01, 0x16, 0xF0, 0x01, 0xF8, 0x02, 0x02, 0x0E, 0x01, 'Y', 'D', ':', 'V', 'O', 'L', 'U', 'M', 'E', ' ',
                '6', '0', 0x01, 0x06, 0x01, 'H', 'e', 'l', 'm' },
            { { "Function Code", "1 (Command)" }, { "PGN", "126998 (Configuration Information)" },
                { "Priority", "8 (Leave unchanged)" }, { "Reserved", "" }, { "Number of Parameters", "2" },
                { "Parameter", "2" }, { "Installation Description #2", "YD:VOLUME 60" }, { "Parameter", "1" },
                { "Installation Description #1", "Helm" } } },
        // A write and a read reply without selection pairs: the parameters follow at once.
        { "write fields of texts", "NMEA - Write Fields group function",
            { 0x05, 0x16, 0xF0, 0x01, 0x09, 0x00, 0x01, 0x02, 0x06, 0x01, 'M', 'a', 's', 't' },
            { { "Function Code", "5 (Write Fields)" }, { "PGN", "126998 (Configuration Information)" },
                { "Unique ID", "9" }, { "Number of Selection Pairs", "0" }, { "Number of Parameters", "1" },
                { "Parameter", "2" }, { "Installation Description #2", "Mast" } } },
        { "read reply of texts", "NMEA - Read Fields reply group function",
            { 0x04, 0x16, 0xF0, 0x01, 0x07, 0x00, 0x02, 0x01, 0x04, 0x01, 'A', 'B', 0x03, 0x03, 0x01, 'C' },
            { { "Function Code", "4 (Read Fields Reply)" }, { "PGN", "126998 (Configuration Information)" },
                { "Unique ID", "7" }, { "Number of Selection Pairs", "0" }, { "Number of Parameters", "2" },
                { "Parameter", "1" }, { "Installation Description #1", "AB" }, { "Parameter", "3" },
                { "Manufacturer Information", "C" } } },
        // Read Fields of a PGN that is not proprietary: no manufacturer fields; one selection
        // pair (Instance = 2) and one field asked for (Position).
        { "read fields", "NMEA - Read Fields group function",
            { 0x03, 0x0D, 0xF1, 0x01, 0x07, 0x01, 0x01, 0x01, 0x02, 0x05 },
            { { "Function Code", "3 (Read Fields)" }, { "PGN", "127245 (Rudder)" }, { "Unique ID", "7" },
                { "Number of Selection Pairs", "1" }, { "Number of Parameters", "1" }, { "Selection Parameter", "1" },
                { "Instance", "2" }, { "Parameter", "5" } } },
    };
    for (const LayoutCase& c : cases) {
        N2KMsg m = message(126208, c.payload);
        EXPECT_EQ(m.name(), c.name) << c.what;
        ASSERT_EQ(m.fieldCount(), c.fields.size()) << c.what;
        for (unsigned i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ(nameOf(m, i), c.fields[i].first) << c.what << " field " << i;
            EXPECT_EQ(textOf(m, i), c.fields[i].second) << c.what << " field " << i;
        }
    }
}

// --- The ISO NAME -------------------------------------------------------------------------------

TEST(N2KDecodedTexts, EveryBitPatternOfANameIsAValue)
{
    // Every field at its top codes: Unique Number and Manufacturer Code all ones, Device Instance
    // Lower 6 and Upper 31, Device Function 255, Device Class 127, System Instance 14, Industry
    // Group 7.
    const std::vector<std::uint8_t> name = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFE };
    const std::vector<std::tuple<unsigned, std::string, std::string>> fields = { { 0, "Unique Number", "2097151" },
        { 1, "Manufacturer Code", "Unknown NMEA 2000 Manufacturer ID (2047)" }, { 2, "Device Instance Lower", "6" },
        { 3, "Device Instance Upper", "31" }, { 4, "Device Function", "255" }, { 6, "Device Class", "127" },
        { 7, "System Instance", "14" }, { 8, "", "7 (Reserved for SAE)" } };
    std::vector<std::uint8_t> commanded = name;
    commanded.push_back(0x23); // New Source Address
    for (const auto& [pgn, payload] : { std::pair { 60928u, name }, std::pair { 65240u, commanded } }) {
        N2KMsg m = message(pgn, payload);
        for (const auto& [index, fieldName, text] : fields) {
            if (pgn == 65240 && index == 0)
                continue; // the commanded address shows its Unique Number as bits
            if (!fieldName.empty()) {
                EXPECT_EQ(nameOf(m, index), fieldName) << pgn;
            }
            EXPECT_EQ(textOf(m, index), text) << pgn << " field " << index;
        }
    }

    // A NAME as a field of its own, as alerts name their source: the unsigned number.
    std::vector<std::uint8_t> alert(28, 0x00);
    const std::uint8_t claimed[] = { 0x05, 0xA0, 0xBE, 0x1C, 0x00, 0xA0, 0xA0, 0xC0 }; // candumpSample1
    std::copy(std::begin(claimed), std::end(claimed), alert.begin() + 5);
    std::fill(alert.begin() + 17, alert.begin() + 25, 0xFF);
    N2KMsg m = message(126983, alert);
    EXPECT_EQ(nameOf(m, 5), "Data Source Network ID NAME");
    EXPECT_EQ(textOf(m, 5), "13880269973898567685");
    EXPECT_EQ(m.fieldAt(5)->rawText(), "13880269973898567685");
    EXPECT_EQ(nameOf(m, 16), "Acknowledge Source Network ID NAME");
    EXPECT_EQ(textOf(m, 16), "18446744073709551615");
}

// --- Messages the logs do not hold -------------------------------------------------------------

TEST(N2KDecodedTexts, BitNamesBinaryPayloadsPaddedTextsAndCutFields)
{
    // Engine Parameters, Dynamic with alarms set in Discrete Status 1 (bytes 20-21).
    std::vector<std::uint8_t> engine(26, 0x00);
    engine[20] = 0x03;
    N2KMsg alarms = message(127489, engine);
    EXPECT_EQ(textOf(alarms, 10), "3 (Check Engine, Over Temperature)");
    engine[20] = 0x00;
    engine[21] = 0x80;
    N2KMsg stop = message(127489, engine);
    EXPECT_EQ(textOf(stop, 10), "32768 (Emergency Stop)");

    // AIS Binary Broadcast: message 8 from MMSI 002320701 with 24 bits of data.
    N2KMsg binary = message(129797, { 0x08, 0x3D, 0x69, 0x23, 0x00, 0x00, 0x18, 0x00, 0x01, 0x02, 0x03 });
    EXPECT_EQ(textOf(binary, 2), "002320701");
    EXPECT_EQ(nameOf(binary, 7), "Binary Data");
    EXPECT_EQ(textOf(binary, 7), "01 02 03");

    // Product Information whose serial code holds text after its NUL padding.
    std::vector<std::uint8_t> product(134, 0xFF);
    std::string serial("XD18A0019");
    serial.append(15, '\0').append("NMEA2000");
    std::copy(serial.begin(), serial.end(), product.begin() + 100);
    std::fill(product.begin() + 36, product.begin() + 68, ' '); // a text of blanks only
    N2KMsg padded = message(126996, product);
    EXPECT_EQ(textOf(padded, 5), "XD18A0019");
    EXPECT_EQ(textOf(padded, 3), "");
    EXPECT_EQ(textOf(padded, 2), ""); // all 0xFF

    // User Datum: single-precision rotations and scale; a NaN is not available.
    std::vector<std::uint8_t> datum(36, 0x00);
    const std::uint8_t one[] = { 0x00, 0x00, 0x80, 0x3F }; // 1.0
    const std::uint8_t tiny[] = { 0xBD, 0x37, 0x86, 0x35 }; // 1e-6
    const std::uint8_t nan[] = { 0x00, 0x00, 0xC0, 0x7F };
    std::copy(std::begin(tiny), std::end(tiny), datum.begin() + 12);
    std::copy(std::begin(nan), std::end(nan), datum.begin() + 16);
    std::copy(std::begin(one), std::end(one), datum.begin() + 24);
    N2KMsg userDatum = message(129045, datum);
    EXPECT_EQ(nameOf(userDatum, 3), "Rotation in X");
    EXPECT_EQ(textOf(userDatum, 3), "1e-06");
    EXPECT_EQ(textOf(userDatum, 4), "Data not available");
    EXPECT_EQ(textOf(userDatum, 6), "1");

    // Speed cut short inside the ground speed: that field is not available.
    N2KMsg cut = message(128259, { 0x01, 0x64, 0x00, 0x10 });
    ASSERT_EQ(cut.fieldCount(), 3u);
    EXPECT_EQ(textOf(cut, 1), "1.00");
    EXPECT_EQ(textOf(cut, 2), "Data not available");
}

TEST(N2KDecodedTexts, ALookupCodeTheDefinitionNamesKeepsItsMeaning)
{
    // A lookup's all-ones - 1 that it does not name is out of range, in three bits as in two;
    // a status pair names its all-ones code "Unavailable".
    N2KMsg rudder = message(127245, { 0x00, 0x06, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0xFF });
    EXPECT_EQ(textOf(rudder, 1), "Out of range");
    N2KMsg humidity = message(130311, { 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF });
    EXPECT_EQ(textOf(humidity, 2), "Out of range");
    N2KMsg switches = message(127501, { 0x00, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF });
    EXPECT_EQ(textOf(switches, 1), "1 (Yes,On,Enabled,Set,'1')");
    EXPECT_EQ(textOf(switches, 2), "3 (Unavailable)");
}

TEST(N2KDecodedTexts, TheSpecialManoeuvreIndicatorsTwoIsAValue)
{
    // PGN 129038, the 2-bit indicator at bit 204: 0-2 are its range, all ones is "not
    // available" (a 2-bit field has no "out of range" code); named codes show their names.
    struct Case {
        std::uint8_t raw;
        const char* value;
        const char* rawText;
    };
    const Case cases[] = {
        { 0, "0 (Not available)", "0" },
        { 1, "1 (Not engaged in special maneuver)", "1" },
        { 2, "2 (Engaged in special maneuver)", "2" },
        { 3, "3 (Reserved)", "Invalid value" },
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> payload(28, 0x00);
        payload[25] = static_cast<std::uint8_t>(c.raw << 4);
        N2KMsg m = message(129038, payload);
        const N2KFieldInfo* f = m.fieldAt(15);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->name(), "Special Maneuver Indicator");
        EXPECT_EQ(f->valueText(false), c.value) << int(c.raw);
        EXPECT_EQ(f->rawText(), c.rawText) << int(c.raw);
    }
}

TEST(N2KDecodedTexts, TopCodesThatTheFieldDefinesAreValues)
{
    // A field's all ones and all ones - 1 (3 and 2 of a 2-bit field) read as "not available"
    // and "out of range" only where its lookup or range gives them no meaning, in every PGN
    // that holds it, whether or not the repository binds it there. The raw text is the code,
    // or "Invalid value" when the code is no value.
    struct Case {
        std::uint32_t pgn;
        std::uint32_t length;
        const char* field;
        std::uint32_t code;
        const char* rawText;
        const char* value;
    };
    std::vector<Case> cases = {
        { 127493, 8, "Transmission Gear", 1, "1", "1 (Neutral)" },
        { 127493, 8, "Transmission Gear", 2, "2", "2 (Reverse)" },
        { 127493, 8, "Transmission Gear", 3, "Invalid value", "Data not available" },
        { 129038, 28, "Repeat Indicator", 2, "2", "2 (Second retransmission)" },
        { 129038, 28, "Repeat Indicator", 3, "3", "3 (Final retransmission)" },
        { 129812, 17, "Repeat Indicator", 3, "3", "3 (Final retransmission)" },
        { 129794, 76, "AIS version indicator", 2, "2", "2 (ITU-R M.1371-5)" },
        { 129794, 76, "AIS version indicator", 3, "3", "3 (ITU-R M.1371 future edition)" },
        { 129795, 13, "Sequence Number", 2, "2", "2" },
        { 129796, 12, "Sequence Number", 3, "3", "3" },
        { 129801, 12, "Sequence Number", 3, "3", "3" },
        { 129029, 43, "Integrity", 2, "2", "2 (Caution)" },
        { 129029, 43, "Integrity", 3, "3", "3 (Unsafe)" },
        { 129038, 28, "Time Stamp", 62, "62", "62 (Dead reckoning mode)" },
        { 129038, 28, "Time Stamp", 63, "63", "63 (Positioning system is inoperative)" },
        { 129038, 28, "Nav Status", 14, "14", "14 (AIS-SART)" },
        { 129038, 28, "Nav Status", 15, "Invalid value", "Data not available" },
        { 129813, 20, "Nav Status", 14, "14", "14 (AIS-SART)" },
        { 129813, 20, "Position Accuracy", 1, "1", "1 (High)" },
        { 129545, 15, "Integrity flag", 2, "2", "2 (Caution)" },
        { 129545, 15, "Integrity flag", 3, "3", "3 (Unsafe)" },
        // The DGNSS broadcast's repeat indicator is the AIS one.
        { 129792, 8, "Repeat Indicator", 3, "3", "3 (Final retransmission)" },
        // A range of 0-6 in three bits, of 0-2 in two: only all ones is no value.
        { 130560, 8, "Measurement Status", 6, "6", "6" },
        { 130560, 8, "Measurement Status", 7, "Invalid value", "Data not available" },
        { 128538, 22, "Smoke Sensor Status", 2, "2", "2" },
        { 128538, 22, "Smoke Sensor Status", 3, "Invalid value", "Data not available" },
        // Codes without a meaning of their own.
        { 129540, 3, "Range Residual Mode", 2, "Invalid value", "Out of range" },
        { 129284, 34, "Perpendicular Crossed", 2, "Invalid value", "2 (Error)" },
        { 127237, 21, "Steering Mode", 6, "Invalid value", "Out of range" },
        // 2-bit lookups that name only 0 and 1, with a repository binding (129284) and without.
        { 129284, 34, "Calculation Type", 2, "Invalid value", "Out of range" },
        { 129302, 17, "Calculation Type", 2, "Invalid value", "Out of range" },
        { 126993, 8, "Equipment Status", 2, "Invalid value", "Out of range" },
        { 130311, 8, "Humidity Source", 2, "Invalid value", "Out of range" },
        { 130311, 8, "Humidity Source", 3, "Invalid value", "Data not available" },
        // A switch command's 3 leaves the switch as it is, a command as real as On and Off;
        // its 2 is reserved.
        { 127502, 8, "Switch1", 3, "3", "3 (Take no action (no change))" },
        { 127502, 8, "Switch28", 3, "3", "3 (Take no action (no change))" },
        { 127502, 8, "Switch1", 2, "Invalid value", "2 (Reserved)" },
        { 127502, 8, "Switch28", 0, "0", "0 (Off)" },
        // The transport protocol's all ones is Abort, so the code has no "not available" and
        // no "out of range" either: 254, which its lookup does not name, is the number it is.
        { 60416, 8, "Group Function Code", 255, "255", "255 (Abort)" },
        { 60416, 8, "Group Function Code", 254, "254", "254" },
        { 60416, 8, "Group Function Code", 253, "253", "253" },
    };
    for (std::uint32_t pgn : { 129800, 129803, 129804, 129805, 129806, 129807, 129813, 129814, 129815, 129816 })
        cases.push_back({ pgn, 8, "Repeat Indicator", 3, "3", "3 (Final retransmission)" });
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.pgn) + " " + c.field + " " + std::to_string(c.code);
        const LibN2KPGNField_s* row = fieldNamed(c.pgn, c.field);
        ASSERT_NE(row, nullptr) << what;
        ASSERT_LE(row->bitOffset + row->bitLength, c.length * 8) << what;
        N2KMsg m = messageWithCode(c.pgn, *row, c.code, c.length);
        const N2KFieldInfo* f = fieldOfRow(m, *row);
        ASSERT_NE(f, nullptr) << what;
        EXPECT_EQ(f->rawText(), c.rawText) << what;
        EXPECT_EQ(f->valueText(false), c.value) << what;
    }
}

TEST(N2KDecodedTexts, ValuesStartWhereTheirStatedRangeStarts)
{
    // The Peukert exponent, 1 to 1.5 in steps of 0.002 in one byte: code 0 is 1, and 250 the
    // top of the range. The raw text stays the code; the top codes keep their meaning.
    struct Case {
        std::uint32_t code;
        const char* rawText;
        const char* value;
    };
    const Case cases[] = {
        { 0, "0", "1.000" },
        { 25, "25", "1.050" },
        { 250, "250", "1.500" },
        { 252, "252", "1.504" },
        { 254, "Invalid value", "Out of range" },
        { 255, "Invalid value", "Data not available" },
    };
    const LibN2KPGNField_s* row = fieldNamed(127513, "Peukert Exponent");
    ASSERT_NE(row, nullptr);
    for (const Case& c : cases) {
        N2KMsg m = messageWithCode(127513, *row, c.code, 8);
        const N2KFieldInfo* f = fieldOfRow(m, *row);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rawText(), c.rawText) << c.code;
        EXPECT_EQ(f->valueText(false), c.value) << c.code;
    }
}

TEST(N2KDecodedTexts, EveryLookupShowsTheTopCodesItNames)
{
    // Every top code (all ones, all ones - 1) that a lookup names, set alone in a payload of
    // zeros in one field of that lookup, with the texts it must show: the name, never a status
    // text; the raw text the code, or "Invalid value" where the name says the code holds
    // nothing. Each other lookup field of 1-8 bits at a fixed place that holds the same lookup
    // reads as the listed one, and a named top code that the table does not list fails, so a
    // lookup that new data brings is looked at. A top code the lookup does not name is no value
    // unless it is listed as one. The parts of an address claim's NAME read as the NAME does,
    // every code a value, and are left out.
    struct Named {
        std::uint32_t pgn;
        const char* field;
        std::uint32_t code;
        const char* rawText;
        const char* value;
    };
    const Named table[] = {
        { 60416, "Group Function Code", 255, "255", "255 (Abort)" },
        { 126983, "Temporary Silence Status", 1, "1", "1 (Yes)" },
        { 126983, "Temporary Silence Status", 0, "0", "0 (No)" },
        { 126984, "Response Command", 3, "3", "3 (Test Command on)" },
        { 126984, "Response Command", 2, "2", "2 (Test Command off)" },
        { 126993, "Controller 1 State", 2, "2", "2 (Bus Off)" },
        { 127233, "COG Reference", 2, "Invalid value", "2 (Error)" },
        { 127237, "Rudder Limit Exceeded", 3, "Invalid value", "3 (Unavailable)" },
        { 127237, "Rudder Limit Exceeded", 2, "Invalid value", "2 (Error)" },
        { 127237, "Heading Reference", 2, "Invalid value", "2 (Error)" },
        { 127493, "Transmission Gear", 2, "2", "2 (Reverse)" },
        { 127502, "Switch1", 3, "3", "3 (Take no action (no change))" },
        { 127502, "Switch1", 2, "Invalid value", "2 (Reserved)" },
        { 127503, "Line", 2, "2", "2 (Line 3)" },
        { 127503, "Acceptability", 3, "3", "3 (Good)" },
        { 127503, "Acceptability", 2, "2", "2 (Being qualified)" },
        { 127504, "Line", 2, "2", "2 (Line 3)" },
        { 127750, "Temperature State", 2, "Invalid value", "2 (Error)" },
        { 128006, "Retract Control", 2, "2", "2 (Retract)" },
        { 128520, "Track Status", 3, "3", "3 (Lost)" },
        { 128520, "Track Status", 2, "2", "2 (Tracking)" },
        { 128520, "Target Acquisition", 1, "1", "1 (Automatic)" },
        { 128520, "Target Acquisition", 0, "0", "0 (Manual)" },
        { 128776, "Windlass Direction Control", 2, "2", "2 (Up)" },
        { 128776, "Speed Control Type", 2, "2", "2 (Proportional speed)" },
        { 128777, "Windlass Motion Status", 2, "2", "2 (Retrieval occurring)" },
        { 129029, "Integrity", 3, "3", "3 (Unsafe)" },
        { 129029, "Integrity", 2, "2", "2 (Caution)" },
        { 129038, "Repeat Indicator", 3, "3", "3 (Final retransmission)" },
        { 129038, "Repeat Indicator", 2, "2", "2 (Second retransmission)" },
        { 129038, "Position Accuracy", 1, "1", "1 (High)" },
        { 129038, "Position Accuracy", 0, "0", "0 (Low)" },
        { 129038, "RAIM", 1, "1", "1 (in use)" },
        { 129038, "RAIM", 0, "0", "0 (not in use)" },
        { 129038, "Time Stamp", 63, "63", "63 (Positioning system is inoperative)" },
        { 129038, "Time Stamp", 62, "62", "62 (Dead reckoning mode)" },
        { 129038, "Nav Status", 14, "14", "14 (AIS-SART)" },
        { 129038, "Special Maneuver Indicator", 3, "Invalid value", "3 (Reserved)" },
        { 129038, "Special Maneuver Indicator", 2, "2", "2 (Engaged in special maneuver)" },
        { 129039, "Unit type", 1, "1", "1 (CS)" },
        { 129039, "Unit type", 0, "0", "0 (SOTDMA)" },
        { 129039, "Integrated Display", 1, "1", "1 (Yes)" },
        { 129039, "Integrated Display", 0, "0", "0 (No)" },
        { 129039, "DSC", 1, "1", "1 (Yes)" },
        { 129039, "DSC", 0, "0", "0 (No)" },
        { 129039, "Band", 1, "1", "1 (Entire marine band)" },
        { 129039, "Band", 0, "0", "0 (Top 525 kHz of marine band)" },
        { 129039, "Can handle Msg 22", 1, "1", "1 (Yes)" },
        { 129039, "Can handle Msg 22", 0, "0", "0 (No)" },
        { 129039, "AIS mode", 1, "1", "1 (Assigned)" },
        { 129039, "AIS mode", 0, "0", "0 (Autonomous)" },
        { 129039, "AIS communication state", 1, "1", "1 (ITDMA)" },
        { 129039, "AIS communication state", 0, "0", "0 (SOTDMA)" },
        { 129040, "DTE", 1, "1", "1 (Not available)" },
        { 129040, "DTE", 0, "0", "0 (Available)" },
        { 129041, "AtoN Type", 31, "31", "31 (Floating AtoN: light vessel/LANBY/rigs)" },
        { 129041, "AtoN Type", 30, "30", "30 (Floating AtoN: special mark)" },
        { 129041, "Assigned Mode Flag", 1, "1", "1 (Assigned mode)" },
        { 129041, "Assigned Mode Flag", 0, "0", "0 (Autonomous and continuous)" },
        { 129794, "AIS version indicator", 3, "3", "3 (ITU-R M.1371 future edition)" },
        { 129794, "AIS version indicator", 2, "2", "2 (ITU-R M.1371-5)" },
        { 129795, "Retransmit flag", 1, "1", "1 (Yes)" },
        { 129795, "Retransmit flag", 0, "0", "0 (No)" },
        { 129806, "Power", 1, "1", "1 (Low)" },
        { 129806, "Power", 0, "0", "0 (High)" },
        { 129806, "Addressed or Broadcast Message Indicator", 1, "1", "1 (Addressed message)" },
        { 129806, "Addressed or Broadcast Message Indicator", 0, "0", "0 (Broadcast geo area message)" },
        { 129806, "Channel A Bandwidth", 1, "1", "1 (12.5 kHz)" },
        { 129806, "Channel A Bandwidth", 0, "0", "0 (Default)" },
        { 130579, "Default Settings", 2, "2", "2 (Load manufacturer default)" },
    };
    // Unnamed top codes that are values: the code below a lookup's all ones that is a value.
    const Named unnamedValues[] = {
        { 60416, "Group Function Code", 254, "254", "254" },
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, const Named*> byLookupAndCode;
    for (const Named& n : unnamedValues)
        byLookupAndCode[{ LibN2K_dd(fieldNamed(n.pgn, n.field)->ddIndex)->ddNumber, n.code }] = &n;
    for (const Named& n : table) {
        const LibN2KPGNField_s* row = fieldNamed(n.pgn, n.field);
        ASSERT_NE(row, nullptr) << n.pgn << " " << n.field;
        byLookupAndCode[{ LibN2K_dd(row->ddIndex)->ddNumber, n.code }] = &n;
    }
    std::set<const Named*> seen;
    unsigned checked = 0;
    for (std::uint32_t i = 0; i < LibN2K_pgnCount(); ++i) {
        const LibN2KPGN_s& pgn = *LibN2K_pgnAt(i);
        if (pgn.pgn == 60928 || pgn.pgn == 65240)
            continue;
        for (unsigned k = 0; k < pgn.fieldCount; ++k) {
            const LibN2KPGNField_s& row = pgn.firstField[k];
            const LibN2KFieldKind_s* kind = LibN2K_fieldKind(&row);
            const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
            if (kind == nullptr || kind->kind != N2KFK_LOOKUP || dd == nullptr || row.bitOffset == 0xFFFF
                || row.bitLength < 1 || row.bitLength > 8)
                continue;
            const std::uint32_t allOnes = (1u << row.bitLength) - 1;
            for (std::uint32_t code : { allOnes, allOnes - 1 }) {
                N2KMsg m = messageWithCodeOnce(pgn.pgn, row, code);
                const N2KFieldInfo* f = fieldOfRow(m, row);
                if (f == nullptr)
                    continue;
                ++checked;
                const std::string where = std::to_string(pgn.pgn) + " " + row.name + " code " + std::to_string(code);
                const auto listed = byLookupAndCode.find({ dd->ddNumber, code });
                const bool named = LibN2K_findEnumValue(dd->ddNumber, code) != nullptr;
                if (!named && listed == byLookupAndCode.end() && row.bitLength > 1) {
                    EXPECT_EQ(f->rawText(), "Invalid value") << where;
                    EXPECT_EQ(f->valueText(false), code == allOnes ? "Data not available" : "Out of range") << where;
                    continue;
                }
                if (listed == byLookupAndCode.end()) {
                    ADD_FAILURE() << where << " is named by its lookup but not listed; it reads raw \""
                                  << f->rawText() << "\", \"" << f->valueText(false) << "\"";
                    continue;
                }
                seen.insert(listed->second);
                EXPECT_EQ(f->rawText(), listed->second->rawText) << where;
                EXPECT_EQ(f->valueText(false), listed->second->value) << where;
            }
        }
    }
    for (const Named& n : table)
        EXPECT_EQ(seen.count(&n), 1u) << n.pgn << " " << n.field << " code " << n.code << " was not read";
    EXPECT_GE(checked, 500u);
}

TEST(N2KDecodedTexts, AFieldReadsAlikeInEveryPgnThatHoldsIt)
{
    // Each bit field at a fixed place, set alone to each of its three top codes (each code of a
    // 1-bit field) in a payload of zeros, read as the message window reads it. Fields that share
    // a dictionary row (and bit names) are one field held by several PGNs and read alike; fields
    // of one name agree at least on whether a code is a value (their raw text), as fields of
    // one name with lookups of their own name the codes differently. The parts of an address
    // claim's NAME read as the NAME does, every code a value, and are left out.
    std::map<std::string, std::pair<std::string, std::string>> firstReading; // where, texts
    std::vector<std::string> differing;
    unsigned compared = 0;
    const auto compare = [&](const std::string& key, const std::string& where, const std::string& texts) {
        const auto [first, added] = firstReading.emplace(key, std::make_pair(where, texts));
        if (added)
            return;
        ++compared;
        if (first->second.second != texts)
            differing.push_back(
                key + ": " + first->second.first + " reads " + first->second.second + ", " + where + " reads " + texts);
    };
    for (std::uint32_t i = 0; i < LibN2K_pgnCount(); ++i) {
        const LibN2KPGN_s& pgn = *LibN2K_pgnAt(i);
        if (pgn.pgn == 60928 || pgn.pgn == 65240)
            continue;
        for (unsigned k = 0; k < pgn.fieldCount; ++k) {
            const LibN2KPGNField_s& row = pgn.firstField[k];
            const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
            const LibN2KFieldKind_s* kind = LibN2K_fieldKind(&row);
            if (dd == nullptr || kind == nullptr || (dd->dataType != N2KDT_BITS && dd->dataType != N2KDT_BITS0)
                || row.bitOffset == 0xFFFF || row.bitLength != dd->bitLength || dd->bitLength < 1 || dd->bitLength > 56)
                continue;
            const std::uint64_t allOnes = (1ULL << dd->bitLength) - 1;
            for (std::uint64_t code = allOnes > 2 ? allOnes - 2 : 0; code <= allOnes; ++code) {
                N2KMsg m = messageWithCode(pgn.pgn, row, code);
                const N2KFieldInfo* f = fieldOfRow(m, row);
                if (f == nullptr)
                    continue;
                const std::string where = std::to_string(pgn.pgn) + " " + row.name;
                const std::string at = " code " + std::to_string(code);
                compare("row " + std::to_string(row.ddIndex) + "." + std::to_string(kind->firstBitName) + at, where,
                    f->valueText(false) + " / raw " + f->rawText());
                compare("\"" + std::string(row.name) + "\"" + at, where, "raw " + f->rawText());
            }
        }
    }
    std::string report;
    for (const std::string& line : differing)
        report += line + "\n";
    EXPECT_TRUE(differing.empty()) << report;
    EXPECT_GE(compared, 1000u);
}

} // namespace

} // namespace n2_k_decoded_texts_test_cases
