#pragma once
#include "app/gauges/catalogue/Gauges.h"
#include "standards/database/IGaugeCatalogue.h"

#include <memory>

namespace QuorKitLib {

// The engine gauges as the configuration's gauge selectors list them: the built-in catalogue,
// built once here and shared, and the custom gauges, read from their folder by each collection.
// Installed with StandardsLib::installGaugeCatalogueSource as the program starts.
class GaugeCatalogueSource : public StandardsLib::IGaugeCatalogueSource {
public:
    GaugeCatalogueSource();

    std::unique_ptr<StandardsLib::IGaugeCatalogue> makeBuiltIn() const override;
    std::unique_ptr<StandardsLib::IGaugeCatalogue> makeCustom() const override;

private:
    std::shared_ptr<const Gauges> m_catalogue;
};

} // namespace QuorKitLib
