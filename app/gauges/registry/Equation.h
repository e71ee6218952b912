#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// A conversion equation of the engine monitor: two coefficients and the form's kind. The program
// never evaluates it; it forwards the numbers in the gauge device block. Immutable.
class Equation {
public:
    Equation(std::string name, double a, double b, std::uint8_t kind);
    virtual ~Equation() = default;

    double a() const { return m_a; }
    double b() const { return m_b; }
    std::uint8_t kind() const { return m_kind; }
    const std::string& name() const { return m_name; }

private:
    double m_a;
    double m_b;
    std::uint8_t m_kind;
    std::string m_name;
};

} // namespace QuorKitLib
