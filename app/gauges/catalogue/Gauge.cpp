/*
 * Describes a built-in gauge by resolving its stored equation and table names at each request and
 * handing the results to buildGaugeBlock.
 */
#include "app/gauges/catalogue/Gauge.h"

#include "app/gauges/block/GaugeBlock.h"
#include "app/gauges/registry/Equations.h"
#include "app/gauges/registry/Interpolations.h"
#include "common/support/DegreeSigns.h"

#include <utility>

namespace QuorKitLib {

// The degree signs go from the name alone, so a search by displayName must spell it without them.
Gauge::Gauge(
    std::string equationName, std::string tableName, std::int32_t dataType, std::string maker, std::string name)
    : m_equationName(std::move(equationName))
    , m_tableName(std::move(tableName))
    , m_dataType(dataType)
    , m_maker(std::move(maker))
    , m_name(CommonLib::withoutDegreeSigns(std::move(name)))
{
}

std::string Gauge::displayName() const
{
    return m_maker + ", " + m_name;
}

std::unique_ptr<std::uint8_t[]> Gauge::deviceBlob(const std::string& text, std::uint32_t& size) const
{
    const Equation* equation = Equations::find(m_equationName);
    if (equation == nullptr)
        return nullptr;
    const CommonLib::InterpolationTable* table = Interpolations::find(m_tableName);
    if (table == nullptr)
        return nullptr;
    // Reached only when both look-ups succeed; the returns above leave size untouched, so callers
    // must test the pointer before using size.
    const GaugeEquationFields fields { equation->a(), equation->b(), kCatalogueGaugeMarker, equation->kind() };
    return buildGaugeBlock(fields, *table, text, size);
}

} // namespace QuorKitLib
