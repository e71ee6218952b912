#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class IActiveObject;
class ITaskCommand;
} // namespace CommonLib

namespace QuorKitLib {
class IDeviceInfoSource;
class NMEADeviceInfo;
} // namespace QuorKitLib

namespace BLLayerLib {

// What the device tables need of the program around them. The program's route handler,
// runtime manager and device maintenance tasks implement these; the tables hold them by weak
// or shared links and skip what has gone.

// Requests of the form api/Controller/parameters: url, method (get, put, post), body text and
// the parameters that follow the URL's own. Runs synchronously on the calling thread.
class IRouteHandler {
public:
    virtual ~IRouteHandler() = default;
    virtual void dispatch(const std::string& url, const std::string& method, const std::string& body,
        const std::vector<std::string>& extraParameters)
        = 0;
};

// The owner of the two runtimes and of the program's "Toolkit Task" queue.
class IRuntimeManager {
public:
    virtual ~IRuntimeManager() = default;
    // The serial runtime's NMEA 2000 network.
    virtual std::shared_ptr<QuorKitLib::IDeviceInfoSource> getN2kNetwork() = 0;
    // The IP runtime's network of IP devices.
    virtual std::shared_ptr<QuorKitLib::IDeviceInfoSource> getEthernetNetwork() = 0;
    // The "Toolkit Task" queue; a posted command that it takes is its to delete.
    virtual std::shared_ptr<CommonLib::IActiveObject> getTask() = 0;
};

// Makes the tasks that write a device's instances and installation texts. Each task, once
// posted on the "Toolkit Task" queue, writes the value through the runtime and reports the
// result to the program logger.
class IDeviceUpdateTasks {
public:
    virtual ~IDeviceUpdateTasks() = default;
    virtual std::unique_ptr<CommonLib::ITaskCommand> systemInstanceTask(const std::string& value,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
        = 0;
    virtual std::unique_ptr<CommonLib::ITaskCommand> deviceInstanceTask(const std::string& value,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
        = 0;
    // selector 1: installation description 1; 2: installation description 2.
    virtual std::unique_ptr<CommonLib::ITaskCommand> configInfoTask(const std::string& value, int selector,
        const std::string& propertyName, std::weak_ptr<IRuntimeManager> runtimeManager,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
        = 0;
};

// Receives the error reply of a refused edit: {"error_caption", "error_description"}.
using EditErrorReply = std::function<void(const std::string& json)>;

// How the property tables turn edits into work for the program.
struct PropertyEditHooks {
    std::shared_ptr<IDeviceUpdateTasks> tasks;
    EditErrorReply errorReply;
};

} // namespace BLLayerLib
