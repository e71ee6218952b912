/*
 * Words the unit that the run's hold refused, or "another unit" when there is no control, no hold
 * or no text.
 */
#include "app/maintenance/firmware/AttachedDeviceTask.h"

#include "app/maintenance/firmware/ProgrammingControl.h"

namespace BLLayer {

std::string AttachedDeviceTask::heldUnitText() const
{
    const std::shared_ptr<QuorKitLib::UnitHold> hold = m_control ? m_control->unitHold() : nullptr;
    const std::string unit = hold ? hold->refusedUnitText() : std::string();
    return unit.empty() ? "another unit" : unit;
}

} // namespace BLLayer
