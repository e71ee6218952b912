#pragma once
#include "common/tables/GridTable.h"
#include "common/tables/SelfGrid.h"
#include "model/devices/ProgramServices.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayerLib {

// The table base of the device lists: one shared device record per row, the selected device
// by key, row colours by how much is known of a device, and re-selection after a sort. The
// rows are shared with the runtime's worker, which refreshes them while the GUI thread reads.
class DeviceMap : public CommonLib::GridTable, public CommonLib::SelfGrid {
public:
    static constexpr std::uint32_t kGrey = 0x808080;
    static constexpr std::uint32_t kOrange = 0x008CFF;
    static constexpr std::uint32_t kBlack = 0x000000;

    DeviceMap(std::weak_ptr<IRuntimeManager> runtimeManager, std::weak_ptr<IRouteHandler> routeHandler,
        const std::vector<std::string>& columnNames, std::string name, std::string title);

    std::size_t rowCount() override;
    // The row's device key; "0" for a row that does not exist.
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    std::uint32_t rowTextColour(std::size_t row) override;
    // Selects the selected device's row again, or clears the selection when it is gone.
    void afterSort() override;

    virtual void clearRows();
    void clearSelectedKey();
    std::string selectedKey();
    // The chosen device is followed rather than forgotten while the list is read anew (the port
    // opened again): no row is chosen until it is listed again, and then its row is.
    void followSelectedDevice();

protected:
    std::string gridName() override { return title(); }
    // The record of a row, taken under the rows lock; empty when there is none.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> rowRecord(std::size_t row);
    void setSelectedKey(const std::string& key);

    std::mutex m_rowsLock; // the rows and the selected key
    std::vector<std::shared_ptr<QuorKitLib::NMEADeviceInfo>> m_rows;
    std::weak_ptr<IRuntimeManager> m_runtimeManager;
    std::weak_ptr<IRouteHandler> m_routeHandler;
    std::string m_selectedKey;
    // The NAME of the chosen device when it went from the network or the list was read anew (0:
    // none), until the same device is listed again under a NAME that differs at most in its
    // instances, or the user chooses another device. When it was the gateway on the port, another
    // gateway listed on the port takes its place (one swapped for it).
    std::uint64_t m_followedName = 0;
    bool m_followedOnThePort = false;
    // The key of the followed device chosen again, whose properties are shown once the network
    // has read all of it (empty: none waiting).
    std::string m_showWhenRead;
};

} // namespace BLLayerLib
