#include "app/maintenance/patch/FirmwarePatchController.h"

#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/dbtransfer/ProgramDBConfigTask.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/maintenance/firmware/BstProgramFirmwareTask.h"
#include "app/maintenance/firmware/BstWaitMainAppStartupTask.h"
#include "app/maintenance/firmware/ConvertProgramDBConfigTask.h"
#include "app/maintenance/kvr/KVR.h"
#include "app/maintenance/patch/ChosenFileCheck.h"
#include "app/maintenance/tasks/GuardedTask.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/FSMEvent.h"
#include "common/kit/ProductDatabase.h"
#include "common/logging/ILogger.h"
#include "common/models/ModelId.h"
#include "common/tasks/TaskGroup.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kPutCaption = "FirmwarePatchController::put";
constexpr const char* kProgrammingError = "Programming error";
constexpr int kSavedConfigurationPauseSeconds = 3;
constexpr int kEngineMonitorModel = 24;
constexpr unsigned kLargestVersion = 0xFFFF;

// The advanced-log flag: "0" or "1" and nothing else.
bool flagOf(const std::string& text)
{
    if (text == "0")
        return false;
    if (text == "1")
        return true;
    throw std::invalid_argument("The advanced logging flag must be \"0\" or \"1\", not \"" + text + "\"");
}

// Products updated over IP: the Ethernet families.
bool isEthernetProduct(int modelId)
{
    const int family = CommonLib::modelCategory(static_cast<std::uint32_t>(modelId));
    return family == 4 || family == 5 || family == 7;
}

std::string formatted(const char* format, const std::string& text)
{
    const int length = std::snprintf(nullptr, 0, format, text.c_str());
    std::string out(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, text.c_str());
    out.resize(out.size() - 1);
    return out;
}

std::string fileSendRefusal(int code)
{
    switch (code) {
    case QVN_ERR_KVR_BUSY:
        return "A file transfer is already under way";
    case QVN_ERR_KVR_NAME_TOO_LONG:
        return "The file's name is too long to be sent to the device";
    case QVN_ERR_KVR_NO_LINK:
    case QVN_ERR_NO_OBJECT:
        return "The device cannot be reached: is its port open?";
    default:
        return "The file transfer could not start (error " + std::to_string(code) + ")";
    }
}

} // namespace

FirmwarePatchController::FirmwarePatchController(std::shared_ptr<RuntimeManager> runtimeManager,
    std::shared_ptr<RouteHandler> routeHandler, QuorKitLib::QuopManager* catalogue)
    : IController(std::move(runtimeManager), std::move(routeHandler))
    , m_catalogue(catalogue)
    , m_savedConfiguration(std::make_unique<QuorKitLib::MemBlocks>())
    , m_discoveryEnabled(std::make_shared<std::atomic<bool>>(true))
{
}

FirmwarePatchController::~FirmwarePatchController()
{
    // The group's thread calls this controller until the run's end: a run under way is
    // waited for, never cut short in the middle of a write.
    if (m_running.load())
        if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
            runtimeManager->getTaskGroup()->stop();
    m_fileSender.reset();
}

bool FirmwarePatchController::isBusy() const
{
    return m_running.load() || (m_fileSender && m_fileSender->isBusy());
}

void FirmwarePatchController::put(std::string&)
{
    if (m_parameters.size() != 5)
        throw std::invalid_argument("FirmwarePatchController::put is not called with 5 parameters");
    Request request;
    request.deviceId = std::stoull(m_parameters[0]);
    const unsigned long wanted = std::stoul(m_parameters[1]);
    try {
        request.advanced = flagOf(m_parameters[2]);
    } catch (const std::invalid_argument& error) {
        notifyError(kPutCaption, error.what());
        return;
    }
    request.packVersion = m_parameters[3];
    request.filePath = m_parameters[4];
    // A version is kept in 16 bits: a larger number would name another version.
    if (wanted > kLargestVersion) {
        notifyError(kProgrammingError, "The firmware version " + m_parameters[1] + " does not exist");
        return;
    }
    request.wantedVersion = static_cast<std::uint16_t>(wanted);
    if (isBusy()) {
        notifyError(kPutCaption, "A firmware update is already under way: wait for it to end before starting another");
        return;
    }
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = runtimeManager->findDevice(request.deviceId, true);
    if (!device) {
        notifyError("Programming Error", "Cannot find selected device in the list. Please retry.");
        return;
    }
    startProgramming(request, device);
}

void FirmwarePatchController::startProgramming(
    const Request& request, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    const std::string programmingFile
        = m_catalogue != nullptr ? m_catalogue->findFileForDevice(*device, request.wantedVersion) : std::string();
    const bool ipProduct = isEthernetProduct(device->hardwareInfo().modelId());
    runLogger()->logf(0, "Toolkit & Firmware Pack version: %s", request.packVersion.c_str());
    if (!programmingFile.empty()) {
        if (ipProduct) {
            notifyError(kProgrammingError,
                "Firmware updates of IP devices are not available in this build: the device was not changed.");
            return;
        }
        startSerialRun(request, programmingFile, std::move(device));
    } else if (!request.filePath.empty()) {
        startFileSend(request, std::move(device));
    } else {
        notifyError(kProgrammingError, "Failed to find new Firmware for selected Device.");
    }
}

void FirmwarePatchController::startSerialRun(
    const Request& request, const std::string& programmingFile, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    const std::shared_ptr<CommonLib::ILogger> logger = runLogger();
    const int modelId = device->hardwareInfo().modelId();
    const int translation = QuorKitLib::productTranslateType(CommonLib::modelCategory(static_cast<std::uint32_t>(modelId)));
    if (translation == QuorKitLib::kNoDatabaseKind) {
        const std::string text = formatted(
            "Device '%s' has an unrecognised Model ID: Please contact Quorvelin Technical Support",
            getDeviceName(device->nameValue()));
        logger->logf(QVN_ERR_FW_UNKNOWN_MODEL, "%s", text.c_str());
        throw std::runtime_error(text);
    }
    m_savedConfiguration->clear();
    const std::shared_ptr<QCCompLib::EndPoint> endPoint = getDeviceEndPoint(device);
    QCCompLib::IRuntime* serialRuntime = runtimeManager->getSerialRuntime();
    std::shared_ptr<CommonLib::ILogger> programLogger = runtimeManager->getLogger();
    if (!programLogger)
        programLogger = std::make_shared<CommonLib::NullLogger>();

    std::vector<std::unique_ptr<CommonLib::ITaskCommand>> tasks;
    tasks.push_back(std::make_unique<BLLayer::DisableDeviceDiscoveryTask>(
        logger, device, m_discoveryEnabled, ipDeviceMap(), serialRuntime));
    auto program = std::make_unique<BLLayer::BstProgramFirmwareTask>(
        endPoint, logger, device, getProgressCtrl(), programmingFile, request.advanced);
    if (device->isConfigurable() && keepConfiguration(*device)) {
        const auto sector = static_cast<std::uint32_t>(translation);
        tasks.push_back(std::make_unique<QuorKitLib::ReadProgramDBConfigTask>(
            endPoint, this, programLogger, logger, sector, m_savedConfiguration.get(), request.advanced));
        tasks.push_back(std::move(program));
        tasks.push_back(std::make_unique<BLLayer::BstWaitMainAppStartupTask>(endPoint, logger, device, request.advanced));
        tasks.push_back(std::make_unique<BLLayer::ConvertProgramDBConfigTask>(
            endPoint, logger, device, m_savedConfiguration.get(), request.advanced));
        tasks.push_back(std::make_unique<QuorKitLib::WriteProgramDBConfigTask>(endPoint, this, programLogger, logger,
            sector, m_savedConfiguration.get(), kSavedConfigurationPauseSeconds, false, request.advanced));
    } else {
        tasks.push_back(std::move(program));
    }

    // No run is under way (put refuses otherwise): this only joins the last run's ended thread.
    const std::shared_ptr<CommonLib::TaskGroup> group = runtimeManager->getTaskGroup();
    group->stop();
    for (auto& task : tasks)
        if (!group->add(new BLLayer::GuardedTask(std::move(task), logger)))
            throw std::logic_error("The firmware run does not fit the task group");
    group->addObserver(this);
    m_runDevice = std::move(device);
    m_runLogger = logger;
    m_running = true;
    group->start();
}

void FirmwarePatchController::startFileSend(const Request& request, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    const std::shared_ptr<CommonLib::ILogger> logger = runLogger();
    std::string reason;
    // Nothing reaches the device before the file has shown that it is made for it.
    int code = BLLayer::checkChosenFile(request.filePath, *device, logger, reason);
    if (code != 0) {
        logger->logf(code, "%s", reason.c_str());
        notifyError(kProgrammingError, reason);
        return;
    }
    code = fileSender().start(logger, getFsmObserver(), request.filePath, device);
    if (code != 0) {
        const std::string text = fileSendRefusal(code);
        logger->logf(code, "%s", text.c_str());
        notifyError(kProgrammingError, text);
    }
}

bool FirmwarePatchController::keepConfiguration(const QuorKitLib::NMEADeviceInfo& device) const
{
    // The states as the network that keeps the record aged them: the record is stamped with the
    // runtime library's tick, which is not this program's.
    const QuorKitLib::NMEAProductInfo product = device.productInfo();
    const QuorKitLib::QuorHardwareInfo hardware = device.hardwareInfo();
    if (product.firmwareVersionCode() == 0 || product.storedState() <= QuorKitLib::ITEM_STALE)
        return false;
    return hardware.storedState() > QuorKitLib::ITEM_STALE
        || (device.hardwareInfoState() == QuorKitLib::ITEM_REFUSED && hardware.modelId() == kEngineMonitorModel);
}

void FirmwarePatchController::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event || event->name() != "OnProgress")
        return;
    if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
        observer->onEvent(std::move(event));
}

void FirmwarePatchController::onGroupComplete()
{
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(0, "--> Programming of device completed successfully");
    endRun(0, 0, "Programming operation completed with no errors");
}

void FirmwarePatchController::onTaskFailed(const char*, int code)
{
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(code, "--> Programming of device failed");
    m_runLogger->logf(code, "onGroupError %d", code);
    endRun(code, 1, "Programming operation completed with at least one error");
}

void FirmwarePatchController::endRun(int code, int lineCode, const char* lastLine)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    QCCompLib::IRuntime* serialRuntime = runtimeManager ? runtimeManager->getSerialRuntime() : nullptr;
    BLLayer::EnableDeviceDiscoveryTask resume(m_runLogger, m_runDevice, m_discoveryEnabled, ipDeviceMap(), serialRuntime);
    BLLayer::runGuarded(resume.name(), m_runLogger, [&] { return resume.execute(); });
    m_runDevice.reset();
    m_runLogger->logf(lineCode, "%s", lastLine);
    m_runLogger.reset();
    // The completion goes last: whoever it tells finds discovery running again, the run's log
    // whole and the controller free for the next run.
    m_running = false;
    sendComplete(code);
}

void FirmwarePatchController::sendComplete(int code)
{
    if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
        observer->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(code));
}

std::shared_ptr<CommonLib::ILogger> FirmwarePatchController::runLogger()
{
    if (std::shared_ptr<CommonLib::ILogger> logger = getLogger())
        return logger;
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        if (std::shared_ptr<CommonLib::ILogger> logger = runtimeManager->getLogger())
            return logger;
    return std::make_shared<CommonLib::NullLogger>();
}

std::shared_ptr<IController> FirmwarePatchController::ipDeviceMap()
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    return routeHandler && routeHandler->hasController("IPDeviceMap") ? routeHandler->getController("IPDeviceMap")
                                                                       : nullptr;
}

BLLayer::KVR& FirmwarePatchController::fileSender()
{
    if (!m_fileSender) {
        const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
        if (!runtimeManager)
            throw std::runtime_error("The runtime manager is gone");
        m_fileSender = std::make_unique<BLLayer::KVR>(runtimeManager->getSerialRuntime());
    }
    return *m_fileSender;
}
