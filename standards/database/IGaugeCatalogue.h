#pragma once
#include "standards/database/IGauge.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace StandardsLib {

// One collection of gauges as a gauge selector reads it: the built-in catalogue, or the custom
// gauges of the custom gauge folder. The selection is the collection's gauges of one repository
// data type, in the collection's order (catalogue order, or the custom gauges' key order).
class IGaugeCatalogue {
public:
    static constexpr const char* kNoGauge = "No Gauge Defined";

    virtual ~IGaugeCatalogue() = default;
    virtual void select(int dataType) = 0;
    // Gauges in the selection.
    virtual std::size_t count() const = 0;
    // The display name of the selected gauge at that index; kNoGauge beyond the selection.
    virtual std::string nameAt(std::size_t index) const = 0;
    // Its key; empty beyond the selection.
    virtual std::string keyAt(std::size_t index) const = 0;
    // The longest display name of the whole collection, at least 1.
    virtual std::size_t longestNameLength() const = 0;
    // Gauges held, selected or not.
    virtual std::size_t loadedCount() const = 0;
    // The selected gauge of that key; none when the selection has none. Which gauge a
    // configuration's name or key stands for is the gauge selector's to say (GaugeNames.h): it
    // depends on both collections.
    virtual std::shared_ptr<IGauge> findByKey(const std::string& key) const = 0;
    // The custom gauges are read from their folder, and read again after the user edited them;
    // the built-in catalogue has nothing to load.
    virtual void loadFolder() { }
    virtual void clear() { }
    // Why the gauge a configuration's text names (as GaugeNames.h reads it) could not be read: a
    // custom gauge whose file holds no gauge, in words that follow "the file" ("gives \"in\"
    // twice in point 1"); empty where the collection has no such gauge.
    virtual std::string unreadFault(const std::string&) const { return {}; }
    // The files of the custom gauge folder left out of the collection, by their names as the
    // system gives them: names that are not text (UTF-8), which no configuration could name.
    virtual std::vector<std::string> filesLeftOut() const { return {}; }
};

// Makes the collections each gauge selector keeps for itself.
class IGaugeCatalogueSource {
public:
    virtual ~IGaugeCatalogueSource() = default;
    virtual std::unique_ptr<IGaugeCatalogue> makeBuiltIn() const = 0;
    virtual std::unique_ptr<IGaugeCatalogue> makeCustom() const = 0;
};

// The source the program installs at start-up (the engine gauges' catalogue and custom gauge
// folder). Until one is installed every collection is empty, and a gauge selector shows
// kNoGauge. Any thread may install or read it.
void installGaugeCatalogueSource(std::shared_ptr<const IGaugeCatalogueSource> source);
// Never null.
std::shared_ptr<const IGaugeCatalogueSource> gaugeCatalogueSource();

} // namespace StandardsLib
