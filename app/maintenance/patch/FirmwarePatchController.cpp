#include "app/maintenance/patch/FirmwarePatchController.h"

#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/dbtransfer/ProgramDBConfigTask.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/quop/IMetaQuop.h"
#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/BstCheckNewFirmwareTask.h"
#include "app/maintenance/firmware/BstProgramFirmwareTask.h"
#include "app/maintenance/firmware/BstWaitMainAppStartupTask.h"
#include "app/maintenance/firmware/CheckAttachedDeviceTask.h"
#include "app/maintenance/firmware/CheckUpdatedDeviceTask.h"
#include "app/maintenance/firmware/ConvertProgramDBConfigTask.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/firmware/StoppableTask.h"
#include "app/maintenance/ftptasks/CheckIpDeviceIdentityTask.h"
#include "app/maintenance/ftptasks/FtpConfigTasks.h"
#include "app/maintenance/ftptasks/FtpUploadOverlayTask.h"
#include "app/maintenance/ftptasks/FtpUploadWebTask.h"
#include "app/maintenance/kvr/KVR.h"
#include "app/maintenance/patch/ChosenFileCheck.h"
#include "app/maintenance/tasks/GuardedTask.h"
#include "app/routes/controllers/AppDataController.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/ExchangeHold.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/fsm/FSMEvent.h"
#include "common/kit/DevicePingWait.h"
#include "common/kit/IpDevices.h"
#include "common/kit/ProductDatabase.h"
#include "common/logging/ILogger.h"
#include "common/models/ModelId.h"
#include "common/net/HostNames.h"
#include "common/tasks/TaskGroup.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/IRuntime.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr const char* kProgrammingError = "Programming error";
constexpr const char* kProgrammingErrorTitle = "Programming Error";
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
        notifyError(kProgrammingErrorTitle, error.what());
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
        notifyError(kProgrammingErrorTitle,
            "A firmware update is already under way: wait for it to end before starting another");
        return;
    }
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!runtimeManager)
        throw std::runtime_error("The runtime manager is gone");
    const std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = runtimeManager->findDevice(request.deviceId, true);
    if (!device) {
        notifyError(kProgrammingErrorTitle, "Cannot find selected device in the list. Please retry.");
        return;
    }
    startProgramming(request, device);
}

void FirmwarePatchController::post(std::string)
{
    if (m_parameters.size() != 1 || m_parameters[0] != "cancel" || !m_running.load() || !m_programming)
        return;
    switch (m_programming->stop()) {
    case BLLayer::ProgrammingControl::Stop_e::Stopping:
        runLogger()->logf(0, "Cancel pressed: the update stops once the device's current command has ended");
        break;
    case BLLayer::ProgrammingControl::Stop_e::Refused:
        // The dialog had not yet heard that the run writes: told again, it offers Cancel no more.
        runLogger()->logf(0, "Cancel refused: the update has started writing the device, which a stop now would "
                             "leave without a firmware that runs");
        tellObserver(kWritingEvent);
        break;
    case BLLayer::ProgrammingControl::Stop_e::NothingToStop: break;
    }
}

void FirmwarePatchController::startProgramming(
    const Request& request, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    // The run's programming tells the dialog each command it sends again: the device stopped
    // answering, and the user may cancel. What an earlier run's hold heard is not this run's.
    m_hold.reset();
    m_programming = std::make_shared<BLLayer::ProgrammingControl>();
    m_programming->setRetryListener([this] {
        if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
            observer->onEvent(std::make_shared<CommonLib::OnRetryEvent>());
    });
    // From its first erase or write on, a cancel would leave the device without a firmware that
    // runs: the run is offered for cancelling only while its device stops answering.
    m_programming->setChangeListener([this] { tellObserver(kWritingEvent); });
    const std::string programmingFile
        = m_catalogue != nullptr ? m_catalogue->findFileForDevice(*device, request.wantedVersion) : std::string();
    const bool ipProduct = isEthernetProduct(device->hardwareInfo().modelId());
    runLogger()->logf(0, "Toolkit & Firmware Pack version: %s", request.packVersion.c_str());
    if (!programmingFile.empty()) {
        if (ipProduct)
            startIpRun(request, programmingFile, std::move(device));
        else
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

    // The run is held to the unit chosen on every step, the configuration read and written back as
    // much as the programming: every message the device sends is held to it (and, for a device on
    // the bus, every message of the gateway carrying them to the gateway listed on the port).
    auto hold = std::make_unique<ExchangeHold>(*runtimeManager, *device);
    m_programming->setUnitHold(hold->unitHold());

    // The attached device is asked which device it is and what it runs before anything else
    // (another may have been put on the port, or it may have been updated elsewhere, since the
    // list read it), again at the last moment it answers as itself (just before the programming
    // sends it into its bootloader, whose every connection is checked in turn), and read back once
    // its new firmware runs: before the configuration goes back to it, and as the run's last step.
    // A device on the bus is listed from what it sends there; its bootloader's connections are
    // checked all the same.
    const bool attached = device->isLocalDevice();
    const auto checkAttached = [&] {
        return std::make_unique<BLLayer::CheckAttachedDeviceTask>(
            endPoint, logger, device, request.wantedVersion, m_programming);
    };
    const auto readBack = [&] {
        return std::make_unique<BLLayer::CheckUpdatedDeviceTask>(
            endPoint, logger, device, request.wantedVersion, m_programming);
    };
    std::vector<std::unique_ptr<CommonLib::ITaskCommand>> tasks;
    tasks.push_back(std::make_unique<BLLayer::DisableDeviceDiscoveryTask>(
        logger, device, m_discoveryEnabled, ipDeviceMap(), serialRuntime));
    if (attached)
        tasks.push_back(checkAttached());
    auto program = std::make_unique<BLLayer::BstProgramFirmwareTask>(
        endPoint, logger, device, getProgressCtrl(), programmingFile, request.advanced, m_programming);
    if (device->isConfigurable() && keepConfiguration(*device)) {
        const auto sector = static_cast<std::uint32_t>(translation);
        // Read before anything is written: a cancel ends it after the block under way.
        auto read = std::make_unique<QuorKitLib::ReadProgramDBConfigTask>(
            endPoint, this, programLogger, logger, sector, m_savedConfiguration.get(), request.advanced);
        QuorKitLib::ReadProgramDBConfigTask* reading = read.get();
        tasks.push_back(std::make_unique<BLLayer::StoppableTask>(
            std::move(read), [reading] { reading->requestStop(); }, m_programming, logger));
        if (attached)
            tasks.push_back(checkAttached());
        tasks.push_back(std::move(program));
        auto wait = std::make_unique<BLLayer::BstWaitMainAppStartupTask>(endPoint, logger, device, request.advanced);
        if (attached) {
            // A restart announced before the wait began is missed; the device's version is not.
            std::shared_ptr<BLLayer::CheckUpdatedDeviceTask> look = readBack();
            wait->setMissedRestartLook([look] { return look->lookAfterMissedRestart(); });
        }
        tasks.push_back(std::move(wait));
        if (attached)
            tasks.push_back(readBack());
        tasks.push_back(std::make_unique<BLLayer::ConvertProgramDBConfigTask>(
            endPoint, logger, device, m_savedConfiguration.get(), request.advanced));
        auto writeBack = std::make_unique<QuorKitLib::WriteProgramDBConfigTask>(endPoint, this, programLogger, logger,
            sector, m_savedConfiguration.get(), kSavedConfigurationPauseSeconds, false, request.advanced);
        tasks.push_back(std::move(writeBack));
    } else {
        tasks.push_back(std::move(program));
    }
    if (attached)
        tasks.push_back(readBack());

    m_hold = std::move(hold);
    try {
        startRun(std::move(tasks), std::move(device), logger, true);
    } catch (...) {
        releaseHold();
        throw;
    }
}

void FirmwarePatchController::releaseHold()
{
    if (m_hold)
        m_hold->release();
}

void FirmwarePatchController::startIpRun(
    const Request& request, const std::string& programmingFile, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    const std::shared_ptr<CommonLib::ILogger> logger = runLogger();
    const int modelId = device->hardwareInfo().modelId();

    std::string archive;
    int code = m_catalogue->findWebFile(programmingFile, archive);
    // No archive at all (no web folder) is as much a failure as a missing one: the device
    // would be left with pages of its old firmware.
    if (code == 0 && archive.empty())
        code = QVN_ERR_FILE_CANNOT_OPEN;
    if (code != 0) {
        sendComplete(code);
        const std::string text = "Failed to find matching Web Files for firmware '" + programmingFile
            + "'. Please contact Quorvelin Technical Support";
        logger->logf(code, "%s", text.c_str());
        throw std::runtime_error(text);
    }
    logger->logf(0, "Successfully found matching Web zip file '%s' for firmware", archive.c_str());

    const std::string serialText = device->productInfo().modelSerialCode();
    std::uint32_t serialNumber = 0;
    if (!QuorKitLib::ipSerialNumberOf(serialText, serialNumber)) {
        logger->logf(QVN_ERR_FW_NO_SERIAL_NUMBER,
            "Device does not have a Serial Number. Please contact Quorvelin Technical Support");
        throw CommonLib::QuorErr(QVN_ERR_FW_NO_SERIAL_NUMBER, "Check your device serial number");
    }

    const std::shared_ptr<const QuorKitLib::IMetaQuop> meta = m_catalogue->findMeta(programmingFile);
    if (!meta) {
        const std::string text = "Latest Firmware Meta data is invalid for Device. Please contact Quorvelin Technical Support";
        logger->logf(0, "%s", text.c_str());
        throw std::runtime_error(text);
    }
    const int expectedVersion = meta->firmwareVersionThousandths();
    const unsigned adapter = adapterIndex();
    const std::string hostName = QuorKitLib::ipDeviceHostName(serialNumber, modelId);
    const bool mainApplication = device->isConfigurable();

    if (mainApplication) {
        std::string address;
        code = DeviceLib::resolveHostIPv4(hostName, address);
        if (code != 0) {
            const std::string text = "Failed to obtain IPv4 for device '" + hostName + "'";
            logger->logf(code, "%s", text.c_str());
            throw CommonLib::QuorErr(code, text);
        }
        try {
            QuorKitLib::waitForDeviceStartPinging(logger, adapter, address, 1, 10);
            logger->logf(0, "Successfully communicated with '%s' (on %s)", hostName.c_str(), address.c_str());
        } catch (const CommonLib::QuorErr& error) {
            sendComplete(error.code());
            logger->logf(error.code(),
                "'%s' (on %s) did not respond to ping attempt: Check Ethernet cable connection and DNS lookup",
                hostName.c_str(), address.c_str());
            throw;
        }
    }

    QCCompLib::IRuntime* ipRuntime = runtimeManager->getIpRuntime();
    // Once the new firmware has been checked, the device must go on running it.
    const auto identityCheck = [&](bool afterVersionCheck = false) {
        auto check = std::make_unique<QuorKitLib::CheckIpDeviceIdentityTask>(
            logger, serialNumber, hostName, ipRuntime, RuntimeManager::kIpDevicePort);
        if (afterVersionCheck)
            check->expectVersion(expectedVersion, m_programming);
        return check;
    };
    std::vector<std::unique_ptr<CommonLib::ITaskCommand>> tasks;
    tasks.push_back(std::make_unique<BLLayer::DisableDeviceDiscoveryTask>(
        logger, device, m_discoveryEnabled, ipDeviceMap(), runtimeManager->getSerialRuntime()));
    if (mainApplication) {
        // Nothing goes over FTP before the host has shown that it is the device, and the firmware
        // only once it has shown it again, at the last moment before the upload (the download
        // before it takes a while).
        tasks.push_back(identityCheck());
        tasks.push_back(std::make_unique<QuorKitLib::FtpDownloadConfigTask>(
            this, logger, serialNumber, device, adapter, request.advanced));
        tasks.push_back(identityCheck());
        auto overlay = std::make_unique<QuorKitLib::FtpUploadOverlayTask>(
            this, logger, serialNumber, programmingFile, device, adapter, request.advanced);
        overlay->setControl(m_programming);
        tasks.push_back(std::move(overlay));
    } else {
        // The device's own link, as the runtime manager knows it: the serial link of an
        // attached product, the IP runtime's link to one on the network.
        std::shared_ptr<QCCompLib::EndPoint> programLink = runtimeManager->getDeviceEndPoint(device);
        if (!programLink)
            throw std::runtime_error("The selected device cannot be reached over its network link");
        tasks.push_back(std::make_unique<BLLayer::BstProgramFirmwareTask>(std::move(programLink), logger, device,
            getProgressCtrl(), programmingFile, request.advanced, m_programming));
    }
    std::shared_ptr<QCCompLib::EndPoint> checkLink = runtimeManager->getDeviceEndPoint(device);
    if (!checkLink)
        throw std::runtime_error("The selected device cannot be reached over its network link");
    auto versionCheck = std::make_unique<BLLayer::BstCheckNewFirmwareTask>(
        std::move(checkLink), logger, device, expectedVersion, ipRuntime);
    versionCheck->setControl(m_programming);
    tasks.push_back(std::move(versionCheck));
    // The device restarted since it was last checked; its name may now lead elsewhere.
    tasks.push_back(identityCheck(true));
    // No folder is named for it: the task unpacks into a private folder it makes itself.
    tasks.push_back(std::make_unique<QuorKitLib::FtpUploadWebTask>(
        this, logger, serialNumber, std::string(), archive, device, adapter, request.advanced));
    if (keepConfiguration(*device))
        tasks.push_back(std::make_unique<QuorKitLib::FtpUploadConfigTask>(
            this, logger, serialNumber, device, adapter, request.advanced));
    // The run ends on the device read back: the host the last files went to was the device.
    tasks.push_back(identityCheck(true));
    // Only the programming through the bootloader can be stopped before it writes.
    startRun(std::move(tasks), std::move(device), logger, !mainApplication);
}

void FirmwarePatchController::startRun(std::vector<std::unique_ptr<CommonLib::ITaskCommand>> tasks,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::shared_ptr<CommonLib::ILogger> logger, bool cancellable)
{
    // No run is under way (put refuses otherwise): this only joins the last run's ended thread.
    const std::shared_ptr<CommonLib::TaskGroup> group = getRuntimeManager()->getTaskGroup();
    group->stop();
    for (auto& task : tasks)
        if (!group->add(new BLLayer::GuardedTask(std::move(task), logger)))
            throw std::logic_error("The firmware run does not fit the task group");
    group->addObserver(this);
    m_runDevice = std::move(device);
    m_runLogger = std::move(logger);
    m_runIpDeviceMap = ipDeviceMap();
    m_running = true;
    // Told before the group starts, so that it comes before anything the run tells.
    if (cancellable)
        tellObserver(kCancellableEvent);
    group->start();
}

unsigned FirmwarePatchController::adapterIndex()
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    if (!routeHandler || !routeHandler->hasController("AppData"))
        return 0;
    const auto appData = std::dynamic_pointer_cast<AppDataController>(routeHandler->getController("AppData"));
    return appData ? appData->getAdapterIndex() : 0;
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
    endRun(0, nullptr);
}

void FirmwarePatchController::onTaskFailed(const char* taskName, int code)
{
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(code, "--> Programming of device failed");
    // The programming's record of each unit, with what the run's hold heard other units take and
    // what the configuration's write-back did (an answer of another unit to a request already on
    // its way counting as much).
    QuorKitLib::FlashLedger ledger = m_programming ? m_programming->flashLedger() : QuorKitLib::FlashLedger();
    if (m_hold)
        ledger.merge(m_hold->record());
    const std::shared_ptr<QuorKitLib::UnitHold> hold = m_hold ? m_hold->unitHold() : nullptr;
    RunFailure_s failure = describeRunFailure(taskName != nullptr ? taskName : "", code,
        m_programming && m_programming->written(), !m_programming || m_programming->changing(), &ledger);
    // A check of the device names what it found; a step the hold stopped, the unit it heard.
    if (const std::string refusal = m_programming ? m_programming->refusal() : std::string(); !refusal.empty())
        failure.reason = refusal;
    else if (code == QVN_ERR_FW_WRONG_DEVICE && hold && hold->refuses() && m_runDevice)
        failure.reason = "Another device answers on its port: " + hold->refusedUnitText() + ", not "
            + m_runDevice->modelAndSerial();
    else if (code == QVN_ERR_FW_WRONG_DEVICE && m_hold && m_hold->refuses())
        failure.reason = m_hold->refusalText();
    endRun(code, &failure);
}

void FirmwarePatchController::endRun(int code, const RunFailure_s* failure)
{
    releaseHold();
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    QCCompLib::IRuntime* serialRuntime = runtimeManager ? runtimeManager->getSerialRuntime() : nullptr;
    BLLayer::EnableDeviceDiscoveryTask resume(
        m_runLogger, m_runDevice, m_discoveryEnabled, m_runIpDeviceMap.lock(), serialRuntime);
    BLLayer::runGuarded(resume.name(), m_runLogger, [&] { return resume.execute(); });
    const std::string deviceName = m_runDevice ? m_runDevice->displayName() : std::string();
    m_runDevice.reset();
    if (failure != nullptr) {
        m_runLogger->logFailure(code, "Programming operation failed", failure->reason);
        // The user is told before the run counts as ended, so the box comes with the run's end.
        notifyError(kProgrammingErrorTitle, runFailureText(*failure, deviceName));
    } else {
        m_runLogger->logf(0, "Programming operation completed with no errors");
    }
    m_runLogger.reset();
    // The completion goes last: whoever it tells finds discovery running again, the run's log
    // whole and the controller free for the next run.
    m_running = false;
    sendComplete(code);
}

void FirmwarePatchController::tellObserver(const char* eventName)
{
    if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
        observer->onEvent(std::make_shared<CommonLib::OnFSMEvent>(eventName, 0));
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
