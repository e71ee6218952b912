/*
 * These tests cover the sentence section of a database, from filling it out of the standard tables
 * to writing it and describing it as text. Populating creates a sentence for each supported table
 * row, with its fields as children; the tests then switch sentences on or off through their public
 * members. Writing makes two passes, one for sentence records and one for fields, and each record
 * points to its group in the field block. The results are read back with the image reader, so
 * writer and reader are checked against each other.
 */
#include <gtest/gtest.h>

#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBN183Field.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/generated/N0183TableSizes.h"
#include "standards/tables/generated/N0183Vocabulary.h"

namespace dbn183_sentence_test_cases {

using namespace StandardsLib;

namespace {

// A gateway root with one populated sentence section. The section is held both by the tree and by
// its own pointer, so tests can reach it without a lookup.
struct N183Tree {
    DBComponent root { "Gateway" };
    std::shared_ptr<DBN183Sentences> n183s = std::make_shared<DBN183Sentences>(0, "N183s", nullptr);

    N183Tree()
    {
        root.addShared(n183s);
        n183s->populate();
    }

    DBN183Sentence* sentence(const char* letters) const
    {
        // Gives null when the section has no such sentence, as for WPL, so the caller has to check
        // before using the result.
        return n183s->findByFormatterCode(static_cast<std::uint32_t>(N183_formatterCode(letters)));
    }

    std::vector<std::uint8_t> write()
    {
        // Indexes are given out before the first block is written, so both passes over the tree
        // work from the same numbering.
        root.assignFinalIndexes();
        TestImage image;
        image.beginBlock(kDBTypeGateway, false);
        image.writeName("Gateway");
        for (const std::uint32_t key : { kDBKeyN183Sentences, kDBKeyN183Fields }) {
            image.beginBlock(key, false);
            // writeEntries returns how many entries it wrote, and that number becomes the count in
            // the block header. A wrong count would make the reader miss entries or look for ones
            // that are not there.
            const int count = n183s->writeEntries(image, key);
            image.endBlock(static_cast<std::uint32_t>(count));
        }
        image.endBlock(1);
        return image.bytes();
    }
};

TEST(DBN183Populate, TheStandardTablesGiveFortyThreeSentencesInRowOrder)
{
    N183Tree tree;
    std::vector<std::string> formatters;
    // Starts below row 0 so the first row passes too. The strict comparison also rules out a row
    // that appears twice.
    std::int32_t lastRow = -1;
    for (const auto& child : tree.n183s->children()) {
        const auto* sentence = dynamic_cast<const DBN183Sentence*>(child.get());
        ASSERT_NE(sentence, nullptr);
        EXPECT_GT(sentence->getIndex(), lastRow);
        lastRow = sentence->getIndex();
        formatters.push_back(sentence->getFormatter());
        // The name is the section's, handed down when the sentence is made; only the formatter
        // tells sentences apart.
        EXPECT_EQ(sentence->getName(), "N183s");
    }
    const std::vector<std::string> expected = { "AAM", "ABM", "APB", "BBM", "BWC", "BWR", "DBT", "DPT", "DSC", "DSE",
        "DTM", "GGA", "GLL", "GNS", "GRS", "GSA", "GST", "GSV", "HDG", "HDM", "HDT", "HSC", "MDA", "MTW", "MWD", "MWV",
        "RMA", "RMB", "RMC", "ROT", "RPM", "RSA", "THS", "VBW", "VDM", "VDO", "VDR", "VHW", "VLW", "VTG", "VWR", "XTE",
        "ZDA" };
    EXPECT_EQ(formatters, expected);
    EXPECT_EQ(tree.sentence("WPL"), nullptr);
    EXPECT_EQ(tree.root.getN183Sentences("N183s"), tree.n183s.get());
    // The lookup goes by kind as well as by name, so a sentence section is not returned as a PGN
    // section.
    EXPECT_EQ(tree.root.getN2KPGNs("N183s"), nullptr);
}

TEST(DBN183Populate, MultiPartAndRepeatingGroups)
{
    N183Tree tree;
    const DBN183Sentence* gsv = tree.sentence("GSV");
    ASSERT_NE(gsv, nullptr);
    // Field positions count from 0, and 0xFF means that the sentence has no such field. GSV
    // repeats a group of four values for up to four satellites.
    EXPECT_EQ(gsv->totalField, 0);
    EXPECT_EQ(gsv->numberField, 1);
    EXPECT_EQ(gsv->sequenceField, 0xFF);
    EXPECT_EQ(gsv->tupleSize, 4);
    EXPECT_EQ(gsv->tupleMax, 4);
    EXPECT_EQ(gsv->tupleRepository, 51u);
    EXPECT_EQ(gsv->multiPartCode(), 1);
    EXPECT_NE(gsv->tupleStart, nullptr);

    DBN183Sentence* vdm = tree.sentence("VDM");
    ASSERT_NE(vdm, nullptr);
    EXPECT_EQ(vdm->multiPartCode(), 3);
    vdm->rx = 1;
    // Left uninitialised, so the masks below only hold reliably if fillRecord sets the whole of
    // byte 11.
    std::uint8_t record[20];
    vdm->fillRecord(record);
    // Byte 11 packs several values. Its low two bits hold the multi-part code, 3 for VDM, and with
    // the next bit set the low three read 7.
    EXPECT_EQ(record[11] & 0x07, 0x04 | 3);
    EXPECT_EQ(record[11] & 0x20, 0x20);
    EXPECT_EQ(record[11] & 0xC0, 0x40);

    // A sequential message id without a repository type numbers the sentence but is no field.
    for (std::uint32_t row = 0; row < N0183TableSize::SENTENCES; ++row) {
        const CN183Sentence_s* table = CN183Lib_sentenceAt(row);
        for (std::uint32_t k = 0; k < table->fieldCount; ++k) {
            const CN183Field_s* field = CN183Lib_fieldAt(table->firstFieldIndex + k);
            if (field->dataType != DT0183_SeqMessageID || field->repositoryType != 0)
                continue;
            // Built straight from the table row, without a parent, so the check does not depend on
            // which rows populate takes in.
            const DBN183Sentence sentence(row, "N183s", nullptr);
            EXPECT_EQ(sentence.sequenceField, field->fieldNumber) << table->address;
            // A field's index is its row in the field table, so a match would mean that the
            // message id had become a child after all.
            for (const auto& child : sentence.children())
                EXPECT_NE(child->getIndex(), static_cast<std::int32_t>(table->firstFieldIndex + k));
        }
    }
}

TEST(DBN183Write, DisabledSentencesWriteNothingAndGroupsFollowPosition)
{
    N183Tree tree;
    for (const char* letters : { "GGA", "RMA", "ZDA" }) {
        DBN183Sentence* sentence = tree.sentence(letters);
        ASSERT_NE(sentence, nullptr) << letters;
        sentence->tx = 1;
        sentence->rate = 500;
    }
    tree.sentence("GLL")->rx = 0; // between GGA and RMA, disabled
    const auto bytes = tree.write();
    DBN183View view {};
    ASSERT_EQ(DBImage_readN183(&view, bytes.data(), bytes.size(), kDBTypeGateway), 0);
    ASSERT_EQ(view.sentences.count, 3u);
    // Bytes 8 and 9 of a record give the position of its first field in the field block. That is
    // the sum of the child counts of the sentences written before it, so RMA starts right after
    // GGA's fields although GLL lies between them in the table.
    std::uint32_t expectedFirst = 0;
    for (const char* letters : { "GGA", "RMA", "ZDA" }) {
        const std::uint8_t* record = N183Section_findSentence(&view, letters);
        ASSERT_NE(record, nullptr) << letters;
        const DBN183Sentence* sentence = tree.sentence(letters);
        EXPECT_EQ(dbReadU16(record + 8), expectedFirst) << letters;
        EXPECT_EQ(record[10], sentence->childCount()) << letters;
        EXPECT_EQ(record[17], std::string(letters) == "RMA" ? 200u : sentence->indexToParent()) << letters;
        EXPECT_EQ(record[4], static_cast<std::uint8_t>(sentence->talker[0]));
        EXPECT_EQ(record[6], static_cast<std::uint8_t>(sentence->talker[0]));
        EXPECT_EQ(dbReadU16(record + 18), 500);
        EXPECT_TRUE(N183Record_txEnabled(record));
        std::uint32_t k = 0;
        for (const auto& child : sentence->children()) {
            const auto* field = dynamic_cast<const DBN183Field*>(child.get());
            // Fields are addressed by their place within the sentence's group, which has to follow
            // the order of the children.
            const std::uint8_t* entry = N183Section_fieldOf(&view, record, k++);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry[0], field->row()->fieldNumber) << letters;
            EXPECT_EQ(entry[4], static_cast<std::uint8_t>(field->row()->repositoryType)) << letters;
        }
        expectedFirst += static_cast<std::uint32_t>(sentence->childCount());
    }
    // The total equals the sum over the three enabled sentences, so disabled ones leave no fields
    // behind either.
    EXPECT_EQ(view.fields.count, expectedFirst);

    DBN183Sentence* gga = tree.sentence("GGA");
    // The rate is stored in 16 bits, at most 65535. Cut to that width 70000 would become 4464, so
    // fillRecord throws instead.
    gga->rate = 70000;
    std::uint8_t record[20] {};
    EXPECT_THROW(gga->fillRecord(record), std::out_of_range);

    tree.n183s->disableAll();
    EXPECT_EQ(tree.n183s->writeEntries(*std::make_unique<TestImage>(), kDBKeyN183Sentences), 0);
}

TEST(DBN183Describe, SentenceAndFieldLines)
{
    N183Tree tree;
    QuorKitLib::TreeNode node;
    tree.sentence("GSV")->describeTree(node);
    // rfind with position 0 only tests the start of the text; the description behind it comes from
    // the tables and is left open.
    EXPECT_EQ(node.text().rfind("GSV - ", 0), 0u);
    std::vector<std::string> lines;
    for (const auto& line : node.children())
        lines.push_back(line.text());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Multi Part Settings : Std Multi part"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Tuple size: 4"), lines.end());
    // Fields come after the sentence's own setting lines, so the last child is a field with lines
    // of its own.
    const auto& field = node.children().back();
    ASSERT_FALSE(field.children().empty());
    EXPECT_EQ(field.children()[0].text().rfind("-Enabled: ", 0), 0u);
}

} // namespace

} // namespace dbn183_sentence_test_cases
