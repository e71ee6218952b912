#pragma once
#include "model/devices/DeviceMap.h"

namespace QuorKitLib {
class IDeviceInfoSource;
}

namespace BLLayerLib {

// The device list proper: the NMEA 2000 list (the attached gateway and the devices behind
// it) or, for kind "IPV4", the IP list. Refreshed from its network's device map, sorted by the
// column the user picked; a click selects a device and asks for its menu and properties.
class N2KDeviceMap_R : public DeviceMap {
public:
    N2KDeviceMap_R(
        std::string kind, std::weak_ptr<IRuntimeManager> runtimeManager, std::weak_ptr<IRouteHandler> routeHandler);

    std::string rowId(std::size_t row) override;
    std::string cellText(std::size_t row, std::string column) override;
    // Selects the device whose key is given; row and column are not used.
    void cellCommand(std::size_t row, std::size_t column, std::string key) override;
    // The row of the NAME the text starts with (a device key will do); the row count when
    // none has it. A text that does not start with a number throws std::invalid_argument.
    std::size_t rowIndexOf(std::string key) override;
    void sort() override;
    // Makes the rows the network's present devices (a device it no longer has goes), sorts,
    // notifies and re-selects; then asks for the selected device's properties again when its
    // parameters changed.
    void refresh() override;
    void clearRows() override { DeviceMap::clearRows(); }

    std::string rowIdentifier(std::size_t row);
    std::string columnIdentifier(std::size_t column);

    const std::string& kind() const { return m_kind; }

private:
    bool isIpList() const { return m_kind == "IPV4"; }
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> network();
    void dispatch(const std::string& url, const std::string& method, const std::vector<std::string>& extra);

    std::string m_kind;
};

} // namespace BLLayerLib
