#pragma once
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauges.h"
#include "standards/database/IGaugeCatalogue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace QuorKitLib {

// The built-in catalogue as one gauge selector reads it. The gauges are built once and shared by
// every selector (they do not change); each collection keeps its own selection. A gauge handed
// out keeps the catalogue alive while it is held.
class BuiltInGaugeCollection : public StandardsLib::IGaugeCatalogue {
public:
    explicit BuiltInGaugeCollection(std::shared_ptr<const Gauges> gauges);

    void select(int dataType) override;
    std::size_t count() const override { return m_selection.size(); }
    std::string nameAt(std::size_t index) const override;
    std::string keyAt(std::size_t index) const override;
    std::size_t longestNameLength() const override;
    std::size_t loadedCount() const override { return m_gauges->entries().size(); }
    std::shared_ptr<StandardsLib::IGauge> findByKey(const std::string& key) const override;

private:
    std::shared_ptr<StandardsLib::IGauge> shared(const Gauges::Entry& entry) const;

    std::shared_ptr<const Gauges> m_gauges;
    std::vector<const Gauges::Entry*> m_selection;
};

// The custom gauges of the custom gauge folder as one gauge selector reads them: read whole by
// loadFolder, again after the user edited them.
class CustomGaugeCollection : public StandardsLib::IGaugeCatalogue {
public:
    void select(int dataType) override { m_gauges.select(dataType); }
    std::size_t count() const override { return m_gauges.count(); }
    std::string nameAt(std::size_t index) const override;
    std::string keyAt(std::size_t index) const override;
    std::size_t longestNameLength() const override { return m_gauges.longestNameLength(); }
    std::size_t loadedCount() const override { return m_gauges.gauges().size(); }
    std::shared_ptr<StandardsLib::IGauge> findByKey(const std::string& key) const override;
    // Every ".quoj" file of the folder with its contents, but those whose names are not text;
    // the selection follows on select.
    void loadFolder() override;
    void clear() override
    {
        m_gauges.clear();
        m_leftOut.clear();
    }
    // A file of the folder that holds no gauge, named by the text as a configuration reads it.
    std::string unreadFault(const std::string& text) const override;
    std::vector<std::string> filesLeftOut() const override { return m_leftOut; }

private:
    CustomGauges m_gauges;
    std::vector<std::string> m_leftOut;
};

} // namespace QuorKitLib
