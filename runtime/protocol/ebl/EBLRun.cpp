/*
 * Turns a run that only points at its bytes into an element owning a copy; makeGrid needs that
 * element just during the call.
 */
#include "runtime/protocol/ebl/EBLRun.h"

#include "common/tables/IGrid.h"
#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

namespace QuorKitLib {

std::unique_ptr<EBLElement> EBLRun::toElement() const
{
    auto element = std::make_unique<EBLElement>(m_stamp, isNull() ? kVariantNull : kVariantRecorded);
    // A null run's null pointer leaves the element without payload.
    element->setData(m_length, m_data);
    return element;
}

std::shared_ptr<CommonLib::IGrid> EBLRun::makeGrid() const
{
    return toElement()->makeGrid();
}

} // namespace QuorKitLib
