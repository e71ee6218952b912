/*
 * Validates address ranges and cuts long ones into pieces of at most m_maxLength. Each piece ends
 * where the next starts, so the end address is exclusive.
 */
#include "app/firmware/images/AddressRange.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <algorithm>

namespace QuorKitLib {

AddressRange::AddressRange(std::uint32_t start_, std::uint32_t end_)
    : start(start_)
    , end(end_)
{
    // Equal addresses are accepted as an empty range.
    if (end_ < start_)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_RANGE_REVERSED, "Start address greater than end address", "AddressRange::AddressRange");
}

void AddressRangeList::setMaxLength(std::uint32_t length)
{
    // A length of 0 would keep the loop in assign from advancing.
    if (length == 0)
        throw CommonLib::QuorErr(
            QVN_ERR_MEM_PAGE_SIZE, "Maximum range length must be at least 1", "AddressRangeList::setMaxLength");
    m_maxLength = length;
}

void AddressRangeList::assign(const std::vector<AddressRange>& source)
{
    // The source may be this list itself.
    std::vector<AddressRange> pieces;
    for (const AddressRange& range : source) {
        if (range.size() <= m_maxLength) {
            pieces.push_back(range);
            continue;
        }
        // With a maximum of 1000, 0 to 2500 becomes 0-1000, 1000-2000 and 2000-2500. The 64-bit
        // counter cannot wrap near the top of the 32-bit address space.
        for (std::uint64_t at = range.start; at < range.end; at += m_maxLength) {
            std::uint64_t pieceEnd = std::min<std::uint64_t>(at + m_maxLength, range.end);
            pieces.emplace_back(static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(pieceEnd));
        }
    }
    std::vector<AddressRange>::operator=(std::move(pieces));
}

} // namespace QuorKitLib
