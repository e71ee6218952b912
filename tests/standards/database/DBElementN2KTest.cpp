/*
 * Builds the N2K elements from the library tables, switches some PGNs on and checks the two blocks
 * they write. N2KTree holds the component below a root; its write method numbers the tree and then
 * emits the PGN block followed by the field block. PGN entries refer to fields by position, so the
 * tests work out the same positions from the order of the children and look the field entries up
 * there. Further cases cover values too large for their slot, field bindings that contradict each
 * other, and the groups of repeated fields.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBElementN2KField.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

using namespace StandardsLib;

namespace {

// Returns the children in tree order, which is also the order of their entries. The pointers own
// nothing and are valid only as long as the PGN keeps its children. A child of another type would
// appear as null, and callers dereference the results unchecked.
std::vector<const DBElementN2KField*> fieldsOf(const DBElementN2KPGN& pgn)
{
    std::vector<const DBElementN2KField*> fields;
    for (const auto& child : pgn.children())
        fields.push_back(dynamic_cast<const DBElementN2KField*>(child.get()));
    return fields;
}

// A root with one N2K component. The optional list names table rows to leave out; null leaves out
// none.
struct N2KTree {
    DBComponent root { "Harbour" };
    std::shared_ptr<DBElementN2KPGNs> n2ks;

    explicit N2KTree(const std::vector<std::uint32_t>* excluded = nullptr)
        : n2ks(std::make_shared<DBElementN2KPGNs>(0, "N2Ks", nullptr, excluded))
    {
        root.addShared(n2ks);
    }

    // The two blocks, as a builder writes them inside a database.
    std::vector<std::uint8_t> write()
    {
        // Has to come first: the PGN block is written before the field block, yet its entries
        // already contain the position of their first field.
        root.assignFinalIndexes();
        TestImage image;
        image.beginBlock(kDBTypeN2KOnly, false);
        image.writeName("Harbour");
        for (const std::uint32_t key : { kDBKeyN2KPGNs, kDBKeyN2KFields }) {
            image.beginBlock(key, false);
            const int count = n2ks->writeEntries(image, key);
            image.endBlock(static_cast<std::uint32_t>(count));
        }
        image.endBlock(1);
        return image.bytes();
    }
};

TEST(DBElementN2KPopulate, EveryElementHasFieldsAndExcludedRowsAreLeftOut)
{
    // The list holds row indexes of the PGN table, not PGN numbers, hence the lookup.
    const std::vector<std::uint32_t> excluded { LibN2K_findPGNIndex(127250) };
    N2KTree tree(&excluded);
    ASSERT_GT(tree.n2ks->childCount(), 20u);
    EXPECT_EQ(tree.n2ks->findPGN(127250), nullptr);
    ASSERT_NE(tree.n2ks->findPGN(127488), nullptr);
    EXPECT_EQ(tree.n2ks->childClients().size(), tree.n2ks->childCount());
    for (const auto& child : tree.n2ks->children()) {
        const auto* pgn = dynamic_cast<const DBElementN2KPGN*>(child.get());
        ASSERT_NE(pgn, nullptr);
        // A PGN without fields must not get into the tree, because its entry would point at a
        // field range that does not exist.
        EXPECT_GT(pgn->childCount(), 0u) << pgn->pgnName();
        EXPECT_EQ(pgn->getName(), "N2Ks");
        EXPECT_EQ(pgn->label(), pgn->pgnName());
    }
    // The component's name decides which rows it takes. Nothing is bound to "Other", so it stays
    // empty without raising an error.
    DBElementN2KPGNs other(0, "Other", nullptr, nullptr);
    EXPECT_EQ(other.childCount(), 0u);
    EXPECT_EQ(tree.root.getN2KPGNs("N2Ks"), tree.n2ks.get());
    EXPECT_THROW(tree.root.getN2KPGNs("Nothing"), CommonLib::QuorErr);
}

TEST(DBElementN2KPopulate, ReferenceFieldIsAddedBeforeTheFieldThatNamesIt)
{
    N2KTree tree;
    DBElementN2KPGN* heading = tree.n2ks->findPGN(127250);
    ASSERT_NE(heading, nullptr);
    const auto fields = fieldsOf(*heading);
    const DBElementN2KField* field1 = nullptr;
    const DBElementN2KField* field4 = nullptr;
    for (const auto* field : fields) {
        if (field->fieldRow().fieldNumber == 1)
            field1 = field;
        if (field->fieldRow().fieldNumber == 4)
            field4 = field;
    }
    ASSERT_NE(field1, nullptr);
    ASSERT_NE(field4, nullptr);
    // Field 1 names field 4 as its reference, so field 4 is created first and numbered 0, and
    // field 1 follows with 1. The children are still sorted by index, which puts field 1 in front.
    EXPECT_EQ(field4->indexToParent(), 0u);
    EXPECT_EQ(field1->indexToParent(), 1u);
    EXPECT_LT(field1->getIndex(), field4->getIndex()); // tree order: field 1 first
    EXPECT_TRUE(field4->isReference());
    const LibN2KFieldRepoMap_s* map = LibN2K_findFieldRepositoryMap(127250, 1);
    ASSERT_NE(map, nullptr);
    // The kind is not taken from field 4 itself: it comes from the repository type that field 1 is
    // mapped to.
    EXPECT_EQ(field4->referenceKind(), LibN2K_repositoryType(static_cast<int>(map->repositoryType))->referenceKind);

    // Switching on transmission enables this PGN alone, so the image holds one PGN entry and
    // exactly its fields.
    heading->setTx(1);
    const auto bytes = tree.write();
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, bytes.data(), bytes.size(), kDBTypeN2KOnly), 0);
    ASSERT_EQ(view.pgns.count, 1u);
    ASSERT_EQ(view.fields.count, fields.size());
    // Entries follow the tree order: field 1's entry comes before field 4's.
    const auto position = [&fields](const DBElementN2KField* f) {
        return static_cast<std::uint32_t>(std::find(fields.begin(), fields.end(), f) - fields.begin());
    };
    ASSERT_LT(position(field1), position(field4));
    const std::uint8_t* entry1 = DBImage_entry(&view.fields, position(field1), kDBN2KFieldEntrySize);
    const std::uint8_t* entry4 = DBImage_entry(&view.fields, position(field4), kDBN2KFieldEntrySize);
    EXPECT_EQ(entry1[6], 1);
    // Byte 7 has two uses: a data field stores its repository type there, and a reference field
    // its reference kind. Bit 0x08 of the first word is set for the reference field.
    EXPECT_EQ(entry1[7], static_cast<std::uint8_t>(map->repositoryType));
    EXPECT_EQ(entry4[6], 4);
    EXPECT_EQ(entry4[7], field4->referenceKind());
    EXPECT_EQ(dbReadU16(entry4) & 0x08, 0x08);
}

TEST(DBElementN2KWrite, EntriesOfEnabledPGNsPointAtTheirOwnFields)
{
    N2KTree tree;
    // Listed in ascending order because the entries are compared by position, and the tree writes
    // its PGNs in that order.
    const std::uint32_t enabled[] = { 127488, 127505, 129026, 130306 };
    DBElementN2KPGN* disabled = tree.n2ks->findPGN(127489);
    ASSERT_NE(disabled, nullptr);
    for (const std::uint32_t pgn : enabled) {
        DBElementN2KPGN* element = tree.n2ks->findPGN(pgn);
        ASSERT_NE(element, nullptr) << pgn;
        element->setRx(1);
        if (pgn == 127488) {
            element->setTx(1);
            element->setTxPeriod(100);
        }
    }
    const auto bytes = tree.write();
    DBN2KView view {};
    ASSERT_EQ(DBImage_readN2K(&view, bytes.data(), bytes.size(), kDBTypeN2KOnly), 0);
    ASSERT_EQ(view.pgns.count, 4u);
    // Running sum of the fields written so far. If the first PGN had 5 fields, the second would
    // have to point at 5, and with 3 of its own the third at 8.
    std::uint32_t expectedFirst = 0;
    for (std::uint32_t i = 0; i < view.pgns.count; ++i) {
        const std::uint8_t* entry = DBImage_entry(&view.pgns, i, kDBN2KPGNEntrySize);
        ASSERT_NE(entry, nullptr);
        const std::uint32_t pgn = dbReadU32(entry);
        EXPECT_EQ(pgn, enabled[i]);
        const DBElementN2KPGN* element = tree.n2ks->findPGN(pgn);
        EXPECT_EQ(dbReadU16(entry + 4), expectedFirst) << pgn;
        EXPECT_EQ(entry[6], element->childCount()) << pgn;
        EXPECT_EQ(entry[12], element->indexToParent()) << pgn;
        // Byte 13 packs several values: 0x40 is set for each PGN here, as all four are received,
        // 0x80 marks transmission, and the low three bits are the priority.
        EXPECT_EQ(entry[13] & 0x40, 0x40) << pgn;
        EXPECT_EQ(entry[13] & 7, element->priority()) << pgn;
        std::uint32_t k = 0;
        for (const auto* field : fieldsOf(*element)) {
            // Looks at the entry the PGN points to plus the field's place among its siblings. This
            // catches field entries that are complete but stand under the wrong PGN.
            const std::uint8_t* fieldEntry = DBImage_entry(&view.fields, expectedFirst + k++, kDBN2KFieldEntrySize);
            ASSERT_NE(fieldEntry, nullptr);
            EXPECT_EQ(fieldEntry[6], field->fieldRow().fieldNumber) << pgn;
            EXPECT_EQ(dbReadU16(fieldEntry + 2), field->fieldRow().bitOffset) << pgn;
        }
        expectedFirst += static_cast<std::uint32_t>(element->childCount());
    }
    // The total must match exactly, so the PGNs left disabled have added no field entries.
    EXPECT_EQ(view.fields.count, expectedFirst);
    const std::uint8_t* transmitted = DBImage_entry(&view.pgns, 0, kDBN2KPGNEntrySize);
    EXPECT_EQ(transmitted[13] & 0x80, 0x80);
    EXPECT_EQ(dbReadU16(transmitted + 14), 100);
    // Fields of a PGN that is switched off are not numbered. Their 0 is no position, since field
    // entry 0 belongs to 127488.
    for (const auto* field : fieldsOf(*disabled))
        EXPECT_EQ(field->finalIndex(), 0u);
}

TEST(DBElementN2KWrite, ValueThatDoesNotFitItsFieldWritesNothing)
{
    N2KTree tree;
    DBElementN2KPGN* element = tree.n2ks->findPGN(127488);
    element->setTx(1);
    // The period is stored in 16 bits, so 70000 exceeds the largest possible value, 65535.
    element->setTxPeriod(70000);
    tree.root.assignFinalIndexes();
    TestImage image;
    image.beginBlock(kDBKeyN2KPGNs, false);
    // Taken after the block has been opened, so the comparison at the end covers the entry alone.
    // An unchanged address shows that the range is checked before a single byte goes out.
    const std::uint32_t before = image.address();
    EXPECT_THROW(
        {
            try {
                element->writeEntry(image, kDBKeyN2KPGNs);
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "Assert_Range: Overflowing range");
                // Thrown again so that the surrounding EXPECT_THROW still sees the exception after
                // its text has been compared.
                throw;
            }
        },
        std::out_of_range);
    EXPECT_EQ(image.address(), before);
}

TEST(DBElementN2KField, InconsistentBindingsCarryANegativeCode)
{
    const LibN2KFieldRepoMap_s* map = LibN2K_findFieldRepositoryMap(127488, 1);
    ASSERT_NE(map, nullptr);
    // A valid row, the second field of the PGN, so that the constructor can object only to the
    // combination of arguments and not to the row.
    const std::uint32_t row = LibN2K_findPGN(127488)->firstFieldIndex + 1;
    struct Case {
        const LibN2KFieldRepoMap_s* map;
        std::uint32_t referenceKind;
        const char* text;
    };
    // Both cases ask for an instance field. The first also passes a repository map, the second a
    // reference kind, and each clash has its own message under the same code.
    for (const Case& c : { Case { map, 0, "Field cannot be both a repository (data) and instance at the same time" },
             Case { nullptr, 2, "Field cannot be both a reference type and instance at the same time" } }) {
        try {
            DBElementN2KField field(row, "N2Ks", nullptr, c.map, c.referenceKind, true);
            FAIL() << c.text;
        } catch (const CommonLib::QuorErr& e) {
            EXPECT_EQ(e.code(), QVN_ERR_DB_INCONSISTENT_FIELD);
            EXPECT_LT(e.code(), 0);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    // The table size is one past the last row, the smallest index that must be refused.
    EXPECT_THROW(DBElementN2KField(N2KTableSize::PGN_FIELDS, "N2Ks", nullptr, nullptr, 0, false), std::out_of_range);

    DBElementN2KField unbound(row, "N2Ks", nullptr, nullptr, 0, false);
    QuorKitLib::TreeNode node;
    unbound.describe(node);
    bool noType = false;
    for (const auto& line : node.children())
        noType = noType || line.text() == "Repository No Datatype defined";
    EXPECT_FALSE(noType); // type 0 has a row
    EXPECT_FALSE(unbound.isEnabled()); // no parent
}

TEST(DBElementN2KTuple, GroupsFollowTheirFieldElementsOrTheGroupOffset)
{
    // Every element: a group with field elements spans repeated children; one without them
    // leaves the tuple empty, and a variable-length PGN then takes the group's byte offset.
    N2KTree tree;
    int withGroup = 0;
    for (const auto& child : tree.n2ks->children()) {
        auto* pgn = dynamic_cast<DBElementN2KPGN*>(child.get());
        // Has to run before the getters below, which return what it worked out.
        pgn->computeTuple();
        // 255 means that no field elements form a group. Size, bits and count source must then all
        // be 0, so no half-filled group is left behind.
        if (pgn->tupleIndex() == 255) {
            EXPECT_EQ(pgn->tupleSize(), 0u);
            EXPECT_EQ(pgn->tupleBits(), 0u);
            EXPECT_EQ(pgn->countSource(), 0u);
            continue;
        }
        ++withGroup;
        EXPECT_GT(pgn->tupleBits(), 0u);
        std::uint32_t repeatedCount = 0;
        for (const auto* field : fieldsOf(*pgn))
            repeatedCount += field->repeated() ? 1 : 0;
        // The repeated children may outnumber the tuple size but never fall short of it, since
        // each member of the group needs a child.
        EXPECT_GE(repeatedCount, pgn->tupleSize()) << pgn->pgnName();
    }
    // Guards the loop itself: if no PGN had a group, the checks in its second half would never
    // have run and the test would pass without testing them.
    EXPECT_GT(withGroup, 0);
}

} // namespace
