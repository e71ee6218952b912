/*
 * Implements the root of the component tree: its heading, the numbering of each component and the
 * lookup by name that the typed getters cast from.
 */
#include "standards/database/DBComponent.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/TreeNode.h"

namespace StandardsLib {

DBComponent::DBComponent(std::string databaseName)
    : DBComposite(0, std::move(databaseName), nullptr)
{
}

void DBComponent::describe(QuorKitLib::TreeNode& node) const
{
    node.setText(getName());
    node.setFlag(true);
}

void DBComponent::assignFinalIndexes()
{
    for (const auto& child : children()) {
        // Fresh counters for each child make every component's numbering independent of its
        // siblings.
        std::vector<std::uint32_t> counters;
        child->assignFinalIndex(counters, 0);
    }
}

DBLeaf* DBComponent::findComponent(const std::string& name)
{
    // Components are looked up under index 0, so one added with another index is not found.
    DBLeaf* node = find(0, name);
    if (node == nullptr)
        throw CommonLib::QuorErr(
            QVN_ERR_DB_BLOCK_NOT_FOUND, "Database \"" + name + "\" Not Found", "DBComponent::findComponent");
    return node;
}

} // namespace StandardsLib
