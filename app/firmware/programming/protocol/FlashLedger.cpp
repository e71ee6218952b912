#include "app/firmware/programming/protocol/FlashLedger.h"

#include "runtime/protocol/codec/BemMessage.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

// The replies that acknowledge a change: the bootloader's erases, block write and finalise, and
// the configuration sector's erase, page write and finalise.
constexpr std::uint32_t kBootErased = 0xA701;
constexpr std::uint32_t kBootErasedSection = 0xA703;
constexpr std::uint32_t kBootWritten = 0xA702;
constexpr std::uint32_t kBootFinalised = 0xA503;
constexpr std::uint32_t kConfigErased = 0xA301;
constexpr std::uint32_t kConfigWritten = 0xA302;
constexpr std::uint32_t kConfigFinalised = 0xA303;
constexpr std::uint32_t kConfigRead = 0xA304;
// The answer to the question which operating mode the unit on the port is in.
constexpr std::uint32_t kOperatingModeAnswer = 0xA011;

} // namespace

FlashLedger::Change_e FlashLedger::changeOf(const BemHeader& header)
{
    if (header.errorCode != 0)
        return Change_e::None;
    switch (header.messageId) {
    case kBootErased:
    case kBootErasedSection: return Change_e::Erased;
    case kBootWritten: return Change_e::BlockWritten;
    case kBootFinalised: return Change_e::Finalised;
    case kConfigErased: return Change_e::ConfigErased;
    case kConfigWritten: return Change_e::ConfigPageWritten;
    case kConfigFinalised: return Change_e::ConfigFinalised;
    case kConfigRead: return Change_e::ConfigBlockRead;
    default: return Change_e::None;
    }
}

bool FlashLedger::isAnswer(const BemHeader& header)
{
    // Answers come under the response BST ids; a BEM id from 0xF0 on is a report of the device's
    // own (its start-up, its status, a bootloader's erase progress). The operating mode is asked
    // by the watch of the port alone (which unit answers there, while any job runs), never by a
    // job: its answer is none of the job's.
    const std::uint32_t bst = (header.messageId >> 8) & 0xFF;
    const bool response = bst == 0xA0 || bst == 0xA3 || bst == 0xA5 || bst == 0xA7;
    return response && (header.messageId & 0xFF) < 0xF0 && header.messageId != kOperatingModeAnswer;
}

void FlashLedger::startWritePass(std::uint64_t blocks)
{
    m_passBlocks = blocks;
    for (Unit& unit : m_units)
        unit.blocks = 0;
}

FlashLedger::Unit& FlashLedger::unitOf(bool chosen, std::uint32_t serial, std::uint32_t model)
{
    auto found = std::find_if(m_units.begin(), m_units.end(), [&](const Unit& unit) {
        return chosen ? unit.chosen : !unit.chosen && unit.serial == serial && unit.model == model;
    });
    if (found == m_units.end())
        found = m_units.insert(m_units.end(), Unit { chosen, serial, model });
    return *found;
}

bool FlashLedger::holds(bool chosen, std::uint32_t serial, std::uint32_t model) const
{
    return std::any_of(m_units.begin(), m_units.end(), [&](const Unit& unit) {
        return chosen ? unit.chosen : !unit.chosen && unit.serial == serial && unit.model == model;
    });
}

void FlashLedger::note(bool chosen, std::uint32_t serial, std::uint32_t model, Change_e change, bool otherModel)
{
    Unit& unit = unitOf(chosen, serial, model);
    unit.otherModel = unit.otherModel || otherModel;
    switch (change) {
    case Change_e::Erased: unit.erased = true; break;
    case Change_e::BlockWritten: ++unit.blocks; break;
    case Change_e::Finalised: unit.finalised = true; break;
    case Change_e::ConfigErased: unit.configErased = true; break;
    case Change_e::ConfigPageWritten: ++unit.configPages; break;
    case Change_e::ConfigFinalised: unit.configFinalised = true; break;
    case Change_e::ConfigBlockRead: ++unit.configReads; break;
    case Change_e::None: break;
    }
}

void FlashLedger::noteAnswer(bool chosen, std::uint32_t serial, std::uint32_t model)
{
    ++unitOf(chosen, serial, model).answers;
}

void FlashLedger::merge(const FlashLedger& other)
{
    for (const Unit& theirs : other.m_units) {
        Unit& ours = unitOf(theirs.chosen, theirs.serial, theirs.model);
        ours.erased = ours.erased || theirs.erased;
        ours.blocks += theirs.blocks;
        ours.finalised = ours.finalised || theirs.finalised;
        ours.configErased = ours.configErased || theirs.configErased;
        ours.configPages += theirs.configPages;
        ours.configFinalised = ours.configFinalised || theirs.configFinalised;
        ours.configReads += theirs.configReads;
        ours.answers += theirs.answers;
        ours.otherModel = ours.otherModel || theirs.otherModel;
    }
    if (m_passBlocks == 0)
        m_passBlocks = other.m_passBlocks;
}

} // namespace QuorKitLib
