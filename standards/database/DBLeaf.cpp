/*
 * Supplies the default behaviour of a tree node: it numbers itself, writes no entry, describes
 * itself and refuses children. The tree-wide calls writeEntries and describeTree pass on to
 * writeEntry and describe, so a plain leaf needs to override only the latter.
 */
#include "standards/database/DBLeaf.h"

#include "standards/database/TreeNode.h"

#include <stdexcept>

namespace StandardsLib {

// Leaves are made on the GUI thread and by configuration tasks alike.
std::atomic<std::int32_t> DBLeaf::nextId_ { 0 };

// The atomic increment gives simultaneous constructions different ids. Relaxed order is enough, as
// no other data is published through the counter.
DBLeaf::DBLeaf(std::int32_t index, std::string name, DBComposite* parent)
    : id_(nextId_.fetch_add(1, std::memory_order_relaxed))
    , index_(index)
    , name_(std::move(name))
    , parent_(parent)
{
}

DBLeaf::~DBLeaf() = default;

std::int32_t DBLeaf::constructedCount()
{
    // Destroying a leaf does not lower this number.
    return nextId_.load(std::memory_order_relaxed);
}

void DBLeaf::collectRepositoryTypes(std::set<int>&) const { }

void DBLeaf::assignFinalIndex(std::vector<std::uint32_t>& counters, std::size_t depth)
{
    if (counters.size() <= depth)
        counters.resize(depth + 1, 0);
    // Disabled nodes use up no number. Enabled, disabled, enabled at one depth gives 0, 0, 1, so a
    // final index of 0 means the first entry only if the node is enabled.
    if (isEnabled())
        finalIndex_ = counters[depth]++;
    else
        finalIndex_ = 0;
}

int DBLeaf::writeEntries(DBMemImage& image, std::uint32_t key)
{
    return writeEntry(image, key);
}

int DBLeaf::writeEntry(DBMemImage&, std::uint32_t)
{
    return 0;
}

void DBLeaf::describeTree(QuorKitLib::TreeNode& node) const
{
    describe(node);
}

void DBLeaf::describe(QuorKitLib::TreeNode& node) const
{
    QuorKitLib::describeLine(node, "-Enabled: %s", isEnabled() ? "Yes" : "No");
    QuorKitLib::describeLine(node, "-Index Orig: %d", getIndex());
    QuorKitLib::describeLine(node, "-Index Final: %d", static_cast<int>(finalIndex_));
    QuorKitLib::describeLine(node, "-Index To Parent: %d", static_cast<int>(indexToParent_));
}

void DBLeaf::addChild(std::unique_ptr<DBLeaf>)
{
    throw std::runtime_error("DBLeaf: Can't add to a leaf");
}

void DBLeaf::removeChild(const std::shared_ptr<DBLeaf>&)
{
    throw std::runtime_error("DBLeaf: Can't remove from a leaf");
}

} // namespace StandardsLib
