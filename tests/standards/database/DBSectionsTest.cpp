/*
 * Builds small database images in memory and checks what the section readers find in them.
 * sectionImage turns plain record lists into the bytes of a gateway database, a DBImage_read call
 * fills a view from those bytes, and the section lookups return pointers to raw records, or null
 * when there is no match. Byte positions such as [0] and [6] in the gateway checks refer to the
 * layouts written in sectionImage. The last test loads an engine monitor's image into a DBAnlg
 * instead.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBSections.h"
#include "standards/tables/generated/N0183Vocabulary.h"

namespace db_sections_test_cases {

using namespace StandardsLib;

namespace {

// One PGN record before it is encoded. It owns the fieldCount field records that start at
// firstField. The tests give repeatStart 255 to a record without a repeat group, and flags holds
// the priority in its low bits, 5 in 0x80 | 0x40 | 5, beside the enable bits.
struct N2KRecord {
    std::uint32_t pgn;
    std::uint16_t firstField;
    std::uint8_t fieldCount;
    std::uint8_t repeatStart;
    std::uint8_t flags;
    std::uint16_t period;
};

// The letters are borrowed, not copied; the tests pass string literals, which outlive the record.
// A fieldCount of 0 makes a sentence without fields, as RMC is below.
struct N183Record {
    const char* letters;
    std::uint16_t firstField;
    std::uint8_t fieldCount;
    std::uint8_t flags;
};

// A gateway database of the given records; field record i holds field number i, data type
// dataTypes[i % size] and repository type 100 + i in both sections.
std::vector<std::uint8_t> sectionImage(const std::vector<N2KRecord>& pgns, const std::vector<N183Record>& sentences,
    std::uint32_t fieldCount, const std::vector<std::uint8_t>& dataTypes = { 1 })
{
    // Nothing here sorts or checks the records: they land in the order given, so lists meant for
    // searching are written in ascending order, and firstField and fieldCount may reach past the
    // field records.
    TestImage image;
    image.beginBlock(kDBTypeGateway, false);
    image.writeName("S");
    image.beginBlock(kDBKeyN183Sentences, false);
    for (const N183Record& s : sentences) {
        // Bytes 0 to 3 take the formatter code, 8 and 9 the first field, 10 the field count and 11
        // the flags; the rest stay zero. Wider values go low byte first.
        std::uint8_t e[20] {};
        const std::uint32_t code = static_cast<std::uint32_t>(N183_formatterCode(s.letters));
        for (int b = 0; b < 4; ++b)
            e[b] = static_cast<std::uint8_t>(code >> (8 * b));
        e[8] = static_cast<std::uint8_t>(s.firstField);
        e[9] = static_cast<std::uint8_t>(s.firstField >> 8);
        e[10] = s.fieldCount;
        e[11] = s.flags;
        image.writeBytes(e, 20);
    }
    image.endBlock(static_cast<std::uint32_t>(sentences.size()));
    image.beginBlock(kDBKeyN183Fields, false);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        // The field number is byte 0 and the repository type byte 4, each cut to one byte, so 100
        // + i wraps to 0 at i = 156. With fieldCount above 0, dataTypes must not be empty, since
        // its size is the divisor.
        const std::uint8_t e[8] = { static_cast<std::uint8_t>(i), dataTypes[i % dataTypes.size()], 0, 255,
            static_cast<std::uint8_t>(100 + i), 0, 255, 0 };
        image.writeBytes(e, 8);
    }
    image.endBlock(fieldCount);
    image.beginBlock(kDBKeyN2KPGNs, false);
    for (const N2KRecord& r : pgns) {
        // PGN 127250 is 0x1F112 and is written as 12 F1 01; the zero after it lets the number be
        // read back as a 32-bit word. The first field is in bytes 4 and 5, the flags in 13 and the
        // period in 14 and 15.
        const std::uint8_t e[16] = { static_cast<std::uint8_t>(r.pgn), static_cast<std::uint8_t>(r.pgn >> 8),
            static_cast<std::uint8_t>(r.pgn >> 16), 0, static_cast<std::uint8_t>(r.firstField),
            static_cast<std::uint8_t>(r.firstField >> 8), r.fieldCount, 8, r.repeatStart, 0, 0, 0, 0, r.flags,
            static_cast<std::uint8_t>(r.period), static_cast<std::uint8_t>(r.period >> 8) };
        image.writeBytes(e, 16);
    }
    image.endBlock(static_cast<std::uint32_t>(pgns.size()));
    image.beginBlock(kDBKeyN2KFields, false);
    for (std::uint32_t i = 0; i < fieldCount; ++i) {
        // The number is byte 6 and the repository type byte 7 here, so checks on a PGN's field
        // look at [6] where those on a sentence's field look at [0].
        const std::uint8_t e[8] = { 0, 0, 0, 0, 8, 0, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(100 + i) };
        image.writeBytes(e, 8);
    }
    image.endBlock(fieldCount);
    image.endBlock(1);
    return image.bytes();
}

TEST(N2KSectionLookup, BinarySearchFindsEveryRecordAndNoGap)
{
    std::vector<N2KRecord> records;
    // Ascending, as a binary search needs. Seven records put matches at both ends and in the
    // middle.
    for (std::uint32_t pgn : { 59392u, 60928u, 126992u, 127250u, 127488u, 129025u, 130306u })
        records.push_back({ pgn, 0, 1, 255, 0x40, 100 });
    const auto bytes = sectionImage(records, {}, 4);
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, bytes.data(), bytes.size(), kDBTypeGateway), 0);
    ASSERT_TRUE(N2KSection_isValid(&view));
    for (const N2KRecord& r : records) {
        const std::uint8_t* found = N2KSection_findPGN(&view, r.pgn);
        ASSERT_NE(found, nullptr) << r.pgn;
        EXPECT_EQ(dbReadU32(found), r.pgn);
    }
    // Below the first record, between two records, one above a record that exists, one above the
    // last, and the largest 32-bit value.
    for (std::uint32_t missing : { 0u, 60000u, 127251u, 130307u, 0xFFFFFFFFu })
        EXPECT_EQ(N2KSection_findPGN(&view, missing), nullptr) << missing;

    // With a single record the first and the last are the same one, and it must still be found.
    const auto one = sectionImage({ { 127250, 0, 1, 255, 0, 0 } }, {}, 1);
    ASSERT_EQ(DBImage_readN2K(&view, one.data(), one.size(), kDBTypeGateway), 0);
    EXPECT_NE(N2KSection_findPGN(&view, 127250), nullptr);
    // An empty section is valid rather than an error; the lookups by number and by index both
    // answer null.
    const auto none = sectionImage({}, {}, 0);
    ASSERT_EQ(DBImage_readN2K(&view, none.data(), none.size(), kDBTypeGateway), 0);
    EXPECT_TRUE(N2KSection_isValid(&view));
    EXPECT_EQ(N2KSection_findPGN(&view, 127250), nullptr);
    EXPECT_EQ(N2KSection_pgnAt(&view, 0), nullptr);
}

TEST(N2KSectionLookup, FieldsAreBoundedByTheFieldRecordsAndFlagsRead)
{
    // The heading record owns fields 1 and 2 of the four, and the engine record owns field 3.
    const auto bytes = sectionImage({ { 127250, 1, 2, 3, 0x80 | 0x40 | 5, 0xFFFE }, { 127488, 3, 1, 255, 2, 100 } }, {}, 4);
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, bytes.data(), bytes.size(), kDBTypeGateway), 0);
    const std::uint8_t* heading = N2KSection_pgnAt(&view, 0);
    const std::uint8_t* engine = N2KSection_pgnAt(&view, 1);
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(engine, nullptr);
    // fieldOf adds its index to firstField and is limited by the section, not by fieldCount: index
    // 2 gives 1 + 2 = 3, the last record, and index 3 would be record 4, which does not exist. The
    // search by repository type below does stop at the record's own fields.
    EXPECT_EQ(N2KSection_fieldOf(&view, heading, 0)[6], 1);
    EXPECT_EQ(N2KSection_fieldOf(&view, heading, 2)[6], 3); // past its own fields, inside the section
    EXPECT_EQ(N2KSection_fieldOf(&view, heading, 3), nullptr);
    EXPECT_EQ(N2KSection_findFieldByRepositoryType(&view, heading, 102)[6], 2);
    EXPECT_EQ(N2KSection_findFieldByRepositoryType(&view, heading, 103), nullptr); // not one of its two
    EXPECT_EQ(N2KRecord_priority(heading), 5);
    EXPECT_TRUE(N2KRecord_rxEnabled(heading));
    EXPECT_TRUE(N2KRecord_txEnabled(heading));
    // The period 0xFFFE does not count as periodic, while the engine record's 100 does.
    EXPECT_FALSE(N2KRecord_isPeriodic(heading));
    EXPECT_TRUE(N2KRecord_hasRepeatGroup(heading));
    EXPECT_FALSE(N2KRecord_rxEnabled(engine));
    EXPECT_TRUE(N2KRecord_isPeriodic(engine));
    EXPECT_FALSE(N2KRecord_hasRepeatGroup(engine));
    EXPECT_EQ(N2KRecord_priority(nullptr), 0);
    EXPECT_FALSE(N2KRecord_isPeriodic(nullptr));

    // A claimed count beyond the block: the search stays inside it.
    auto hostile = bytes;
    const std::uint8_t* database = hostile.data();
    DBBlockView pgns {};
    ASSERT_EQ(DBImage_findBlock(database, kDBKeyN2KPGNs, hostile.size(), &pgns), 0);
    // The block's header takes the 16 bytes before its first entry, and the claimed count starts
    // at byte 8 of it. The bytes are changed in place, so the copy's storage does not move.
    const auto headerAt = static_cast<std::size_t>(pgns.entries - hostile.data()) - 16;
    hostile[headerAt + 8] = 0xFF;
    hostile[headerAt + 9] = 0xFF;
    // The oversized count does not make the read fail, so the bound has to hold in the search
    // itself.
    ASSERT_EQ(DBImage_readN2K(&view, hostile.data(), hostile.size(), kDBTypeGateway), 0);
    EXPECT_NE(N2KSection_findPGN(&view, 127488), nullptr);
    // A number above both records drives the search upwards, where trusting the claimed count
    // would take it past the block's end.
    EXPECT_EQ(N2KSection_findPGN(&view, 200000), nullptr);
}

TEST(N183SectionLookup, SentencesFieldsAndSpans)
{
    // The sentences share out the five fields: ABM has field 0, GGA fields 1 to 3, RMC none and
    // VDO field 4. The flags differ so that each query below has a record to answer for it.
    const std::vector<N183Record> sentences = { { "ABM", 0, 1, 0x04 | 0x80 }, { "GGA", 1, 3, 0x40 },
        { "RMC", 4, 0, 0x20 }, { "VDO", 4, 1, 0x04 } };
    const auto bytes = sectionImage({}, sentences, 5,
        { DT0183_Latitude, DT0183_Latitude, DT0183_Latitude, DT0183_Latitude, DT0183_Latitude });
    DBN183View view {};
    ASSERT_EQ(DBImage_readN183(&view, bytes.data(), bytes.size(), kDBTypeGateway), 0);
    for (const N183Record& s : sentences)
        EXPECT_TRUE(N183Record_isFormatter(N183Section_findSentence(&view, s.letters), s.letters)) << s.letters;
    // ZDA sorts after the last sentence and AAA before the first, so both ends of the search are
    // covered.
    EXPECT_EQ(N183Section_findSentence(&view, "ZDA"), nullptr);
    EXPECT_EQ(N183Section_findSentence(&view, "AAA"), nullptr);
    const std::uint8_t* gga = N183Section_findSentence(&view, "GGA");
    EXPECT_EQ(N183Section_fieldOf(&view, gga, 0)[0], 1);
    EXPECT_EQ(N183Section_findFieldByRepositoryType(&view, gga, 103)[0], 3);
    // Repository type 100 belongs to field 0, which is ABM's, so GGA must not find it.
    EXPECT_EQ(N183Section_findFieldByRepositoryType(&view, gga, 100), nullptr);
    EXPECT_EQ(N183Section_fieldSpan(&view, N183Section_sentenceAt(&view, 0)), 0u + 2); // field 0, a latitude
    EXPECT_EQ(N183Section_fieldSpan(&view, N183Section_findSentence(&view, "RMC")), 0u);
    EXPECT_EQ(N183Section_fieldAt(&view, 4)[0], 4);
    EXPECT_EQ(N183Section_fieldAt(&view, 5), nullptr);
    EXPECT_TRUE(N183Record_isABM(N183Section_sentenceAt(&view, 0)));
    EXPECT_TRUE(N183Record_isVDO(N183Section_sentenceAt(&view, 3)));
    EXPECT_FALSE(N183Record_isBBM(N183Section_sentenceAt(&view, 3)));
    EXPECT_TRUE(N183Record_isEncapsulated(N183Section_sentenceAt(&view, 0)));
    EXPECT_TRUE(N183Record_txEnabled(N183Section_sentenceAt(&view, 0)));
    EXPECT_TRUE(N183Record_rxEnabled(gga));
    EXPECT_TRUE(N183Record_isEvent(N183Section_findSentence(&view, "RMC")));
    EXPECT_FALSE(N183Record_isEvent(nullptr));
    EXPECT_FALSE(N183Field_isText(nullptr));
}

TEST(N183SectionLookup, LatitudeAtFieldTwoSpansToFour)
{
    // The single data type repeats, making all three fields latitudes. The span is where the
    // furthest one ends, 2 + 2 = 4, not the sum of three widths, 6.
    const auto bytes = sectionImage({}, { { "GLL", 0, 3, 0x40 } }, 3, { DT0183_Latitude });
    DBN183View view {};
    ASSERT_EQ(DBImage_readN183(&view, bytes.data(), bytes.size(), kDBTypeGateway), 0);
    EXPECT_EQ(N183Section_fieldSpan(&view, N183Section_sentenceAt(&view, 0)), 4u);
}

TEST(DBAnlgBlocks, EntriesOnlyThroughTheIndexAndInsideTheBlock)
{
    TestImage image;
    image.writeEngineMonitor("EM");
    const auto bytes = image.bytes();
    DBAnlg anlg;
    ASSERT_EQ(anlg.load(bytes.data(), bytes.size()), 0);
    const IDBAnlg& access = anlg;
    EXPECT_EQ(access.inputCount(), 3u);
    EXPECT_EQ(access.configCount(), 2u);
    EXPECT_EQ(access.thirdCount(), 0u);
    EXPECT_EQ(access.inputEntry(2)[0], 3);
    EXPECT_EQ(access.inputEntry(3), nullptr);
    // Entry 1 is the last configuration, so no following entry marks its end.
    EXPECT_EQ(anlg.configRoom(access.configEntry(1)), 24u);
    // An entry holds the bytes up to the next one, not those of the entries after it.
    EXPECT_EQ(anlg.configRoom(access.configEntry(0)),
        static_cast<std::uint32_t>(access.configEntry(1) - access.configEntry(0)));
    EXPECT_EQ(access.thirdEntry(0), nullptr);

    const auto gateway = sectionImage({}, {}, 0);
    // The failed load must also leave nothing of the engine monitor loaded before: entry 0 is null
    // afterwards.
    EXPECT_EQ(anlg.load(gateway.data(), gateway.size()), QVN_ERR_DB_BLOCK_NOT_FOUND);
    EXPECT_EQ(anlg.inputEntry(0), nullptr);
    // A block without an index hands out nothing.
    TestImage plain;
    // The count still reads 2 without an index, so a count above 0 does not promise an entry, and
    // callers have to test the pointer.
    plain.beginBlock(kDBTypeEngineMonitor, false);
    plain.writeEntries(kDBKeyAnalogueInputs, 2, 8, false);
    plain.endBlock(1);
    const auto plainBytes = plain.bytes();
    ASSERT_EQ(anlg.load(plainBytes.data(), plainBytes.size()), 0);
    EXPECT_EQ(anlg.inputCount(), 2u);
    EXPECT_EQ(anlg.inputEntry(0), nullptr);
}

} // namespace

} // namespace db_sections_test_cases
