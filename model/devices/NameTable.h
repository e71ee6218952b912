#pragma once
#include "model/devices/NMEAname.h"
#include "model/devices/PropertyTable.h"

#include <memory>
#include <string>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace BLLayerLib {

// A device's NAME as a property table. System instance (row 2) and device instance (row 5)
// can be edited: a checked edit becomes a device-update task on the "Toolkit Task" queue.
class NMEAname_R : public PropertyTable, public QuorKitLib::NMEAname {
public:
    static constexpr std::size_t kSystemInstanceRow = 2;
    static constexpr std::size_t kDeviceInstanceRow = 5;

    NMEAname_R(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::weak_ptr<IRuntimeManager> runtimeManager,
        const QuorKitLib::NMEAname& name, PropertyEditHooks hooks = {});

    using PropertyTable::name; // the table's name; the NAME is reached through the base

    std::string cellMetaData(std::size_t row, std::size_t column) override;
    void cellCommand(std::size_t row, std::size_t column, std::string text) override;
    std::uint32_t rowBackColour(std::size_t row) override;

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;
    std::string noneText(std::size_t row) override;

private:
    // The largest Device Instance the device takes, and the help text that says so.
    int maxDeviceInstance() const;
    std::string deviceInstanceRange() const;

    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_device;
    std::weak_ptr<IRuntimeManager> m_runtimeManager;
    PropertyEditHooks m_hooks;
};

} // namespace BLLayerLib
