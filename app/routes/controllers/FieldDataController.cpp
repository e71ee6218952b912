/*
 * Turns a JSON request for engine hours into a group-function command and reports the outcome to
 * the observers later. read and write parse the text, find the device, check the numbers and build
 * the payload, then hand it to queue with a callback for the reported bytes. The queued job sends
 * the command and calls either notifyError or that callback, after read or write may have
 * returned. Everything the job needs is therefore copied into it, and the controller and runtime
 * are held weakly.
 */
#include "app/routes/controllers/FieldDataController.h"

#include "app/routes/controllers/CNumber.h"
#include "app/routes/controllers/DeviceCommands.h"
#include "app/routes/controllers/GroupFunctionData.h"
#include "app/routes/controllers/ReplyJson.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/tasks/ITaskCommand.h"
#include "common/tasks/Task.h"
#include "runtime/protocol/commands/N2kComplexGFCommand.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* kEngineHours = "Engine Hours";
constexpr std::uint64_t kInstanceMax = 0xFF; // field 1 is 8 bits
constexpr std::uint64_t kHoursMax = 0xFFFFFFFF; // field 7 is 32 bits
// The boxes of both directions carry the value's name.
constexpr const char* kReadCaption = "Engine Hours";
constexpr const char* kWriteCaption = "Engine Hours";
constexpr const char* kFieldDataPutCaption = "Engine Hours";

// One device command on the "Toolkit Task" queue.
class FunctionTask : public CommonLib::ITaskCommand {
public:
    explicit FunctionTask(std::function<int()> job)
        : m_job(std::move(job))
    {
    }
    // The job's code is passed on unchanged: 0 when the command succeeded, -1 when the runtime or
    // controller was gone, otherwise the code of sendGroupFunction.
    int execute() override { return m_job(); }
    const char* name() override { return "Field data"; }

private:
    std::function<int()> m_job;
};

boost::property_tree::ptree parsed(const std::string& text)
{
    // Malformed text throws the parser's error. read and write call this outside their try blocks,
    // so the error goes to their caller and not to the observers.
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// The first 32-bit value of the reply, when it holds one.
std::optional<std::uint32_t> reportedValue(const std::vector<std::uint8_t>& values)
{
    // The bytes come least significant first: 10 0E 00 00 in hex is 0x0E10, or 3600 seconds. The
    // top byte is made unsigned before the shift because a value of 0x80 or more would otherwise
    // reach the sign bit of an int.
    if (values.size() < 4)
        return std::nullopt;
    return static_cast<std::uint32_t>(values[0] | values[1] << 8 | values[2] << 16 | std::uint32_t(values[3]) << 24);
}

} // namespace

FieldDataController::FieldDataController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

void FieldDataController::read(std::string& result)
{
    // result is the request here and is cleared further down, so it must be parsed first. Bad
    // JSON, a missing key or a wrong parameter count throws before the clear and leaves the
    // caller's text as it was.
    const boost::property_tree::ptree request = parsed(result);
    const std::string instanceText = request.get<std::string>("data_instance");
    const std::string fieldName = request.get<std::string>("field_name");
    if (m_parameters.size() != 1)
        throw std::invalid_argument("FieldDataController::read was not called with 1 parameters");
    result.clear();
    try {
        // Only property tree errors become an error reply in this method. Anything else
        // engineHoursDevice throws, such as the one for an invalid property, reaches the caller
        // with result already empty.
        auto device = engineHoursDevice(fieldName, "read");
        const std::optional<std::uint64_t> instance = readCNumber(instanceText, kInstanceMax);
        if (!instance) {
            notifyError(kReadCaption, "The engine instance must be a number from 0 to 255: " + instanceText);
            return;
        }
        // The callback runs after this method may have ended, so it takes the instance by value
        // and uses the controller it is handed instead of this. The narrowing cast loses nothing,
        // as the instance was limited to 255.
        queue(device, group_function::engineHoursRead(static_cast<std::uint8_t>(*instance)), kReadCaption,
            [instance = *instance](IController& controller, const std::vector<std::uint8_t>& values) {
                const std::optional<std::uint32_t> value = reportedValue(values);
                if (!value) {
                    controller.notifyError(kReadCaption, "The device reported no Engine Hours");
                    return;
                }
                boost::property_tree::ptree reply;
                reply.put("field_name", kEngineHours);
                reply.put("data_instance", instance);
                reply.put("value", *value);
                controller.notify(writeReplyJson(reply).value_or(unwritableReplyJson()));
            });
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError(kReadCaption, error.what());
    }
}

void FieldDataController::write(std::string& body)
{
    const boost::property_tree::ptree request = parsed(body);
    const std::string instanceText = request.get<std::string>("data_instance");
    const std::string fieldName = request.get<std::string>("field_name");
    const std::string valueText = request.get<std::string>("value");
    if (m_parameters.size() != 1)
        throw std::invalid_argument("FieldDataController::write was not called with 1 parameters");
    body.clear();
    try {
        auto device = engineHoursDevice(fieldName, "write");
        const std::optional<std::uint64_t> instance = readCNumber(instanceText, kInstanceMax);
        // Unlike in read, a refused number is thrown here, and the last handler turns it into the
        // error reply. Nothing has been queued at that point.
        if (!instance)
            throw std::out_of_range("The engine instance must be a number from 0 to 255: " + instanceText);
        const std::optional<std::uint64_t> seconds = readCNumber(valueText, kHoursMax);
        if (!seconds)
            throw std::out_of_range("The Engine Hours must be a number of seconds from 0 to 4294967295: " + valueText);
        const auto written = static_cast<std::uint32_t>(*seconds);
        queue(device, group_function::engineHoursWrite(static_cast<std::uint8_t>(*instance), written), kFieldDataPutCaption,
            [written](IController& controller, const std::vector<std::uint8_t>& values) {
                // A device may accept with an acknowledgement that carries no value: then the
                // value written is what it holds.
                const std::uint32_t value = reportedValue(values).value_or(written);
                controller.notifySuccess(kWriteCaption, "Engine Hours set to " + std::to_string(value));
            });
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError(kWriteCaption, error.what());
    } catch (const std::exception& error) {
        notifyError(kFieldDataPutCaption, error.what());
    }
}

std::shared_ptr<QuorKitLib::NMEADeviceInfo> FieldDataController::engineHoursDevice(
    const std::string& fieldName, const char* operation)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    // The parameter is read without a check, so callers must have tested the count first. The
    // device is looked up before the field name is tested, so a lookup error comes ahead of
    // "invalid property".
    auto device = n2kDeviceBySerial(*runtimeManager, m_parameters[0]);
    if (fieldName != kEngineHours)
        throw std::invalid_argument(std::string("FieldDataController::") + operation + " invalid property");
    return device;
}

void FieldDataController::queue(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::vector<std::uint8_t> data,
    const std::string& errorCaption, std::function<void(IController&, const std::vector<std::uint8_t>&)> done)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    const std::shared_ptr<CommonLib::Task> task = runtimeManager->getTask();
    // The controller is reached through its handler when the command ends, so that a queued
    // command outliving the program's routes touches nothing.
    const std::weak_ptr<IController> self
        = routeHandler ? routeHandler->getController("FieldData") : std::shared_ptr<IController>();
    const std::weak_ptr<RuntimeManager> manager = runtimeManager;
    // The copies include errorCaption, which is only a reference in the enclosing function and
    // could be gone when the job runs.
    auto command = std::make_unique<FunctionTask>([=]() {
        const std::shared_ptr<RuntimeManager> runtime = manager.lock();
        const std::shared_ptr<IController> controller = self.lock();
        // With either one gone there is nobody to tell, so the job ends without sending the
        // command.
        if (!runtime || !controller)
            return -1;
        QCCompLib::GroupFunctionResult result {};
        std::string failure;
        const int code = sendGroupFunction(*runtime, *device, data, result, failure);
        if (code != 0) {
            controller->notifyError(errorCaption, failure);
            return code;
        }
        // The reported count is capped at the size of the array, so the copy below stays inside
        // result.values.
        const std::size_t count = std::min<std::size_t>(result.valueByteCount, sizeof result.values);
        done(*controller, std::vector<std::uint8_t>(result.values, result.values + count));
        return 0;
    });
    // A missing task gets the same reply as a refused post. In both cases the unique_ptr still
    // owns the command and destroys it on return; only after a successful post is it released to
    // the queue.
    if (!task || !task->post(command.get())) {
        notifyError(errorCaption, "The device task queue is full; try again");
        return;
    }
    command.release();
}
