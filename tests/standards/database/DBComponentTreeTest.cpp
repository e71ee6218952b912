/*
 * Checks the component tree on small hand-made trees: how children are stored and ordered, how
 * enabled nodes are numbered, and how entries and descriptions come out. The two test node types
 * share one enabled flag, since a field asks its parent, so disabling an element silences its
 * fields too. SmallTree builds a fixed shape and assigns the final indexes last; the numbering
 * tests then read those indexes and write them out as bytes. The other cases stand alone and cover
 * text nodes, missing components and ids drawn on several threads.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/TreeNode.h"

#include <thread>

namespace db_component_tree_test_cases {

using namespace StandardsLib;
using QuorKitLib::TreeNode;

namespace {

// An element that is enabled or not, and whose fields follow it; each enabled node writes one
// byte (its final index) into the block of its depth.
class TestElement : public DBComposite {
public:
    TestElement(std::int32_t index, bool enabled)
        : DBComposite(index, "Tests", nullptr)
        , enabled_(enabled)
    {
    }
    bool isEnabled() const override { return enabled_; }
    int writeEntry(DBMemImage& image, std::uint32_t key) override
    {
        // Key 1 selects elements and key 2 selects fields. Returning 0 for key 2 matters as much
        // as the byte written for key 1, because the walk goes down to the fields of an element
        // that wrote nothing itself.
        if (key != 1 || !enabled_)
            return 0;
        image.writeByte(static_cast<std::uint8_t>(finalIndex()));
        return 1;
    }

private:
    bool enabled_;
};

// The counterpart of TestElement one level down. It has no flag of its own, so it has to be built
// with a parent that is not null: isEnabled dereferences it.
class TestField : public DBLeaf {
public:
    TestField(std::int32_t index, DBComposite* parent)
        : DBLeaf(index, "Tests", parent)
    {
    }
    bool isEnabled() const override { return getParent()->isEnabled(); }
    int writeEntry(DBMemImage& image, std::uint32_t key) override
    {
        // A field under a disabled element returns 0 even for its own key, so it adds neither a
        // byte nor a count to the block.
        if (key != 2 || !isEnabled())
            return 0;
        image.writeByte(static_cast<std::uint8_t>(finalIndex()));
        return 1;
    }
};

TEST(TreeNodeText, CopiesAreDeepAndLinesAreFormatted)
{
    TreeNode root;
    TreeNode first;
    first.setText("first");
    first.addLine("grandchild");
    root.addChild(first);
    QuorKitLib::describeLine(root, "%d: %s", 5, "x");
    QuorKitLib::describeTitle(root, "Root %u", 1u);

    // The copy is changed after it is taken. If the two trees shared nodes, the new title and the
    // extra line would show up in root, which must keep two children while the copy has three.
    TreeNode copy(root);
    copy.setText("changed");
    copy.addLine("extra");
    ASSERT_EQ(root.children().size(), 2u);
    EXPECT_EQ(root.text(), "Root 1");
    EXPECT_EQ(root.children()[0].children()[0].text(), "grandchild");
    EXPECT_EQ(root.children()[1].text(), "5: x");
    EXPECT_EQ(copy.children().size(), 3u);
    EXPECT_EQ(copy.children()[0].children()[0].text(), "grandchild");
}

TEST(DBCompositeChildren, OrderedByIndexAndNumberedByAddingOrder)
{
    DBComposite parent(0, "N2Ks", nullptr);
    std::vector<std::shared_ptr<DBLeaf>> added;
    // The indexes are deliberately not in ascending order, so sorting by index and numbering by
    // order of adding give different results: 5 is added first and gets 0, yet it stands second in
    // the tree.
    for (const int index : { 5, 3, 7 }) {
        added.push_back(std::make_shared<DBLeaf>(index, "N2Ks", &parent));
        parent.addShared(added.back());
    }
    std::vector<int> order;
    for (const auto& child : parent.children())
        order.push_back(child->getIndex());
    EXPECT_EQ(order, (std::vector<int> { 3, 5, 7 }));
    // In set order (3, 5, 7): 1, 0, 2.
    EXPECT_EQ(added[0]->indexToParent(), 0u);
    EXPECT_EQ(added[1]->indexToParent(), 1u);
    EXPECT_EQ(added[2]->indexToParent(), 2u);

    // A second child with index 5 is not inserted: the count stays at 3 and index 5 still yields
    // the first leaf. The twin nevertheless gets a number, 2, which the leaf with index 7 already
    // holds, so indexToParent identifies only children that were really inserted.
    auto twin = std::make_shared<DBLeaf>(5, "N2Ks", &parent);
    parent.addShared(twin);
    EXPECT_EQ(parent.childCount(), 3u);
    EXPECT_EQ(twin->indexToParent(), 2u);
    EXPECT_EQ(parent.getChild(5), added[0]);
    EXPECT_EQ(parent.find(7, "N2Ks"), added[2].get());
    EXPECT_EQ(parent.find(7, "other"), nullptr);
    EXPECT_EQ(parent.getChild(99)->getIndex(), 0); // a placeholder, not inserted
    EXPECT_EQ(parent.childCount(), 3u);

    // The leaf passed here is a new object, not the one in the tree. The count still falls to 2,
    // so removal matches on what the leaf holds and not on its address.
    parent.removeChild(std::make_shared<DBLeaf>(3, "N2Ks", nullptr));
    EXPECT_EQ(parent.childCount(), 2u);

    DBLeaf leaf(1, "leaf", nullptr);
    // A leaf cannot have children, so both adding and removing one end in an exception instead of
    // being ignored.
    EXPECT_THROW(leaf.addChild(std::make_unique<DBLeaf>(2, "x", nullptr)), std::runtime_error);
    EXPECT_THROW(leaf.removeChild(added[0]), std::runtime_error);
}

// A (enabled; a1, a2), B (disabled; b1), C (enabled; c1).
struct SmallTree {
    DBComponent root { "Harbour" };
    std::shared_ptr<DBComposite> component = std::make_shared<DBComposite>(0, "Tests", nullptr);
    // Handles in order of creation, so that tests can address A, B and C as 0, 1, 2 and the fields
    // a1, a2, b1, c1 as 0 to 3 without searching the tree.
    std::vector<std::shared_ptr<TestElement>> elements;
    std::vector<std::shared_ptr<TestField>> fields;

    SmallTree()
    {
        root.addShared(component);
        const std::pair<bool, int> shape[] = { { true, 2 }, { false, 1 }, { true, 1 } };
        // Original indexes start at 10 so they cannot be mistaken for final ones: A, B and C are
        // 10, 11 and 12, while their final indexes are 0, 0 and 1.
        int index = 10;
        for (const auto& [enabled, fieldCount] : shape) {
            auto element = std::make_shared<TestElement>(index++, enabled);
            component->addShared(element);
            for (int f = 0; f < fieldCount; ++f) {
                fields.push_back(std::make_shared<TestField>(f, element.get()));
                element->addShared(fields.back());
            }
            elements.push_back(element);
        }
        // Numbering comes after the whole tree is built, because a final index depends on the
        // enabled nodes standing before it at the same depth.
        root.assignFinalIndexes();
    }
};

TEST(DBComponentNumbering, FinalIndexesCountEnabledNodesPerDepth)
{
    SmallTree tree;
    EXPECT_EQ(tree.elements[0]->finalIndex(), 0u);
    EXPECT_EQ(tree.elements[1]->finalIndex(), 0u);
    EXPECT_EQ(tree.elements[2]->finalIndex(), 1u);
    std::vector<std::uint32_t> fieldIndexes;
    for (const auto& field : tree.fields)
        fieldIndexes.push_back(field->finalIndex());
    // a1 and a2 take 0 and 1, the disabled b1 stays at 0 without using up a number, and c1 goes on
    // with 2. That is also why C reports 2 as its first enabled field, while B reports kNoIndex.
    EXPECT_EQ(fieldIndexes, (std::vector<std::uint32_t> { 0, 1, 0, 2 }));
    EXPECT_EQ(tree.elements[2]->firstEnabledFinalIndex(), 2u);
    EXPECT_EQ(tree.elements[1]->firstEnabledFinalIndex(), DBLeaf::kNoIndex);

    // Field entries land at their final index: the disabled element's field writes nothing.
    TestImage image;
    image.setAlignment(1);
    // The result counts entries over the whole subtree: 2 from A, 0 from B and 1 from C.
    EXPECT_EQ(tree.component->writeEntries(image, 2), 3);
    EXPECT_EQ(image.bytes(), (std::vector<std::uint8_t> { 0, 1, 2 }));
    // An element that writes its own entry does not visit its fields.
    TestImage elementsImage;
    elementsImage.setAlignment(1);
    EXPECT_EQ(tree.component->writeEntries(elementsImage, 1), 2);
}

TEST(DBComponentNumbering, DescribeWalksTheTreeWithTheLeafLines)
{
    SmallTree tree;
    TreeNode node;
    tree.root.describeTree(node);
    EXPECT_EQ(node.text(), "Harbour");
    EXPECT_TRUE(node.flag());
    ASSERT_EQ(node.children().size(), 1u);
    const TreeNode& b = node.children()[0].children()[5]; // four component lines, then A, B, C
    ASSERT_GE(b.children().size(), 5u);
    EXPECT_EQ(b.children()[0].text(), "-Enabled: No");
    EXPECT_EQ(b.children()[1].text(), "-Index Orig: 11");
    EXPECT_EQ(b.children()[2].text(), "-Index Final: 0");
    EXPECT_EQ(b.children()[3].text(), "-Index To Parent: 1");
}

TEST(DBComponentNumbering, MissingComponentThrowsNotFound)
{
    // The using declarations take over the base constructors and place findComponent under public
    // access, so the test can call it directly.
    struct Probe : DBComponent {
        using DBComponent::DBComponent;
        using DBComponent::findComponent;
    } root("Harbour");
    root.addShared(std::make_shared<DBComposite>(0, "N2Ks", nullptr));
    EXPECT_NE(root.findComponent("N2Ks"), nullptr);
    // A plain try block is used because both the code and the message of the exception are
    // examined; reaching FAIL means the lookup returned.
    try {
        root.findComponent("Nothing");
        FAIL() << "no throw";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_DB_BLOCK_NOT_FOUND);
        EXPECT_STREQ(e.what(), "Database \"Nothing\" Not Found");
    }
}

TEST(DBLeafIds, EveryLeafMadeOnAnyThreadGetsItsOwnId)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 5000;
    // All four lists exist before the first thread starts and the outer vector is not resized
    // afterwards. Each thread appends to its own list, so no lock is needed here.
    std::vector<std::vector<std::int32_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kPerThread; ++i)
                ids[t].push_back(DBLeaf(i, "x", nullptr).id());
        });
    for (auto& thread : threads)
        thread.join();
    std::set<std::int32_t> unique;
    for (const auto& list : ids)
        unique.insert(list.begin(), list.end());
    // The set drops repeated values, so a single id given out twice would leave fewer than 4 *
    // 5000 = 20000 entries. It is filled only after the joins, when no thread is still appending.
    EXPECT_EQ(unique.size(), std::size_t(kThreads * kPerThread));
}

} // namespace

} // namespace db_component_tree_test_cases
