#pragma once
#include "model/devices/ProgramServices.h"

class RuntimeManager;

// The runtime manager as the device tables see it: the networks of both runtimes as device
// sources and the "Toolkit Task" queue. Lives inside its RuntimeManager and is handed out as an
// alias of the manager's own shared pointer.
class DeviceTableServices : public BLLayerLib::IRuntimeManager {
public:
    explicit DeviceTableServices(RuntimeManager& owner)
        : m_owner(owner)
    {
    }

    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getN2kNetwork() override;
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getEthernetNetwork() override;
    std::shared_ptr<CommonLib::IActiveObject> getTask() override;

private:
    RuntimeManager& m_owner;
};
