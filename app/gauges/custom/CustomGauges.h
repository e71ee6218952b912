#pragma once
#include "app/gauges/custom/CustomGauge.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorKitLib {

class Gauges;

// What keeps a configuration from finding a custom gauge by its name alone (GaugeNames.h): a
// name of nothing but degree signs, or the gauge it would stand for too (a catalogue gauge by its
// name or by its key, or another custom gauge).
struct GaugeNameClash_s {
    enum Kind_e { kNone, kNoName, kCatalogueName, kCatalogueKey, kCustomName };
    Kind_e kind = kNone;
    std::string other; // that gauge's display name
    std::string otherKey;
};

// The custom gauges of the custom gauge folder, keyed by name (byte-wise order), with a
// selection of the gauges of one repository data type. Only select changes the selection; the
// other changes work on the gauges alone and callers select again. Used by one thread at a time.
class CustomGauges {
public:
    using Map = std::map<std::string, std::shared_ptr<CustomGauge>>;

    static constexpr const char* kNoGauge = "No Gauge Defined";

    // select(0), then loadFolder(false): every gauge known by name, none read yet.
    CustomGauges();
    virtual ~CustomGauges() = default;

    // The display name of the selected gauge at index; kNoGauge at or past count().
    virtual std::string nameAt(std::uint32_t index) const;
    // Its key; empty at or past count().
    std::string keyAt(std::uint32_t index) const;
    // The longest display name of all gauges, in bytes, at least 1.
    virtual std::size_t longestNameLength() const;
    // The selected gauge filed under key; empty when there is none.
    virtual std::shared_ptr<CustomGauge> findByKey(const std::string& key) const;

    // Makes a gauge (of data type 0) for every ".quoj" file of the folder, named after it, and
    // reads it when loadContents holds (a file that cannot be read leaves the gauge empty, and
    // what is wrong with it is kept: unread). The folder is made when missing. 0,
    // QVN_ERR_FOLDER_NOT_CREATED, or QVN_ERR_GAUGE_FOLDER when it cannot be queried or listed;
    // the gauges found until then stay.
    int loadFolder(bool loadContents);
    // The gauges whose files a loadFolder could not read, each with what is wrong with its file
    // (in words that follow "the file").
    const std::map<std::string, std::string>& unread() const { return m_unread; }
    void select(std::int32_t dataType);
    std::int32_t selectedDataType() const { return m_selectedType; }
    std::size_t count() const { return m_selection.size(); }
    // The first selected gauge with that display name, and its key (empty when none).
    std::shared_ptr<CustomGauge> findByName(const std::string& name) const;
    std::string keyOfName(const std::string& name) const;
    // Files gauge under key unless the key is taken.
    void add(const std::string& key, std::shared_ptr<CustomGauge> gauge);
    void remove(const std::string& key);
    // Moves the gauge of oldKey to newKey (replacing one there) when the keys differ.
    void rename(const std::string& oldKey, const std::string& newKey);
    // Whether another gauge than gauge is filed under key.
    bool nameTakenByOther(const std::string& key, const CustomGauge* gauge) const;
    // What keeps a configuration from finding a custom gauge of dataType named name alone among
    // the catalogue's gauges of that type and every other custom gauge than gauge, whatever its
    // type: kNone when nothing does.
    GaugeNameClash_s clashOf(
        const std::string& name, std::int32_t dataType, const CustomGauge* gauge, const Gauges& catalogue) const;
    // Forgets every gauge; the selection stays until the next select.
    void clear()
    {
        m_gauges.clear();
        m_unread.clear();
    }
    const Map& gauges() const { return m_gauges; }

private:
    const std::pair<std::string, std::shared_ptr<CustomGauge>>* selectedByName(const std::string& name) const;

    Map m_gauges;
    std::map<std::string, std::string> m_unread;
    std::vector<std::pair<std::string, std::shared_ptr<CustomGauge>>> m_selection;
    std::int32_t m_selectedType = 0;
};

} // namespace QuorKitLib
