/*
 * Gives read access to the constant NMEA 0183 tables: sentences by formatter or index, other rows
 * by index, and unit types by following their chain of alternatives. Index lookups check the table
 * size and return null beyond it, and the chain searches build on the unit letter lookup. Nothing
 * here changes after start-up except the creation of the library object on first use.
 */
#include "standards/tables/CN183Lib.h"

#include "standards/tables/CN183Tables.h"

#include <cstring>

std::uint32_t CN183Lib_sentenceCount()
{
    return N0183TableSize::SENTENCES;
}

// The rows are sorted by formatter (the characters after the two-letter talker), compared as
// unsigned bytes.
const CN183Sentence_s* CN183Lib_findSentence(std::int32_t formatterCode)
{
    const auto code = static_cast<std::uint32_t>(formatterCode);
    // Unpacks the code into a string: 0x41414D00 becomes "AAM", which matches the address "GPAAM"
    // once its two talker characters are skipped. The lowest byte is ignored.
    const char key[4]
        = { static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8), 0 };
    std::uint32_t lo = 0;
    std::uint32_t hi = N0183TableSize::SENTENCES;
    while (lo != hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        const int order = std::strcmp(key, kN183Sentences[mid].address + 2);
        if (order == 0)
            return &kN183Sentences[mid];
        if (order > 0) {
            // The bounds move to mid itself, not past it. With one row left mid equals lo, so
            // without this exit the loop would never end.
            if (lo == mid)
                return nullptr;
            lo = mid;
        } else {
            if (hi == mid)
                return nullptr;
            hi = mid;
        }
    }
    return nullptr;
}

const CN183Sentence_s* CN183Lib_sentenceAt(std::uint32_t index)
{
    return index < N0183TableSize::SENTENCES ? &kN183Sentences[index] : nullptr;
}

const CN183Field_s* CN183Lib_fieldAt(std::uint32_t index)
{
    return index < N0183TableSize::FIELDS ? &kN183Fields[index] : nullptr;
}

const CN183DataType_s* CN183Lib_dataType(std::uint32_t dataType)
{
    return dataType < N0183TableSize::DATA_TYPES ? &kN183DataTypes[dataType] : nullptr;
}

const CN183UnitType_s* CN183Lib_unitType(std::uint32_t unitType)
{
    return unitType < N0183TableSize::UNIT_TYPES ? &kN183UnitTypes[unitType] : nullptr;
}

const CN183UnitLetter_s* CN183Lib_unitLetter(int unitType)
{
    if (unitType < 0 || static_cast<std::uint32_t>(unitType) >= N0183TableSize::UNIT_TYPES)
        return nullptr;
    return &kN183UnitLetters[unitType];
}

namespace {

// next = 0 ends a chain; a chain never returns to an earlier row, but the walk is bounded by
// the table size all the same.
template <class Match> int walkUnitChain(int unitType, Match match)
{
    for (std::uint32_t steps = 0; steps < N0183TableSize::UNIT_TYPES; ++steps) {
        const CN183UnitLetter_s* row = CN183Lib_unitLetter(unitType);
        if (row == nullptr)
            return -1;
        if (match(*row))
            return unitType;
        if (row->next == 0)
            return -1;
        unitType = static_cast<int>(row->next);
    }
    return -1;
}

} // namespace

int CN183Lib_unitWithLetter(int unitType, std::uint32_t letter)
{
    // Rows without a letter hold 255, so asking for 255 finds the first such row.
    return walkUnitChain(unitType, [letter](const CN183UnitLetter_s& row) { return row.letter == letter; });
}

int CN183Lib_unitWithReference(int unitType, std::uint32_t reference)
{
    return walkUnitChain(unitType, [reference](const CN183UnitLetter_s& row) { return row.reference == reference; });
}

namespace StandardsLib {

CN183Lib::~CN183Lib() = default;

const CN183Lib& CN183Lib_instance()
{
    // Built on the first call, and the language guarantees that this happens once even when
    // threads race.
    static const CN183Lib instance;
    return instance;
}

} // namespace StandardsLib
