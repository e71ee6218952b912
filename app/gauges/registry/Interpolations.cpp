/*
 * Turns the compiled-in point lists into interpolation tables, held in one function-local registry
 * that the static lookups read without filling it.
 */
#include "app/gauges/registry/Interpolations.h"

#include "app/gauges/data/GaugeData.h"
#include "app/gauges/registry/OnceRegistry.h"

namespace QuorKitLib {

using CommonLib::InterpolationTable;

namespace {

OnceRegistry<InterpolationTable>& interpolationRegistry()
{
    static OnceRegistry<InterpolationTable> tables;
    return tables;
}

} // namespace

Interpolations::Interpolations()
{
    interpolationRegistry().fillOnce([](OnceRegistry<InterpolationTable>::Entries& entries) {
        for (const TableRow& row : tableRows()) {
            // The first row of a name wins; a resumed filling passes over the tables already
            // entered.
            if (entries.find(row.name) != entries.end())
                continue;
            auto table = std::make_shared<InterpolationTable>(row.name);
            for (const TablePoint& point : row.points)
                table->addPoint(point.input, point.output);
            // Entered only once all its points are in: the registry holds it as const from here
            // on.
            entries.emplace(row.name, std::move(table));
        }
    });
}

const InterpolationTable* Interpolations::find(const std::string& name)
{
    return interpolationRegistry().find(name);
}

std::size_t Interpolations::count()
{
    return interpolationRegistry().size();
}

} // namespace QuorKitLib
