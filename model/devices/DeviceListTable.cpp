#include "model/devices/DeviceListTable.h"

#include "common/format/SafeFormat.h"
#include "model/devices/DeviceServices.h"
#include "model/devices/IdentityCellTexts.h"
#include "model/devices/NmeaDeviceInfoMap.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace BLLayerLib {

namespace {

using Lock = std::lock_guard<std::mutex>;
using QuorKitLib::NMEADeviceInfo;

// Two NAMEs of one device: they differ at most in the instances a user can change (the
// device instance, bits 32-39, and the system instance, bits 56-59).
bool sameDeviceAnyInstances(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t kInstances = (0xFFull << 32) | (0xFull << 56);
    return (a & ~kInstances) == (b & ~kInstances);
}

// Both readings hold a product information report, and the reports differ (their states and
// stamps aside). A reading that has none yet, or none any more, is no new report.
bool reportedAnotherProduct(const QuorKitLib::NMEAProductInfo& before, const QuorKitLib::NMEAProductInfo& now)
{
    static const std::int32_t kNotReported = QuorKitLib::NMEAProductInfo().format();
    if (before.format() == kNotReported || now.format() == kNotReported)
        return false;
    return before.n2kVersion() != now.n2kVersion() || before.productCode() != now.productCode()
        || before.modelId() != now.modelId() || before.softwareVersion() != now.softwareVersion()
        || before.modelVersion() != now.modelVersion() || before.modelSerialCode() != now.modelSerialCode()
        || before.certificationLevel() != now.certificationLevel() || before.loadEquivalency() != now.loadEquivalency();
}

const std::vector<std::string>& sortableColumns()
{
    static const std::vector<std::string> columns { "N2K Src", "IP Address", "Manufacturer", "Device Function",
        "Serial Id", "Device Instance", "Software Id", "Hardware Id", "Method" };
    return columns;
}

std::vector<std::string> listColumns(const std::string& kind)
{
    return { kind == "IPV4" ? "IP Address" : "N2K Src", "Manufacturer", "Device Function", "Serial Id",
        "Device Instance", "Software Id", "Hardware Id" };
}

// The text of one column for a copy of a device record; "Column Out Of Range" for a name
// the list does not know.
std::string columnText(const NMEADeviceInfo& device, const std::string& column)
{
    if (column == "N2K Src")
        return formatString("%u", unsigned { device.sourceAddress() });
    if (column == "IP Address")
        return device.ipAddress();
    if (column == "Manufacturer")
        return device.name().manufacturerName();
    if (column == "Device Function")
        return device.name().deviceFunctionName();
    if (column == "Serial Id")
        return device.productInfo().modelSerialCode();
    if (column == "Device Instance") {
        const QuorKitLib::NMEAname name = device.name();
        return QuorKitLib::nameDetailText(name, 5) + " " + QuorKitLib::nameMainText(name, 5);
    }
    if (column == "Software Id")
        return " " + QuorKitLib::productMainText(device.productInfo(), 3, false);
    if (column == "Hardware Id")
        return " " + QuorKitLib::productMainText(device.productInfo(), 4, false);
    if (column == "Method")
        return device.networkDetail();
    return "Column Out Of Range";
}

// The sort key of a serial text: its leading signed number. Texts without one (a device whose
// product information has not arrived) sort before every number.
struct SerialKey {
    bool isNumber;
    long long value;

    bool operator<(const SerialKey& other) const
    {
        if (isNumber != other.isNumber)
            return !isNumber;
        return isNumber && value < other.value;
    }
};

SerialKey serialKey(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    const long long value = std::strtoll(start, &end, 10); // held at the range's ends
    return SerialKey { end != start, value };
}

struct RowKey {
    std::uint8_t address = 0;
    std::string text;
    SerialKey serial { false, 0 };
};

} // namespace

N2KDeviceMap_R::N2KDeviceMap_R(
    std::string kind, std::weak_ptr<IRuntimeManager> runtimeManager, std::weak_ptr<IRouteHandler> routeHandler)
    : DeviceMap(std::move(runtimeManager), std::move(routeHandler), listColumns(kind), "DeviceMap", "DeviceMap")
    , m_kind(std::move(kind))
{
}

std::string N2KDeviceMap_R::rowId(std::size_t row)
{
    if (row == 0)
        return "row";
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "ROW Error";
}

std::string N2KDeviceMap_R::rowIdentifier(std::size_t row)
{
    if (row == 0)
        return "header";
    if (row < rowCount())
        return formatString("ROW_%02d", static_cast<int>(row));
    return "Row Id Error";
}

std::string N2KDeviceMap_R::columnIdentifier(std::size_t column)
{
    if (column < columnCount())
        return formatString("COL_%02d", static_cast<int>(column));
    return "Column Id Error";
}

std::string N2KDeviceMap_R::cellText(std::size_t row, std::string column)
{
    const std::shared_ptr<NMEADeviceInfo> device = rowRecord(row);
    if (!device)
        return {};
    // A copy, so that every value of the cell comes from one moment of the record.
    const NMEADeviceInfo snapshot(*device);
    return columnText(snapshot, column);
}

std::size_t N2KDeviceMap_R::rowIndexOf(std::string key)
{
    std::uint64_t name = 0;
    try {
        name = std::stoull(key);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument("invalid stoull argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stoull argument out of range");
    }
    Lock lock(m_rowsLock);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        if (m_rows[row]->nameValue() == name)
            return row;
    return m_rows.size();
}

void N2KDeviceMap_R::sort()
{
    const std::vector<std::string> order = sortOrder();
    const auto column
        = std::find_first_of(order.begin(), order.end(), sortableColumns().begin(), sortableColumns().end());
    if (column == order.end())
        return;
    const bool ascending = isAscending();

    Lock lock(m_rowsLock);
    // Keys are read once per row from a copy of its record; the comparison then touches no
    // record and cannot throw.
    std::vector<RowKey> keys(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const NMEADeviceInfo snapshot(*m_rows[i]);
        if (*column == "N2K Src")
            keys[i].address = snapshot.sourceAddress();
        else if (*column == "Serial Id")
            keys[i].serial = serialKey(snapshot.productInfo().modelSerialCode());
        else
            keys[i].text = columnText(snapshot, *column);
    }
    auto before = [&](const RowKey& a, const RowKey& b) {
        if (*column == "N2K Src")
            return a.address < b.address;
        if (*column == "Serial Id")
            return a.serial < b.serial;
        return a.text < b.text;
    };
    std::vector<std::size_t> positions(m_rows.size());
    std::iota(positions.begin(), positions.end(), 0);
    std::stable_sort(positions.begin(), positions.end(),
        [&](std::size_t a, std::size_t b) { return ascending ? before(keys[a], keys[b]) : before(keys[b], keys[a]); });
    std::vector<std::shared_ptr<NMEADeviceInfo>> sorted;
    sorted.reserve(m_rows.size());
    for (std::size_t position : positions)
        sorted.push_back(m_rows[position]);
    m_rows = std::move(sorted);
}

std::shared_ptr<QuorKitLib::IDeviceInfoSource> N2KDeviceMap_R::network()
{
    const std::shared_ptr<IRuntimeManager> runtimeManager = m_runtimeManager.lock();
    if (!runtimeManager)
        return nullptr;
    return isIpList() ? runtimeManager->getEthernetNetwork() : runtimeManager->getN2kNetwork();
}

void N2KDeviceMap_R::dispatch(const std::string& url, const std::string& method, const std::vector<std::string>& extra)
{
    const std::shared_ptr<IRouteHandler> routeHandler = m_routeHandler.lock();
    if (routeHandler)
        routeHandler->dispatch(url, method, "", extra);
}

void N2KDeviceMap_R::refresh()
{
    // The network is asked outside the rows lock: it takes its own lock to hand its records.
    const std::shared_ptr<QuorKitLib::IDeviceInfoSource> source = network();
    QuorKitLib::NmeaDeviceInfoMap present;
    if (source)
        source->copyDeviceInfo(present);
    std::string followedKey; // the chosen device's key under its new NAME
    std::string showNow; // the key of the device chosen again, now read, whose properties are shown
    std::string reportedAnew; // the chosen device's key when what it reports of itself changed
    {
        Lock lock(m_rowsLock);
        // A device the network no longer has goes from the list: one that left the bus or was
        // removed, and the old NAME of a device whose NAME changed (its instances are part of
        // it), which would otherwise stay listed beside the device under its new NAME.
        std::erase_if(m_rows, [&](const std::shared_ptr<NMEADeviceInfo>& row) {
            if (present.findByName(row->nameValue()) != nullptr)
                return false;
            if (!m_selectedKey.empty() && row->key() == m_selectedKey) {
                m_followedName = row->nameValue();
                m_followedOnThePort = row->isLocalDevice();
            }
            return true;
        });
        for (std::size_t i = 0; i < present.count(); ++i) {
            std::shared_ptr<NMEADeviceInfo> device = present.deviceAt(i);
            if (std::find(m_rows.begin(), m_rows.end(), device) != m_rows.end())
                continue;
            // A record the network replaced takes the place of the old one: one row per device.
            const std::uint64_t name = device->nameValue();
            const auto same
                = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& row) { return row->nameValue() == name; });
            if (same != m_rows.end()) {
                if (!m_selectedKey.empty() && (*same)->key() == m_selectedKey
                    && reportedAnotherProduct((*same)->productInfo(), device->productInfo()))
                    reportedAnew = m_selectedKey;
                *same = std::move(device);
            } else
                m_rows.push_back(std::move(device));
        }
        // The chosen device listed under its new NAME (the user changed its instances) stays
        // the chosen one: its row is selected again, and its menus follow. So does the device
        // listed again under its NAME once the port was opened anew, and the gateway another
        // was put on the port in place of, whose place that one takes.
        if (m_followedName != 0 && !isIpList()) {
            auto same = std::find_if(m_rows.begin(), m_rows.end(),
                [&](const auto& row) { return sameDeviceAnyInstances(row->nameValue(), m_followedName); });
            if (same == m_rows.end() && m_followedOnThePort)
                same = std::find_if(m_rows.begin(), m_rows.end(), [](const auto& row) { return row->isLocalDevice(); });
            if (same != m_rows.end()) {
                // A change of instances has its properties shown by the edit that made it; the
                // device listed again, or in another's place, has them shown as a click on its
                // row would, once the network has read it (its first listing knows its NAME alone).
                if (!sameDeviceAnyInstances((*same)->nameValue(), m_followedName)
                    || (*same)->nameValue() == m_followedName)
                    m_showWhenRead = (*same)->key();
                m_selectedKey = (*same)->key();
                m_followedName = 0;
                m_followedOnThePort = false;
                followedKey = m_selectedKey;
            }
        }
        if (!m_showWhenRead.empty()) {
            const auto waiting = std::find_if(
                m_rows.begin(), m_rows.end(), [&](const auto& row) { return row->key() == m_showWhenRead; });
            if (waiting == m_rows.end() || m_showWhenRead != m_selectedKey)
                m_showWhenRead.clear();
            else if ((*waiting)->isComplete())
                showNow = std::exchange(m_showWhenRead, std::string());
        }
    }
    sort();
    notifyGridChanged(std::dynamic_pointer_cast<CommonLib::IGrid>(weak_from_this().lock()));
    afterSort();
    // Its properties follow it by themselves: the pane is handed the device's reading under the
    // new NAME once the network has it.
    if (!followedKey.empty())
        dispatch("api/DeviceMenu", "get", { followedKey });
    if (!showNow.empty())
        dispatch("api/DeviceProperties", "get", { showNow });
    // Another gateway put on the port under the same NAME, or a device that now runs other
    // firmware: the properties shown are made anew from what the list shows, as a click on the
    // row makes them (their tables hold the reading they were made from).
    if (!reportedAnew.empty())
        dispatch("api/DeviceProperties", "get", { reportedAnew });

    // The selected device's property view is rebuilt when its parameters changed.
    QuorKitLib::NmeaDeviceInfoMap changed;
    if (source)
        source->copyDeviceInfo(changed);
    const std::string selected = selectedKey();
    for (std::size_t i = 0; i < changed.count(); ++i) {
        const std::shared_ptr<NMEADeviceInfo> device = changed.deviceAt(i);
        if (!device->parametersChanged())
            continue;
        device->setParametersChanged(false);
        if (!selected.empty() && device->key() == selected)
            dispatch("api/DeviceProperties", "get", { selected, "update" });
    }
}

void N2KDeviceMap_R::cellCommand(std::size_t, std::size_t, std::string key)
{
    setSelectedKey(key);
    dispatch("api/DeviceMenu", "get", { key });
    // Choosing a device of one list clears the selection of the other.
    if (key.find("N2K") == std::string::npos)
        dispatch("api/DeviceMap/clear", "put", {});
    else
        dispatch("api/IPDeviceMap/clear", "put", {});
    dispatch("api/DeviceProperties", "get", { key });
}

} // namespace BLLayerLib
