#pragma once
#include "app/gauges/registry/Equation.h"

#include <cstddef>
#include <string>

namespace QuorKitLib {

// The process-wide registry of the 58 built-in conversion equations. Constructing the first
// Equations fills it (safely from any thread); later ones and their destruction change nothing.
class Equations {
public:
    Equations();
    virtual ~Equations() = default;

    // The equation registered under exactly that name (case and blanks count), valid until the
    // process exits; null for an unknown name and before any Equations was constructed.
    static const Equation* find(const std::string& name);
    // How many equations are registered (0 before the first construction).
    static std::size_t count();
};

} // namespace QuorKitLib
