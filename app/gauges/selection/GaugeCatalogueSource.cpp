/*
 * Hands each caller a new collection: built-in ones share the one catalogue held here, while
 * custom ones are returned without loadFolder having been called on them.
 */
#include "app/gauges/selection/GaugeCatalogueSource.h"

#include "app/gauges/selection/GaugeCollections.h"

namespace QuorKitLib {

GaugeCatalogueSource::GaugeCatalogueSource()
    : m_catalogue(std::make_shared<const Gauges>())
{
}

std::unique_ptr<StandardsLib::IGaugeCatalogue> GaugeCatalogueSource::makeBuiltIn() const
{
    return std::make_unique<BuiltInGaugeCollection>(m_catalogue);
}

std::unique_ptr<StandardsLib::IGaugeCatalogue> GaugeCatalogueSource::makeCustom() const
{
    return std::make_unique<CustomGaugeCollection>();
}

} // namespace QuorKitLib
