/*
 * Formats recorded element times as elapsed-time text and supplies the status colour for their
 * "Timestamp" cells, working from a stamp held by value.
 */
#include "runtime/protocol/view/ElementTime.h"

#include "common/format/SafeFormat.h"
#include "common/tables/GridCellTraits.h"
#include "runtime/protocol/ebl/EblFormat.h"

#include <cinttypes>

namespace QuorKitLib {

std::string elapsedTimeText(std::uint64_t milliseconds)
{
    // Hours are not wrapped at 24, so they stay 64-bit: 90061001 ms gives "25:01:01:001".
    const std::uint64_t hours = milliseconds / 3600000;
    const auto minutes = static_cast<unsigned>(milliseconds / 60000 % 60);
    const auto seconds = static_cast<unsigned>(milliseconds / 1000 % 60);
    const auto millis = static_cast<unsigned>(milliseconds % 1000);
    return formatString("%02" PRIu64 ":%02u:%02u:%03u", hours, minutes, seconds, millis);
}

std::string elementTimeText(const EBLTimeStamp& stamp)
{
    if (!stamp.valid)
        return {};
    // Whole milliseconds only; the division drops any remainder.
    return elapsedTimeText(stamp.time / QCCompLib::kEblTimeUnitsPerMs);
}

ElementStampCells::ElementStampCells(const EBLTimeStamp& stamp)
    : m_stamp(stamp)
{
}

bool ElementStampCells::cellTraits(std::size_t, const std::string& column, CommonLib::GridCellTraits& traits)
{
    // For other columns the traits stay untouched. The row is ignored because one stamp serves
    // them all.
    if (column != "Timestamp")
        return false;
    traits.setTextColour(m_stamp.statusColour());
    return true;
}

} // namespace QuorKitLib
