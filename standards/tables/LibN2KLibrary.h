#pragma once
#include <cstdint>
#include <string>

#include "standards/tables/LibN2KRows.h"

namespace StandardsLib {

// The PGN table for object-oriented callers. The slot order is part of the interface between
// the deliverables: destructor, libraryName, pgnCount, pgnByNumber, pgnByIndex.
class ILibN2K {
public:
    virtual ~ILibN2K() = default;
    virtual std::string libraryName() const = 0;
    virtual std::uint32_t pgnCount() const = 0;
    // Never null: an unknown PGN gets a catch-all row.
    virtual const LibN2KPGN_s* pgnByNumber(std::uint32_t pgn) const = 0;
    // Row 0 for an index at or beyond pgnCount.
    virtual const LibN2KPGN_s* pgnByIndex(std::uint32_t index) const = 0;
};

class LibN2K_impl final : public ILibN2K {
public:
    std::string libraryName() const override;
    std::uint32_t pgnCount() const override;
    const LibN2KPGN_s* pgnByNumber(std::uint32_t pgn) const override;
    const LibN2KPGN_s* pgnByIndex(std::uint32_t index) const override;
};

// The one library object of the process.
const LibN2K_impl& LibN2K_instance();

} // namespace StandardsLib
