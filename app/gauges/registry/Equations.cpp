/*
 * Copies the compiled-in equation rows into one function-local registry, which the static lookups
 * read without filling it themselves.
 */
#include "app/gauges/registry/Equations.h"

#include "app/gauges/data/GaugeData.h"
#include "app/gauges/registry/OnceRegistry.h"

namespace QuorKitLib {

namespace {

OnceRegistry<Equation>& registry()
{
    static OnceRegistry<Equation> equations;
    return equations;
}

} // namespace

Equations::Equations()
{
    registry().fillOnce([](OnceRegistry<Equation>::Entries& entries) {
        // Of rows with equal names the first stays; a filling resumed after an exception skips
        // what it already added.
        for (const EquationRow& row : equationRows())
            if (entries.find(row.name) == entries.end())
                entries.emplace(row.name, std::make_shared<const Equation>(row.name, row.a, row.b, row.kind));
    });
}

const Equation* Equations::find(const std::string& name)
{
    return registry().find(name);
}

std::size_t Equations::count()
{
    return registry().size();
}

} // namespace QuorKitLib
