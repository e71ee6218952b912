#pragma once
#include "common/models/InterpolationTable.h"

#include <cstddef>
#include <string>

namespace QuorKitLib {

// The process-wide registry of the 47 built-in interpolation tables, each named after its key;
// points stay in the order listed (many run with falling inputs). Constructing the first
// Interpolations fills it (safely from any thread); later ones and their destruction change
// nothing. The tables are never changed once registered.
class Interpolations {
public:
    Interpolations();
    virtual ~Interpolations() = default;

    // The table registered under exactly that name, valid until the process exits; null for an
    // unknown name and before any Interpolations was constructed.
    static const CommonLib::InterpolationTable* find(const std::string& name);
    static std::size_t count();
};

} // namespace QuorKitLib
