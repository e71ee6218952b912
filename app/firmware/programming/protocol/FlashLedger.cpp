#include "app/firmware/programming/protocol/FlashLedger.h"

#include <algorithm>

namespace QuorKitLib {

void FlashLedger::startWritePass(std::uint64_t blocks)
{
    m_passBlocks = blocks;
    for (Unit& unit : m_units)
        unit.blocks = 0;
}

void FlashLedger::note(bool chosen, std::uint32_t serial, std::uint32_t model, Change_e change)
{
    auto found = std::find_if(m_units.begin(), m_units.end(), [&](const Unit& unit) {
        return chosen ? unit.chosen : !unit.chosen && unit.serial == serial && unit.model == model;
    });
    if (found == m_units.end())
        found = m_units.insert(m_units.end(), Unit { chosen, serial, model });
    switch (change) {
    case Change_e::Erased: found->erased = true; break;
    case Change_e::BlockWritten: ++found->blocks; break;
    case Change_e::Finalised: found->finalised = true; break;
    case Change_e::None: break;
    }
}

} // namespace QuorKitLib
