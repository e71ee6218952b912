/*
 * Fills a component with PGN elements taken from the device's PGN table and finds them again by
 * number. The constructor runs populate, which hands table rows to createPGN; that keeps an
 * element only when its own constructor found fields for it. Elements are held as children and
 * also listed as clients, so both lists are rebuilt together.
 */
#include "standards/database/DBElementN2KPGNs.h"

#include "standards/database/DBComponent.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KTables.h"

#include <algorithm>

namespace StandardsLib {

DBElementN2KPGNs::DBElementN2KPGNs(
    std::int32_t index, std::string name, DBComposite* parent, const std::vector<std::uint32_t>* excluded)
    : DBComposite(index, std::move(name), parent)
    , excluded_(excluded)
{
    // Runs after the initialiser list, because populate reads excluded_ and the name.
    populate();
}

DBElementN2KPGNs::~DBElementN2KPGNs() = default;

void DBElementN2KPGNs::describe(QuorKitLib::TreeNode& node) const
{
    node.setText("NMEA 2000 PGNs " + getName());
    node.setFlag(true);
}

void DBElementN2KPGNs::populate()
{
    // The client list is given raw pointers to the children, so it must not outlast them.
    clearChildren();
    childClients().clear();
    if (getName() != "N2Ks")
        return;
    // The decoding table is larger than the device's: a database holds only the PGNs a
    // device keeps settings for, and would not fit the flash with the others.
    for (std::uint32_t deviceRow = 0; deviceRow < LibN2K_devicePGNCount(); ++deviceRow) {
        // Two numberings meet here: excluded_ holds rows of the device table, while createPGN
        // takes the PGN table row stored in that entry.
        if (excluded_ != nullptr && std::find(excluded_->begin(), excluded_->end(), deviceRow) != excluded_->end())
            continue;
        if (DBElementN2KPGN* element = createPGN(LibN2K_devicePGNAt(deviceRow)->row))
            childClients().add(element);
    }
}

DBElementN2KPGN* DBElementN2KPGNs::createPGN(std::uint32_t row)
{
    for (const auto& child : children())
        if (child->getIndex() == static_cast<std::int32_t>(row))
            return nullptr;
    auto element = std::make_shared<DBElementN2KPGN>(row, getName(), this, &unmapped_, &repeated_);
    // The fields are added during construction, so whether the element is worth keeping is known
    // only now; a refused one is released on return.
    if (element->row() == nullptr || element->childCount() == 0)
        return nullptr;
    addShared(element);
    return element.get();
}

// With both values at 0 isEnabled is false, so the elements stay in the tree but count as disabled
// until one is set again.
void DBElementN2KPGNs::clearTxRx()
{
    for (const auto& child : children())
        if (auto* element = dynamic_cast<DBElementN2KPGN*>(child.get())) {
            element->setTx(0);
            element->setRx(0);
        }
}

DBElementN2KPGN* DBElementN2KPGNs::findPGN(std::uint32_t pgn) const
{
    for (const auto& child : children())
        if (auto* element = dynamic_cast<DBElementN2KPGN*>(child.get()))
            if (element->row() != nullptr && element->row()->pgn == pgn)
                return element;
    return nullptr;
}

DBElementN2KPGNs* DBComponent::getN2KPGNs(const std::string& name)
{
    // A component of another type gives null, just as a missing one does.
    return dynamic_cast<DBElementN2KPGNs*>(findComponent(name));
}

} // namespace StandardsLib
