/*
 * Checks the tables that tie PGN fields to repository types, and the AIS tables with the cursor
 * that walks them. A PGN and a field number lead to a map row, which names a repository type,
 * which in turn leads to a dictionary row. For AIS, a message number and a part select a message
 * row in the cursor, and a field selected after that supplies width, type, range and conversion.
 * Some tests compare chosen rows, others walk a whole table to verify that its references to other
 * tables resolve.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "standards/tables/AISCursor.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

namespace lib_n2_k_binding_test_cases {

namespace {

TEST(RepositoryBinding, TellingMapRows)
{
    // In the last three columns 0xFF means that there is none. A reference comes either from a
    // field of the same message (field 4 for the heading sensor) or is fixed by the row, as for
    // the two temperatures of 130310, which differ in nothing else but the field.
    struct Case {
        std::uint32_t pgn, field;
        std::uint32_t type;
        std::uint8_t referenceField, fixedReference, instanceField;
    };
    const Case cases[] = {
        { 126992, 1, RD_TimeSource, 0xFF, 0xFF, 0xFF },
        { 127250, 1, RD_HeadingSensor, 4, 0xFF, 0xFF },
        { 127245, 4, RD_RudderAngle, 0xFF, 0xFF, 0 },
        { 130310, 1, RD_Temperature, 0xFF, 0, 0xFF },
        { 130310, 2, RD_Temperature, 0xFF, 1, 0xFF },
        { 127488, 1, RD_EngineSpeedRPM, 0xFF, 0xFF, 0 },
        { 129025, 0, RD_LatitudeWGS84, 0xFF, 0xFF, 0xFF },
    };
    for (const Case& c : cases) {
        const LibN2KFieldRepoMap_s* row = LibN2K_findFieldRepositoryMap(c.pgn, c.field);
        // The assertion ends the test on a missing row, since the lines below dereference it.
        ASSERT_NE(row, nullptr) << c.pgn << "/" << c.field;
        EXPECT_EQ(row->repositoryType, c.type);
        EXPECT_EQ(row->referenceField, c.referenceField);
        EXPECT_EQ(row->fixedReference, c.fixedReference);
        EXPECT_EQ(row->instanceField, c.instanceField);
    }
    EXPECT_EQ(LibN2K_findFieldRepositoryMap(126992, 1)->nullCheck, 1);
    EXPECT_EQ(LibN2K_findFieldRepositoryMap(127250, 0), nullptr); // the SID feeds nothing
}

TEST(RepositoryBinding, MapRowsPointAtRealFieldsOfAKeptFormat)
{
    for (std::uint32_t i = 0; i < N2KTableSize::REPOSITORY_MAP; ++i) {
        const LibN2KFieldRepoMap_s& row = kN2KFieldRepositoryMap[i];
        if (i > 0) {
            const LibN2KFieldRepoMap_s& prev = kN2KFieldRepositoryMap[i - 1];
            // Strictly ascending by PGN and then by field, which also rules out two rows for the
            // same field.
            EXPECT_TRUE(prev.pgn < row.pgn || (prev.pgn == row.pgn && prev.fieldNumber < row.fieldNumber));
        }
        const LibN2KPGN_s* pgn = LibN2K_findPGN(row.pgn);
        // The lookup answers an unknown PGN with a catch-all row and not with null, so the number
        // has to be compared.
        ASSERT_EQ(pgn->pgn, row.pgn) << "no PGN row for " << row.pgn;
        EXPECT_NE(LibN2K_findPGNField(pgn, row.fieldNumber), nullptr) << row.pgn << "/" << int(row.fieldNumber);
        const LibN2KRepositoryType_s* type = LibN2K_repositoryType(static_cast<int>(row.repositoryType));
        ASSERT_NE(type, nullptr);
        if (row.referenceField != 0xFF) {
            // A reference field qualifies only a type with a reference kind.
            EXPECT_NE(type->referenceKind, 0u) << type->name;
            // The reference and the instance are read from the same message as the value, so their
            // fields must belong to the same PGN.
            EXPECT_NE(LibN2K_findPGNField(pgn, row.referenceField), nullptr);
        }
        if (row.instanceField != 0xFF) {
            EXPECT_NE(LibN2K_findPGNField(pgn, row.instanceField), nullptr);
        }
    }
}

TEST(RepositoryBinding, TypeTableRowsAreConsistent)
{
    for (int i = 0; i < static_cast<int>(kRepositoryTypeCount); ++i) {
        const LibN2KRepositoryType_s& row = *LibN2K_repositoryType(i);
        // A type number is used directly as the position in the table, so each row must stand at
        // its own index.
        EXPECT_EQ(row.index, static_cast<std::uint32_t>(i));
        EXPECT_STREQ(row.baseName, "RD_NONE");
        EXPECT_NE(LibN2K_ddOfRepositoryType(&row), nullptr) << row.name;
        EXPECT_GE(row.valueSize, 1) << row.name;
        const std::uint16_t flags = LibN2K_repositoryFlags(row);
        // The kept types come first: from row 121 on, the flag for types that are not kept must be
        // set, and before it must be clear.
        EXPECT_EQ((flags & N2KREPO_NOT_KEPT) != 0, i >= 121) << row.name;
        // Storage is the number of instances times the size of one value, twice that for doubled
        // types. Changing an instance count therefore means changing the storage size as well.
        EXPECT_EQ(row.storageSize, row.instances * row.valueSize * ((flags & N2KREPO_DOUBLED) ? 2u : 1u));
        EXPECT_LE(row.referenceKind, 5u);
    }
    EXPECT_STREQ(LibN2K_repositoryType(RD_GNSS_SatPRN)->group, "GNSS_Sats");
    // For a type with several entries this names the type that holds how many are in use;
    // satellite PRNs point to the number of satellites in view.
    EXPECT_EQ(LibN2K_repositoryType(RD_GNSS_SatPRN)->countSource, RD_GNSSNumSVsInView);
    EXPECT_EQ(LibN2K_repositoryType(RD_GNSS_SatPRN)->instances, 18);
    EXPECT_EQ(LibN2K_repositoryType(RD_GNSS_DiffRefStationID)->countSource, RD_GNSS_NumDiffRefStations);
    EXPECT_EQ(LibN2K_repositoryType(RD_EngineSpeedRPM)->instances, 3);
    EXPECT_EQ(LibN2K_repositoryType(RD_RudderAngle)->instances, 2);
    EXPECT_EQ(LibN2K_repositoryType(RD_Temperature)->referenceKind, 4u);
    EXPECT_TRUE(LibN2K_repositoryFlags(*LibN2K_repositoryType(RD_EngineDiscreteStatus1)) & N2KREPO_ZERO_FILL);
    // Compares addresses: the type must lead to the very row of the dictionary, not to an equal
    // one.
    EXPECT_EQ(LibN2K_ddOfRepositoryType(LibN2K_repositoryType(RD_LatitudeWGS84)), LibN2K_dd(22));
    EXPECT_EQ(LibN2K_repositoryType(255), nullptr);
    // Null is passed on, so the result of a failed type lookup may be handed over unchecked.
    EXPECT_EQ(LibN2K_ddOfRepositoryType(nullptr), nullptr);
    EXPECT_STREQ(LibN2K_dataTypeDescription(RD_NONE), "Default - no datatype specified");
    EXPECT_STREQ(LibN2K_dataTypeDescription(RD_EngineOilTemp), "Engine Oil Temperature");
    EXPECT_STREQ(LibN2K_dataTypeDescription(RD_EngineTiltTrim), "Engine Tilt/Trim");
}

TEST(RepositoryBinding, ReferenceValuesAndTypeNames)
{
    // Kind 0 has a single row, and even a value of 77 is answered with 255.
    EXPECT_EQ(*LibN2K_findReferenceValue(0, 77), 255);
    EXPECT_EQ(LibN2K_findReferenceValue(6, 0), nullptr);
    EXPECT_EQ(LibN2K_findReferenceValue(-1, 0), nullptr);
    EXPECT_EQ(LibN2K_findReferenceValue(1, 2), nullptr);
    // 0x10E is cut to its low byte 0x0E = 14 before the search.
    EXPECT_EQ(*LibN2K_findReferenceValue(4, 0x10E), 14); // the low byte
    EXPECT_STREQ(LibN2K_referenceValueRow(1, 1)->name, "Magnetic");
    EXPECT_STREQ(LibN2K_referenceValueRow(4, 14)->name, "Exhaust Gas Temperature");
    EXPECT_STREQ(LibN2K_referenceValueRow(2, 5)->name, "Black Water (Sewage)");
    // Each pair is the first row and the number of rows, and the kinds follow one another without
    // a gap: kind 2 starts at 3 and has 6 rows, so kind 3 starts at 9. Inserting a reference value
    // moves the first row of the kinds behind it.
    const std::pair<int, std::pair<int, int>> kinds[]
        = { { 0, { 0, 1 } }, { 1, { 1, 2 } }, { 2, { 3, 6 } }, { 3, { 9, 3 } }, { 4, { 12, 15 } }, { 5, { 27, 5 } } };
    for (const auto& [kind, range] : kinds) {
        EXPECT_EQ(LibN2K_referenceKindRange(kind)->firstRow, range.first);
        EXPECT_EQ(LibN2K_referenceKindRange(kind)->count, range.second);
    }
    EXPECT_EQ(LibN2K_referenceKindRange(6), nullptr);

    // The name of the reference is appended to the type. A reference that is not in the table
    // gives an error text with its number, 0xFF gives the bare name, and the engine speed stays
    // bare even with reference 1.
    EXPECT_EQ(LibN2K_repositoryTypeName(RD_Temperature, 0), "RD_Temperature Sea");
    EXPECT_EQ(LibN2K_repositoryTypeName(RD_Temperature, 99), "RD_Temperature (Ref. error = Unknown(99))");
    EXPECT_EQ(LibN2K_repositoryTypeName(RD_Temperature, 0xFF), "RD_Temperature");
    EXPECT_EQ(LibN2K_repositoryTypeName(RD_EngineSpeedRPM, 1), "RD_EngineSpeedRPM");
    EXPECT_EQ(LibN2K_repositoryTypeName(255, 0), "Error - Repository data type NULL");
    // The highest instance depends on the type: 15 for fluid levels, 252 for temperatures.
    EXPECT_EQ(LibN2K_maxInstance(RD_FluidLevel), 15u);
    EXPECT_EQ(LibN2K_maxInstance(RD_Temperature), 252u);
}

TEST(RepositoryBinding, ProprietaryLayoutAndStatusLetters)
{
    EXPECT_EQ(LibN2K_propFieldCount(), 14u);
    EXPECT_EQ(LibN2K_propFieldBits(0), 11);
    EXPECT_EQ(LibN2K_propFieldBits(13), 11);
    // Fields count from 0 to 13; an index outside has width 0.
    EXPECT_EQ(LibN2K_propFieldBits(14), 0);
    EXPECT_EQ(LibN2K_propFieldOffset(3), 16u); // the sub-identifier
    EXPECT_EQ(LibN2K_propFieldOffset(13), 53u);
    // The last field starts at bit 53 and is 11 bits wide, so the layout fills 64 bits, the eight
    // data bytes of a CAN frame.
    EXPECT_EQ(LibN2K_propFieldOffset(13) + LibN2K_propFieldBits(13), 64u);
    // A bad index gives offset 0 and no error, so the caller has to check the index beforehand.
    EXPECT_EQ(LibN2K_propFieldOffset(-1), 0u);
    EXPECT_EQ(LibN2K_propFieldOffset(14), 0u);
    EXPECT_EQ(LibN2K_statusLetterValue('S'), 0);
    EXPECT_EQ(LibN2K_statusLetterValue('Q'), 2);
    EXPECT_EQ(LibN2K_statusLetterValue('X'), 7);
    EXPECT_EQ(LibN2K_statusValueLetter(1), 'R');
    // A value without a letter gives the character 0, which must not be put into a text as if it
    // were one.
    EXPECT_EQ(LibN2K_statusValueLetter(3), 0);
}

// --- AIS tables -------------------------------------------------------------------------------

TEST(AisTables, MessagesCoverTheirMapRowsAndNameTheirPGN)
{
    struct Expect {
        std::uint8_t id;
        std::uint8_t first, count, group;
        std::uint32_t pgn;
    };
    // Messages of the same layout share their map rows: 1 and 3 both use rows 0 to 15, 4 and 11
    // rows 16 to 27, and message 5 follows at 28. A row added to one layout shifts the start of
    // those after it.
    const Expect expected[] = { { 1, 0, 16, 0, 129038 }, { 3, 0, 16, 0, 129038 }, { 4, 16, 12, 1, 129793 },
        { 11, 16, 12, 1, 129793 }, { 5, 28, 19, 2, 129794 }, { 7, 55, 12, 4, 129796 }, { 13, 55, 12, 4, 129796 },
        { 18, 103, 21, 13, 129039 }, { 26, 193, 11, 22, 129812 } };
    for (const Expect& e : expected) {
        AISCursor c;
        AISCursor_reset(&c);
        AISCursor_findMessage(&c, e.id, 0);
        ASSERT_TRUE(AISCursor_isValid(&c)) << int(e.id);
        EXPECT_EQ(c.message->firstMapRow, e.first);
        EXPECT_EQ(AISCursor_fieldCount(&c), e.count);
        EXPECT_EQ(c.message->layoutGroup, e.group);
        // The cursor supplies a row index of the PGN table, not a PGN, hence the step through
        // LibN2K_pgnAt.
        EXPECT_EQ(LibN2K_pgnAt(AISCursor_pgnRow(&c))->pgn, e.pgn) << int(e.id);
    }
    // Every map row of a message carries the message's layout group and a kept-apart type.
    for (const LibN2KAisMessage_s& m : kN2KAisMessages) {
        for (std::uint32_t k = 0; k < m.fieldCount; ++k) {
            // Position k within a message is row firstMapRow + k of the shared map.
            const LibN2KAisFieldMap_s& row = kN2KAisFieldMap[m.firstMapRow + k];
            EXPECT_EQ(row.layoutGroup, m.layoutGroup);
            EXPECT_GE(row.repositoryType, 178u);
            EXPECT_NE(LibN2K_aisFieldRow(row.aisField), nullptr);
        }
    }
    EXPECT_EQ(kN2KAisFieldMap[0].aisField, 29u);
    EXPECT_STREQ(LibN2K_aisFieldRow(29)->name, "Message ID");
    EXPECT_EQ(LibN2K_aisFieldRow(29)->bits, 6);
    EXPECT_EQ(kN2KAisFieldMap[7].repositoryType, static_cast<std::uint32_t>(RD_AIS_LongitudeWGS84));
    EXPECT_EQ(LibN2K_aisFieldRow(59)->bits, 28);
    EXPECT_EQ(LibN2K_aisFieldRow(N2KTableSize::AIS_FIELDS - 1)->bits, 255);
    // The number of rows is the first index outside the table and gives null.
    EXPECT_EQ(LibN2K_aisFieldRow(N2KTableSize::AIS_FIELDS), nullptr);
    EXPECT_EQ(LibN2K_aisRangeRow(16), nullptr);
}

TEST(AisTables, ClassAPositionFieldsAddUpToTheMessagesBits)
{
    AISCursor c;
    AISCursor_reset(&c);
    AISCursor_findMessage(&c, 1, 0);
    std::uint32_t bits = 0;
    for (std::uint32_t k = 0; k < AISCursor_fieldCount(&c); ++k) {
        // The width is asked of the selected field, so the selection has to come first in each
        // round.
        AISCursor_selectField(&c, k);
        bits += AISCursor_fieldBits(&c);
    }
    EXPECT_EQ(bits, 168u); // one slot
}

TEST(AisCursor, FindsPartsAndFields)
{
    AISCursor c;
    AISCursor_reset(&c);
    // A reset cursor holds no message, which the row 0xFF shows.
    EXPECT_EQ(c.binaryFlag, 0x80);
    EXPECT_EQ(c.destinationIndicator, 0x80);
    EXPECT_EQ(AISCursor_pgnRow(&c), 0xFF);
    // Message 24 has one row for each of its parts, and part 1 is the second. Asking for part 2
    // must not run on into the row of another message.
    AISCursor_findMessage(&c, 24, 1);
    ASSERT_TRUE(AISCursor_isValid(&c));
    EXPECT_STREQ(c.message->name, "Class B 'CS' Static data Part 'B'");
    AISCursor_findMessage(&c, 24, 2);
    // A failed search leaves the cursor invalid rather than on the message found before.
    EXPECT_FALSE(AISCursor_isValid(&c));
    AISCursor_findMessage(&c, 1, 1); // message 1 has one row only
    EXPECT_FALSE(AISCursor_isValid(&c));
    AISCursor_findMessage(&c, 27, 1); // the last row: nothing beyond it
    EXPECT_FALSE(AISCursor_isValid(&c));
    // Message 10 is known but has no mapped fields: the cursor is valid, the count is 0 and the
    // type reads 0.
    AISCursor_findMessage(&c, 10, 0);
    EXPECT_TRUE(AISCursor_isValid(&c));
    EXPECT_EQ(AISCursor_fieldCount(&c), 0u);
    EXPECT_EQ(AISCursor_repositoryType(&c), 0u);

    AISCursor_findMessage(&c, 1, 0);
    // Message 1 starts at map row 0, so position 7 is map row 7.
    AISCursor_selectField(&c, 7);
    EXPECT_EQ(AISCursor_repositoryType(&c), static_cast<std::uint32_t>(RD_AIS_LongitudeWGS84));
    EXPECT_EQ(AISCursor_aisField(&c), 59u);
    // The exponent comes back as an unsigned byte: 252 - 256 = -4, so the raw unit is 1/10000
    // minute.
    EXPECT_EQ(AISCursor_fieldExponent(&c), 252);
    EXPECT_EQ(AISCursor_ddDataType(&c), 12u);
    ASSERT_NE(AISCursor_conversion(&c), nullptr);
    AISCursor_selectField(&c, 99); // beyond the message: unchanged
    EXPECT_EQ(AISCursor_aisField(&c), 59u);

    // Longitude range: +/-108000000 with 108600000 for "not available".
    FieldValue v { 108600000, 0, 1, FIELD_VALID };
    // The range belongs to the field selected above. 180 degrees are 180 x 60 x 10000 = 108000000
    // units. The code 108600000 lies beyond that, so it has to be recognised before the limits are
    // applied or it would end as an error.
    AISCursor_checkRange(&c, &v);
    EXPECT_EQ(v.status, FIELD_NOT_AVAILABLE);
    v = { 108000001, 0, 1, FIELD_VALID };
    AISCursor_checkRange(&c, &v);
    EXPECT_EQ(v.status, FIELD_ERROR);
    // The limits themselves still count as valid.
    v = { -108000000, 0, 1, FIELD_VALID };
    AISCursor_checkRange(&c, &v);
    EXPECT_EQ(v.status, FIELD_VALID);
}

TEST(AisCursor, MessageAndPartOfRawPayloads)
{
    // Message 24 part B: id 24 (011000), repeat, MMSI, part number 01 at bit 38.
    const std::uint8_t partB[] = { 0x60, 0x00, 0x00, 0x00, 0x02, 0x00 };
    std::uint8_t id = 0;
    // Starts at a number that no call below expects, so a part that is not written shows up.
    std::uint8_t part = 9;
    AISCursor_messageAndPart(partB, &id, &part);
    EXPECT_EQ(id, 24);
    EXPECT_EQ(part, 1);
    const std::uint8_t partA[] = { 0x60, 0x00, 0x00, 0x00, 0x00, 0x00 };
    AISCursor_messageAndPart(partA, &id, &part);
    EXPECT_EQ(part, 0);
    // 0x14 is 000101 followed by 00, message 5. This message has no parts, so the ones at the
    // place of the part number must be ignored.
    const std::uint8_t message5[] = { 0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };
    AISCursor_messageAndPart(message5, &id, &part);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(part, 0);
}

TEST(AisTables, ConversionsTurnRawUnitsIntoSI)
{
    const LibN2KAisConversion_s* toRadians = LibN2K_aisConversion(1);
    // 71 / 4068 = 0.01745329, which is Pi / 180 to eight places, so degrees become radians in
    // integer arithmetic.
    EXPECT_EQ(toRadians->numerator, 71);
    EXPECT_EQ(toRadians->denominator, 4068);
    EXPECT_EQ(LibN2K_aisConversion(6)->numerator, 127);
    // A nautical mile is 1852 metres.
    EXPECT_EQ(LibN2K_aisConversion(7)->numerator, 1852);
    EXPECT_EQ(LibN2K_aisConversion(13)->denominator, 18);
    const LibN2KAisConversion_s* kelvin = LibN2K_aisConversion(15);
    // 27315 x 10^-2 = 273.15, the step from Celsius to Kelvin. The exponent is taken from the low
    // byte and has to be read as signed to give -2.
    EXPECT_EQ(kelvin->offsetMantissa, 27315);
    EXPECT_EQ(static_cast<std::int8_t>(kelvin->offsetExponent & 0xFF), -2);
    EXPECT_EQ(LibN2K_aisConversion(16), nullptr);
}

} // namespace

} // namespace lib_n2_k_binding_test_cases
