#pragma once
#include "model/devices/PropertyTable.h"

#include <memory>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayerLib {

// The values a device reports (its engine hours) as a live property table: one row per
// parameter the device had when the table was made, each read afresh when drawn. An edit
// goes to the device as a field-data request.
class DeviceParameters_R : public PropertyTable {
public:
    DeviceParameters_R(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::shared_ptr<IRouteHandler> routeHandler,
        EditErrorReply errorReply = {});

    std::size_t columnCount() override { return 0; } // no column list of its own
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    void cellCommand(std::size_t row, std::size_t column, std::string text) override;
    bool isDynamic() override { return true; }

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;

private:
    const std::string m_route = "api/FieldData";
    std::vector<std::string> m_labels;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::shared_ptr<IRouteHandler> m_routeHandler;
    EditErrorReply m_errorReply;
};

} // namespace BLLayerLib
