/*
 * Stores an equation's name, coefficients and kind as given, without checking them.
 */
#include "app/gauges/registry/Equation.h"

#include <utility>

namespace QuorKitLib {

Equation::Equation(std::string name, double a, double b, std::uint8_t kind)
    : m_a(a)
    , m_b(b)
    , m_kind(kind)
    , m_name(std::move(name))
{
}

} // namespace QuorKitLib
