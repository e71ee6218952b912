#pragma once
// Stand-ins for the program around the device tables: route handler, runtime manager with
// its networks and task queue, and the device-update task factory.

#include "common/tasks/IActiveObject.h"
#include "common/tasks/ITaskCommand.h"
#include "model/devices/DeviceServices.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "model/devices/ProgramServices.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace devtest {

struct Request {
    std::string url, method, body;
    std::vector<std::string> extra;
    bool operator==(const Request&) const = default;
};

class FakeRouteHandler : public BLLayerLib::IRouteHandler {
public:
    void dispatch(const std::string& url, const std::string& method, const std::string& body,
        const std::vector<std::string>& extra) override
    {
        if (!failWith.empty())
            throw std::runtime_error(failWith);
        requests.push_back({ url, method, body, extra });
    }
    std::vector<Request> requests;
    std::string failWith;
};

// A network whose present devices are the records it is given.
class FakeNetwork : public QuorKitLib::IDeviceInfoSource {
public:
    void copyDeviceInfo(QuorKitLib::NmeaDeviceInfoMap& out) override
    {
        ++copies;
        for (const auto& device : devices)
            out.insert(device);
    }
    std::vector<std::shared_ptr<QuorKitLib::NMEADeviceInfo>> devices;
    int copies = 0;
};

class FakeQueue : public CommonLib::IActiveObject {
public:
    void start() override { }
    void stop() override { }
    bool post(CommonLib::ITaskCommand* command) override
    {
        if (refuse)
            return false;
        posted.emplace_back(command);
        return true;
    }
    std::vector<std::unique_ptr<CommonLib::ITaskCommand>> posted;
    bool refuse = false;
};

class FakeRuntimeManager : public BLLayerLib::IRuntimeManager {
public:
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getN2kNetwork() override { return n2k; }
    std::shared_ptr<QuorKitLib::IDeviceInfoSource> getEthernetNetwork() override { return ethernet; }
    std::shared_ptr<CommonLib::IActiveObject> getTask() override { return queue; }

    std::shared_ptr<FakeNetwork> n2k = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeNetwork> ethernet = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeQueue> queue = std::make_shared<FakeQueue>();
};

// A device-update task that only remembers what it was made with.
class RecordedTask : public CommonLib::ITaskCommand {
public:
    RecordedTask(std::string kind, std::string value, int selector, std::string property,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, int* alive)
        : kind(std::move(kind))
        , value(std::move(value))
        , selector(selector)
        , property(std::move(property))
        , device(std::move(device))
        , m_alive(alive)
    {
        ++*m_alive;
    }
    ~RecordedTask() override { --*m_alive; }
    int execute() override { return 0; }
    const char* name() override { return kind.c_str(); }

    std::string kind, value;
    int selector;
    std::string property;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;

private:
    int* m_alive;
};

class FakeUpdateTasks : public BLLayerLib::IDeviceUpdateTasks {
public:
    std::unique_ptr<CommonLib::ITaskCommand> systemInstanceTask(const std::string& value, const std::string& property,
        std::weak_ptr<BLLayerLib::IRuntimeManager>, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override
    {
        return std::make_unique<RecordedTask>("system", value, 0, property, device, &alive);
    }
    std::unique_ptr<CommonLib::ITaskCommand> deviceInstanceTask(const std::string& value, const std::string& property,
        std::weak_ptr<BLLayerLib::IRuntimeManager>, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override
    {
        return std::make_unique<RecordedTask>("device", value, 0, property, device, &alive);
    }
    std::unique_ptr<CommonLib::ITaskCommand> configInfoTask(const std::string& value, int selector,
        const std::string& property, std::weak_ptr<BLLayerLib::IRuntimeManager>,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device) override
    {
        return std::make_unique<RecordedTask>("config", value, selector, property, device, &alive);
    }
    int alive = 0;
};

} // namespace devtest
