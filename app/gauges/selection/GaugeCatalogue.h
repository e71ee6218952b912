#pragma once
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"
#include "standards/database/DBSelectors.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorKitLib {

// The gauges an engine monitor's configuration offers its sender inputs: the built-in catalogue
// and the custom gauges read from the custom gauge folder. Handed to the configuration database
// builders (DBBuilderFactory), whose gauge selectors find gauges here by key. Safe to use from
// any thread; a gauge handed out stays valid for as long as it is held, also after a reload.
class GaugeCatalogue : public StandardsLib::IGaugeCatalogue {
public:
    // Builds the catalogue and reads the custom gauges.
    GaugeCatalogue();

    std::shared_ptr<StandardsLib::IGauge> findGauge(const std::string& key) const override;
    std::vector<StandardsLib::GaugeChoice> gaugesOf(std::int32_t dataType) const override;
    std::size_t longestNameLength() const override;
    void reload() override;

private:
    std::shared_ptr<const Gauges> m_catalogue;
    mutable std::mutex m_lock; // the custom gauges, replaced whole by reload
    std::map<std::string, std::shared_ptr<const CustomGauge>> m_custom;
};

} // namespace QuorKitLib
