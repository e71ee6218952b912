/*
 * Checks the NMEA 0183 sentence, field and unit tables together with the lookups over them. A
 * formatter of three letters is packed into an integer and leads to a sentence row, which points
 * at its block of field rows; those in turn refer to data types, unit types and repository types.
 * The shape tests walk whole tables to prove that these links hold, while other tests pin single
 * rows by value. The unit tests follow the next links between unit rows and make sure that each
 * walk ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "standards/tables/CN183Lib.h"
#include "standards/tables/CN183Tables.h"
#include "standards/tables/LibN2KBinding.h"

namespace cn183_lib_test_cases {

namespace {

// Packs the letters into the top three bytes with the first one highest and leaves the low byte
// zero: "GGA" becomes 0x47474100. The shifts are done on unsigned values, so no letter can shift
// into a sign bit.
std::int32_t codeOf(const char* formatter)
{
    const auto* f = reinterpret_cast<const unsigned char*>(formatter);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(f[0]) << 24 | static_cast<std::uint32_t>(f[1]) << 16
        | static_cast<std::uint32_t>(f[2]) << 8);
}

// Gives a readable text for a missing row, so a failed lookup shows up as a mismatch and does not
// dereference null.
std::string addressOf(const CN183Sentence_s* row)
{
    return row != nullptr ? row->address : "(none)";
}

// --- Sentence lookup --------------------------------------------------------------------------

TEST(CN183SentenceLookup, FindsTheRowsTheSystemNamesByFormatterWhateverTheTalker)
{
    struct Case {
        const char* formatter;
        std::uint32_t row;
        const char* address;
        char start;
        std::uint8_t fieldCount;
        std::uint32_t period;
        std::uint8_t event;
    };
    // The list takes in both ends of the table, rows 0 and 192 of 193, where a search is most
    // likely to be off by one.
    const Case cases[] = {
        { "AAM", 0, "GPAAM", '$', 4, 1000, 0 },
        { "ABM", 2, "AIABM", '!', 8, 65535, 1 },
        { "GGA", 59, "GPGGA", '$', 10, 1000, 0 },
        { "RMC", 111, "GPRMC", '$', 10, 1000, 0 },
        { "VDM", 156, "AIVDM", '!', 6, 65535, 1 },
        { "ZZU", 192, "GPZZU", '$', 0, 1000, 0 },
    };
    for (const Case& c : cases) {
        const CN183Sentence_s* row = CN183Lib_findSentence(codeOf(c.formatter));
        ASSERT_NE(row, nullptr) << c.formatter;
        EXPECT_EQ(row->index, c.row) << c.formatter;
        // The lookup must hand out the table row itself and not a copy, so callers may compare
        // pointers.
        EXPECT_EQ(row, &kN183Sentences[c.row]) << c.formatter;
        EXPECT_STREQ(row->address, c.address);
        EXPECT_EQ(row->startCharacter, c.start) << c.formatter;
        EXPECT_EQ(row->fieldCount, c.fieldCount) << c.formatter;
        EXPECT_EQ(row->eventFlag, c.event) << c.formatter;
        EXPECT_EQ(row->defaultPeriod, c.period) << c.formatter;
    }
    // The low byte (a fourth formatter letter) plays no part.
    EXPECT_EQ(addressOf(CN183Lib_findSentence(codeOf("GGA") | 'X')), "GPGGA");
}

TEST(CN183SentenceLookup, UnknownFormattersAndZeroFindNothing)
{
    // AAA sorts before the first row and ZZZ after the last, while AAL and GGB are direct
    // neighbours of AAM and GGA. A search that settles for the nearest row would fail here.
    for (const char* formatter : { "ZZZ", "AAA", "GGB", "AAL" })
        EXPECT_EQ(CN183Lib_findSentence(codeOf(formatter)), nullptr) << formatter;
    EXPECT_EQ(CN183Lib_findSentence(0), nullptr);
    EXPECT_EQ(CN183Lib_findSentence(-1), nullptr);
}

TEST(CN183SentenceLookup, EveryRowIsFoundByItsOwnFormatter)
{
    // The address starts with two talker letters, so adding 2 leaves the formatter. This also
    // fails if two rows share a formatter, since only one of them can be found.
    for (std::uint32_t i = 0; i < CN183Lib_sentenceCount(); ++i)
        EXPECT_EQ(CN183Lib_findSentence(codeOf(kN183Sentences[i].address + 2)), &kN183Sentences[i]) << i;
}

// --- Table shape ------------------------------------------------------------------------------

TEST(CN183Tables, SentencesAreSortedUniqueAndPointAtTheirOwnFieldRows)
{
    ASSERT_EQ(CN183Lib_sentenceCount(), 193u);
    ASSERT_EQ(N0183TableSize::FIELDS, 249u);
    std::set<std::string> encapsulation;
    std::set<std::string> events;
    std::uint32_t withFields = 0;
    // Running index of the field row that the next sentence with fields must start at.
    std::uint32_t nextField = 1; // row 0 is the dummy
    for (std::uint32_t i = 0; i < CN183Lib_sentenceCount(); ++i) {
        const CN183Sentence_s& s = kN183Sentences[i];
        EXPECT_EQ(s.index, i);
        EXPECT_EQ(std::strlen(s.address), 5u) << i;
        if (i > 0) {
            // Strictly less proves two things at once: the rows are in order and no formatter
            // occurs twice. The talker is skipped because the order is by formatter.
            EXPECT_LT(std::strcmp(kN183Sentences[i - 1].address + 2, s.address + 2), 0) << s.address;
        }
        if (s.startCharacter == '!')
            encapsulation.insert(s.address + 2);
        if (s.eventFlag)
            events.insert(s.address + 2);
        if (s.fieldCount == 0) {
            // Sentences without fields all point at the dummy row 0, so firstField is not null
            // even when fieldCount is 0. The count has to be checked before the row is used.
            EXPECT_EQ(s.firstFieldIndex, 0u) << s.address;
            EXPECT_EQ(s.firstField, &kN183Fields[0]) << s.address;
            continue;
        }
        ++withFields;
        // Field rows of one sentence are contiguous, in sentence order, in field-number order.
        EXPECT_EQ(s.firstFieldIndex, nextField) << s.address;
        EXPECT_EQ(s.firstField, &kN183Fields[s.firstFieldIndex]) << s.address;
        for (std::uint32_t k = 1; k < s.fieldCount; ++k)
            EXPECT_LT(s.firstField[k - 1].fieldNumber, s.firstField[k].fieldNumber) << s.address;
        nextField += s.fieldCount;
    }
    // Ending exactly at the table size shows that no field row is left without a sentence: the 47
    // sentences with fields share the 248 rows after the dummy.
    EXPECT_EQ(nextField, N0183TableSize::FIELDS);
    EXPECT_EQ(withFields, 47u);
    EXPECT_EQ(encapsulation, (std::set<std::string> { "ABM", "BBM", "MEB", "TTD", "VDM", "VDO" }));
    EXPECT_EQ(events, (std::set<std::string> { "ABM", "BBM", "DSC", "DSE", "DSI", "DSR", "GST", "TXT", "VDM", "VDO" }));
}

TEST(CN183Tables, FieldRowsReferToRowsThatExist)
{
    // Starts at row 0, so the dummy row must have valid references too.
    for (std::uint32_t i = 0; i < N0183TableSize::FIELDS; ++i) {
        const CN183Field_s& f = kN183Fields[i];
        EXPECT_NE(CN183Lib_dataType(f.dataType), nullptr) << i;
        EXPECT_NE(CN183Lib_unitType(f.unitType), nullptr) << i;
        EXPECT_NE(LibN2K_repositoryType(static_cast<int>(f.repositoryType)), nullptr) << i;
        EXPECT_NE(LibN2K_repositoryType(static_cast<int>(f.repeatRepositoryType)), nullptr) << i;
        // Only the low three bits are held to the values 0 to 3; the higher bits are not checked
        // here.
        EXPECT_LE(f.validityKind & 7u, 3u) << i;
        EXPECT_NE(f.name, nullptr) << i;
    }
}

TEST(CN183Tables, RowsTheSystemTextsNameCarryTheirValues)
{
    const CN183Sentence_s* aam = CN183Lib_findSentence(codeOf("AAM"));
    ASSERT_NE(aam, nullptr);
    // The index counts the rows of the sentence and is not the field number; the numbers rise from
    // row to row but may leave gaps.
    const CN183Field_s& radius = aam->firstField[2];
    EXPECT_STREQ(radius.name, "Arrival Circle Radius");
    EXPECT_EQ(radius.dataType, DT0183_VariableNumber);
    EXPECT_EQ(radius.unitType, UT183_DistanceNm);
    EXPECT_EQ(radius.repositoryType, static_cast<std::uint32_t>(RD_ArrivalCircleRadius));
    EXPECT_EQ(radius.unitSymbolField, 3);
    EXPECT_EQ(radius.decimals, 1);

    const CN183Sentence_s* abm = CN183Lib_findSentence(codeOf("ABM"));
    ASSERT_NE(abm, nullptr);
    EXPECT_EQ(abm->firstField[0].dataType, DT0183_SentTotal);
    EXPECT_EQ(abm->firstField[1].dataType, DT0183_SentNum);
    EXPECT_EQ(abm->firstField[2].dataType, DT0183_SeqMessageID);

    const CN183Sentence_s* gsv = CN183Lib_findSentence(codeOf("GSV"));
    ASSERT_NE(gsv, nullptr);
    const CN183Field_s& firstSatellite = gsv->firstField[3];
    // The group of four fields starting here can occur up to four times in a sentence, so one row
    // describes up to 16 fields. The number of satellites in view is the value tied to the
    // repetition.
    EXPECT_EQ(firstSatellite.repeatSize, 4);
    EXPECT_EQ(firstSatellite.repeatMaximum, 4);
    EXPECT_EQ(firstSatellite.repeatRepositoryType, static_cast<std::uint32_t>(RD_GNSSNumSVsInView));

    // The enum values are used directly as indexes, so the rows of the type tables must stay in
    // the order of the enum.
    EXPECT_EQ(kN183DataTypes[DT0183_Date].span, 3u);
    EXPECT_EQ(kN183DataTypes[DT0183_N2KAutoCommand].span, 0u);
    EXPECT_EQ(kN183DataTypes[DT0183_FixedText].span, 9u);
    EXPECT_STREQ(kN183DataTypes[DT0183_LR].name, "DT0183_LR");
    EXPECT_STREQ(kN183UnitTypes[UT183_WindSpdMetresPerSecMag].symbol, "UT183_WindSpdMetresPerSecMag");
    EXPECT_STREQ(kN183UnitTypes[UT183_0].name, "No Units");
}

// --- Unit letters and their chains ------------------------------------------------------------

TEST(CN183UnitLetters, RowsExistUpToTheLastUnitType)
{
    // 35 is the last valid row. One past it and a negative number both give null instead of a
    // pointer outside the table.
    EXPECT_EQ(CN183Lib_unitLetter(35), &kN183UnitLetters[35]);
    EXPECT_EQ(CN183Lib_unitLetter(36), nullptr);
    EXPECT_EQ(CN183Lib_unitLetter(-1), nullptr);
}

TEST(CN183UnitLetters, ChainWalksReachTheAlternativeOrEnd)
{
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_SpeedKnots, 'K'), UT183_SpeedKph);
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_SpeedKnots, 'S'), UT183_SpeedMph);
    // The starting unit takes part in the walk, so asking for its own letter returns it unchanged.
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_SpeedKnots, 'N'), UT183_SpeedKnots);
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_Distance, 'I'), UT183_DistanceInch);
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_PressureBar, 'P'), UT183_PressurePascal);
    // The same kind of walk, but matched by reference code instead of unit letter: 1 leads to the
    // magnetic unit and 3 to the theoretical wind.
    EXPECT_EQ(CN183Lib_unitWithReference(UT183_WindDirTrue, 1), UT183_WindDirMag);
    EXPECT_EQ(CN183Lib_unitWithReference(UT183_WindDirApparent, 3), UT183_WindDirTheoretical);
    EXPECT_EQ(CN183Lib_unitWithReference(UT183_AngleDegTrue, 1), UT183_AngleDegMag);
    // No next row: the walk ends at once.
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_DegC, 'F'), -1);
    EXPECT_EQ(CN183Lib_unitWithReference(UT183_DegC, 0), -1);
    EXPECT_EQ(CN183Lib_unitWithLetter(UT183_SpeedKnots, 'X'), -1);
    // A start outside the table is refused with the same -1 as a letter that the chain does not
    // hold.
    EXPECT_EQ(CN183Lib_unitWithLetter(99, 'K'), -1);
}

// The lookups follow the next links until they reach 0, so a loop in the table would keep a
// failing search from ending.
TEST(CN183UnitLetters, EveryChainEnds)
{
    for (std::uint32_t start = 0; start < N0183TableSize::UNIT_TYPES; ++start) {
        std::set<std::uint32_t> seen;
        // 0 marks the end of a chain but is also a row of its own. The test for an empty set lets
        // the walk that starts at 0 visit that row once.
        for (std::uint32_t at = start; at != 0 || seen.empty(); at = kN183UnitLetters[at].next) {
            // Has to come before the loop step, which uses the same number as an index to read the
            // next link.
            ASSERT_LT(at, N0183TableSize::UNIT_TYPES);
            // The insert reports false for a row already seen on this walk, which means the chain
            // has come back on itself.
            ASSERT_TRUE(seen.insert(at).second) << "the chain from " << start << " loops";
        }
    }
}

} // namespace

} // namespace cn183_lib_test_cases
