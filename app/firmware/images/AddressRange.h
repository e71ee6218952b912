#pragma once
#include <cstdint>
#include <vector>

namespace QuorKitLib {

// The addresses start..end-1 of the target's memory.
struct AddressRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    // QuorErr QVN_ERR_MEM_RANGE_REVERSED when end is below start.
    AddressRange(std::uint32_t start, std::uint32_t end);

    std::uint32_t size() const { return end - start; }
    // The last address held, or start for an empty range.
    std::uint32_t last() const { return end == start ? start : end - 1; }
    bool operator==(const AddressRange&) const = default;
};

// Page lists and transfer lists: ranges in the order they were added, plus the longest
// range a transfer may carry in one piece. Usable wherever a plain range vector is.
class AddressRangeList : public std::vector<AddressRange> {
public:
    static constexpr std::uint32_t defaultMaxLength = 0x7FFFFFFF;

    // QuorErr QVN_ERR_MEM_PAGE_SIZE for 0: no range could ever be split into such pieces.
    void setMaxLength(std::uint32_t length);
    std::uint32_t maxLength() const { return m_maxLength; }
    // Replaces the list with the source's ranges in order, each longer than the maximum split
    // into consecutive pieces of the maximum length (the last piece shorter).
    void assign(const std::vector<AddressRange>& source);

private:
    std::uint32_t m_maxLength = defaultMaxLength;
};

} // namespace QuorKitLib
