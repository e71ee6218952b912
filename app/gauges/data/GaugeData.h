#pragma once
#include <cstdint>
#include <span>

namespace QuorKitLib {

// The built-in gauge data, compiled in: the conversion equations, the interpolation tables and
// the catalogue of senders. Each list is kept in the order in which it is registered or offered.

struct EquationRow {
    const char* name;
    double a;
    double b;
    std::uint8_t kind;
};

struct TablePoint {
    double input;
    double output;
};

// Tables with equal points share one point list, but are registered as tables of their own.
struct TableRow {
    const char* name;
    std::span<const TablePoint> points;
};

// A catalogue sender. Names are UTF-8; temperature ranges carry the degree sign, which the
// catalogue removes before it shows them.
struct CatalogueRow {
    const char* key;
    const char* maker;
    const char* name;
    const char* equation;
    const char* table;
    std::int32_t dataType;
};

std::span<const EquationRow> equationRows();
std::span<const TableRow> tableRows();
std::span<const CatalogueRow> catalogueRows();

} // namespace QuorKitLib
