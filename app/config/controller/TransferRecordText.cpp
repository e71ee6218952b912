/*
 * Puts a transfer's ledger into one line of text, its clauses joined by "; ". The units are first
 * sorted into the chosen one and the others that answered or were changed. A send then gets a
 * clause for the chosen unit, even one the ledger lacks, and one for each other; a read gets
 * clauses only for units that answered blocks.
 */
#include "app/config/controller/TransferRecordText.h"

#include "app/firmware/programming/protocol/FlashLedger.h"

#include <vector>

namespace {

using Unit = QuorKitLib::FlashLedger::Unit;

std::string countText(std::uint64_t count, int total, const char* one, const char* many)
{
    if (count == 0)
        return std::string("no ") + one;
    std::string text = std::to_string(count);
    // A total of 0 means none is known: 3 with total 16 gives "3 of the 16 blocks", with total 0
    // "3 blocks".
    if (total > 0)
        return text + " of the " + std::to_string(total) + " " + many;
    return text + " " + (count == 1 ? one : many);
}

std::string unitText(const Unit& unit)
{
    if (unit.otherModel)
        return "the device of SID " + std::to_string(unit.serial) + ", model " + std::to_string(unit.model);
    return "the device of SID " + std::to_string(unit.serial);
}

std::string sentText(const Unit* unit, const std::string& who)
{
    // Null stands for a chosen device without an entry in the ledger, so this test must come
    // before any use of unit.
    if (unit == nullptr || !unit->configChanged())
        return "nothing was written to " + who;
    return who + (unit->configErased ? " was erased" : " was not erased") + ", took "
        + countText(unit->configPages, 0, "page", "pages")
        + (unit->configFinalised ? " and was finalised" : " and was not finalised");
}

std::string readText(const Unit& unit, const std::string& who, int total)
{
    return who + " answered " + countText(unit.configReads, total, "block", "blocks");
}

} // namespace

std::string transferRecordText(
    const QuorKitLib::FlashLedger& record, bool loading, const std::string& chosen, int total)
{
    const Unit* chosenUnit = nullptr;
    std::vector<const Unit*> others;
    for (const Unit& unit : record.units()) {
        if (unit.chosen)
            chosenUnit = &unit;
        else if (unit.answers != 0 || unit.changed())
            others.push_back(&unit);
    }
    if (!loading) {
        std::string text = sentText(chosenUnit, chosen);
        for (const Unit* other : others)
            text += "; " + sentText(other, unitText(*other));
        return text;
    }
    // A read changes nothing: what counts is who answered which of its blocks.
    std::string text;
    if (chosenUnit != nullptr && chosenUnit->configReads != 0)
        text = readText(*chosenUnit, chosen, total);
    // The chosen unit may have given no clause, so the separator depends on text, not on the
    // position in the list.
    for (const Unit* other : others)
        if (other->configReads != 0)
            text += (text.empty() ? "" : "; ") + readText(*other, unitText(*other), total);
    return text.empty() ? "nothing was read" : text + "; nothing of what was read was kept";
}
