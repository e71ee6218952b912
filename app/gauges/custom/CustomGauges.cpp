/*
 * Mirrors the custom gauge folder as a map from file name to shared gauge and serves look-ups from
 * a separate selection. loadFolder fills the map, select copies the matching pairs out of it, and
 * nameAt, keyAt and the find methods read just that copy. A change to the map or to a gauge's data
 * type therefore shows there only after another select. clashOf and nameTakenByOther go to the map
 * itself, whatever is selected.
 */
#include "app/gauges/custom/CustomGauges.h"

#include "app/gauges/catalogue/Gauges.h"
#include "app/routes/folders/AppFolders.h"
#include "app/routes/folders/FileUtilities.h"
#include "common/errors/QVNErrorCode.h"
#include "standards/database/GaugeNames.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace QuorKitLib {

namespace fs = std::filesystem;

CustomGauges::CustomGauges()
{
    select(0);
    loadFolder(false);
}

// Adds to the map without emptying it first: a gauge whose file has gone stays until remove or
// clear. A name found again gets a new object, so holders of the old pointer keep the old gauge.
int CustomGauges::loadFolder(bool loadContents)
{
    try {
        const std::string folder = getCustomGaugesFolder();
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        if (error && error != std::errc::no_such_file_or_directory)
            return QVN_ERR_GAUGE_FOLDER;
        if (!fs::is_directory(status)) {
            const int made = createDirectoryTree(folder);
            if (made != QVN_SUCCESS)
                return made;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            // Only gauge files: a note or a backup beside them is no gauge.
            if (entry.path().extension() != ".quoj" || !entry.is_regular_file())
                continue;
            const std::string name = entry.path().stem().string();
            auto gauge = std::make_shared<CustomGauge>(0);
            gauge->setName(name);
            // A failed load leaves the new gauge at type 0 without points, and it is filed all the
            // same so that its name stays known. Without loadContents nothing is read, and an
            // earlier fault for the name is erased.
            if (std::string fault; loadContents && gauge->load(&fault) != QVN_SUCCESS)
                m_unread[name] = fault;
            else
                m_unread.erase(name);
            m_gauges[name] = std::move(gauge);
        }
    } catch (const std::exception&) {
        return QVN_ERR_GAUGE_FOLDER;
    }
    return QVN_SUCCESS;
}

void CustomGauges::select(std::int32_t dataType)
{
    m_selectedType = dataType;
    m_selection.clear();
    // A gauge of no data type is one whose file could not be read (or not read yet): it measures
    // nothing, and a channel switched off (data type 0) offers no gauge.
    if (dataType == 0)
        return;
    // The pairs share ownership, so a selected gauge outlives its removal from the map until the
    // next select. They follow the map's key order.
    for (const auto& [key, gauge] : m_gauges)
        if (gauge->dataType() == dataType)
            m_selection.emplace_back(key, gauge);
}

std::string CustomGauges::nameAt(std::uint32_t index) const
{
    if (index >= m_selection.size())
        return kNoGauge;
    return m_selection[index].second->displayName();
}

std::string CustomGauges::keyAt(std::uint32_t index) const
{
    return index < m_selection.size() ? m_selection[index].first : std::string();
}

std::size_t CustomGauges::longestNameLength() const
{
    std::size_t longest = 1;
    for (const auto& [key, gauge] : m_gauges)
        longest = std::max(longest, gauge->displayName().size());
    return longest;
}

std::shared_ptr<CustomGauge> CustomGauges::findByKey(const std::string& key) const
{
    for (const auto& [selectedKey, gauge] : m_selection)
        if (selectedKey == key)
            return gauge;
    return nullptr;
}

const std::pair<std::string, std::shared_ptr<CustomGauge>>* CustomGauges::selectedByName(
    const std::string& name) const
{
    for (const auto& entry : m_selection)
        if (entry.second->displayName() == name)
            return &entry;
    return nullptr;
}

std::shared_ptr<CustomGauge> CustomGauges::findByName(const std::string& name) const
{
    const auto* entry = selectedByName(name);
    return entry != nullptr ? entry->second : nullptr;
}

std::string CustomGauges::keyOfName(const std::string& name) const
{
    const auto* entry = selectedByName(name);
    return entry != nullptr ? entry->first : std::string();
}

void CustomGauges::add(const std::string& key, std::shared_ptr<CustomGauge> gauge)
{
    m_gauges.emplace(key, std::move(gauge));
}

void CustomGauges::remove(const std::string& key)
{
    m_gauges.erase(key);
}

// Only the map key changes; the gauge keeps the name that displayName and filePath use until
// setName is called.
void CustomGauges::rename(const std::string& oldKey, const std::string& newKey)
{
    if (oldKey == newKey)
        return;
    const auto found = m_gauges.find(oldKey);
    if (found == m_gauges.end())
        return;
    std::shared_ptr<CustomGauge> gauge = std::move(found->second);
    m_gauges.erase(found);
    m_gauges[newKey] = std::move(gauge);
}

// Compares addresses, so a gauge may keep its own key; with gauge null, whichever gauge is filed
// there counts as another.
bool CustomGauges::nameTakenByOther(const std::string& key, const CustomGauge* gauge) const
{
    const auto found = m_gauges.find(key);
    return found != m_gauges.end() && found->second.get() != gauge;
}

// Lists the names in a fixed order, catalogue gauges of dataType, then the other custom gauges,
// then name itself, so that a rival's index tells its kind. With 3 catalogue and 2 custom gauges,
// custom is 3 and name sits at 5: rival 1 is a catalogue gauge, rival 4 a custom one. Only the
// first rival is reported.
GaugeNameClash_s CustomGauges::clashOf(
    const std::string& name, std::int32_t dataType, const CustomGauge* gauge, const Gauges& catalogue) const
{
    if (StandardsLib::configurationName(name).empty())
        return { GaugeNameClash_s::kNoName, {}, {} };
    std::vector<StandardsLib::GaugeName_s> names;
    for (const Gauges::Entry& entry : catalogue.entries())
        if (entry.second->dataType() == dataType)
            names.push_back({ entry.first, entry.second->displayName() });
    const std::size_t custom = names.size();
    // The gauge being named is left out, or its present name could count as its own rival.
    for (const auto& [key, held] : m_gauges)
        if (held.get() != gauge)
            names.push_back({ key, held->displayName() });
    names.push_back({ name, name });
    const std::vector<std::size_t> rivals = StandardsLib::rivalsOf(names.size() - 1, names);
    if (rivals.empty())
        return {};
    const StandardsLib::GaugeName_s& other = names[rivals.front()];
    // A catalogue gauge is met by its key where the name, degree signs out, is that key.
    const bool byKey = StandardsLib::configurationName(name) == StandardsLib::configurationName(other.key);
    const GaugeNameClash_s::Kind_e kind = rivals.front() >= custom ? GaugeNameClash_s::kCustomName
        : byKey                                                    ? GaugeNameClash_s::kCatalogueKey
                                                                   : GaugeNameClash_s::kCatalogueName;
    return { kind, other.name, other.key };
}

} // namespace QuorKitLib
