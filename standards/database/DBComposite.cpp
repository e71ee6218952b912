/*
 * Implements the inner nodes of the database tree, which pass numbering, writing and describing on
 * to their children in set order. That order, by index and then name, therefore decides final
 * indexes and the sequence of image entries. Children are shared pointers held by the set.
 */
#include "standards/database/DBComposite.h"

#include "standards/database/TreeNode.h"

namespace StandardsLib {

bool DBComposite::ChildOrder::operator()(const std::shared_ptr<DBLeaf>& a, const std::shared_ptr<DBLeaf>& b) const
{
    // Index and name are the set's key, so neither may change while a child is inside.
    if (a->getIndex() != b->getIndex())
        return a->getIndex() < b->getIndex();
    return a->getName() < b->getName();
}

DBComposite::~DBComposite() = default;

void DBComposite::collectRepositoryTypes(std::set<int>& types) const
{
    for (const auto& child : children_)
        child->collectRepositoryTypes(types);
}

void DBComposite::assignFinalIndex(std::vector<std::uint32_t>& counters, std::size_t depth)
{
    // The node goes before its children, and one counters vector serves the whole subtree.
    DBLeaf::assignFinalIndex(counters, depth);
    for (const auto& child : children_)
        child->assignFinalIndex(counters, depth + 1);
}

int DBComposite::writeEntries(DBMemImage& image, std::uint32_t key)
{
    // A non-zero result of the node's own entry ends the walk here, and the children are not
    // asked. A pure container such as DBEl_AnlgIns returns 0, so its children are written and
    // their results summed.
    const int own = writeEntry(image, key);
    if (own != 0)
        return own;
    int sum = 0;
    for (const auto& child : children_)
        sum += child->writeEntries(image, key);
    return sum;
}

void DBComposite::describeTree(QuorKitLib::TreeNode& node) const
{
    describe(node);
    for (const auto& child : children_) {
        QuorKitLib::TreeNode childNode;
        child->describeTree(childNode);
        node.addChild(childNode);
    }
}

void DBComposite::addChild(std::unique_ptr<DBLeaf> child)
{
    addShared(std::shared_ptr<DBLeaf>(std::move(child)));
}

void DBComposite::removeChild(const std::shared_ptr<DBLeaf>& child)
{
    // The set erases by key, so this removes the child with an equal index and name even if it is
    // another object.
    if (child)
        children_.erase(child);
}

void DBComposite::addShared(const std::shared_ptr<DBLeaf>& child)
{
    if (!child)
        return;
    children_.insert(child);
    // The adding order numbers the child, not its place in the set: stored images rely on it.
    child->setIndexToParent(static_cast<std::uint32_t>(children_.size() - 1));
}

std::shared_ptr<DBLeaf> DBComposite::getChild(std::int32_t index) const
{
    for (const auto& child : children_)
        if (child->getIndex() == index)
            return child;
    // The empty name marks a miss, so callers can test getName() without a null check.
    return std::make_shared<DBLeaf>(0, std::string(), nullptr);
}

DBLeaf* DBComposite::find(std::int32_t index, const std::string& name)
{
    if (getIndex() == index && getName() == name)
        return this;
    for (const auto& child : children_)
        if (child->getIndex() == index && child->getName() == name)
            return child.get();
    return nullptr;
}

std::uint32_t DBComposite::firstEnabledFinalIndex() const
{
    // Set order makes this the enabled child with the lowest index, then the lowest name.
    for (const auto& child : children_)
        if (child->isEnabled())
            return child->finalIndex();
    return kNoIndex;
}

} // namespace StandardsLib
