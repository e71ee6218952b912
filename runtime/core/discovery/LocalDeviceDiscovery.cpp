#include "runtime/core/discovery/LocalDeviceDiscovery.h"

#include "common/errors/QVNErrorCode.h"
#include "common/kit/NumberTexts.h"
#include "common/models/ModelId.h"
#include "model/devices/NMEAname.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/discovery/DeviceDiscoveryStrategies.h"
#include "runtime/core/discovery/DiscoveryEvents.h"
#include "runtime/core/discovery/DiscoveryLog.h"
#include "runtime/core/discovery/DiscoveryStates.h"
#include "runtime/core/discovery/LinkModeSwitch.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/ConfigInfoResult.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace QCCompLib {

namespace {

constexpr int kBstMode = 0;
constexpr int kLocalNmea0183Mode = 1;
constexpr int kOperatingModeRetries = 3;
constexpr int kLocalNotSupportedLine = 1102;

template <typename Record> void blankRecord(Record& record)
{
    std::memset(&record, 0xFF, sizeof record);
}

bool notSupported(int code)
{
    return code == QVN_ERR_CMD_NOT_SUPPORTED || code == QVN_ERR_HW_INFO_NOT_SUPPORTED;
}

std::uint64_t claimedNameOf(const CanConfigResult& config)
{
    std::uint64_t name = 0;
    for (int i = 7; i >= 0; --i)
        name = (name << 8) | config.name[i];
    return name;
}

} // namespace

LocalDeviceDiscovery::LocalDeviceDiscovery(IRuntime* runtime, std::uint8_t bstOnlyDiscovery)
    : m_bstOnlyDiscovery(bstOnlyDiscovery)
    , m_runtime(runtime)
    , m_deviceState(INetwork_s::kLocalDeviceUnknown)
{
    if (const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr) {
        auto idle = std::make_shared<DeviceIdleState>(this);
        addState(idle);
        addState(std::make_shared<DeviceGetOperatingModeState>(this));
        addState(std::make_shared<DeviceDiscoverSuccessState>(this, endPoint));
        addState(std::make_shared<DeviceDiscoverFailedState>(this, endPoint));
        setInitialState(idle);
    }
    m_strategies[0] = std::make_shared<NMEA2kMainAppDiscovery>(this);
    m_strategies[1] = std::make_shared<NMEA2kBootloaderDiscovery>(this);
    m_strategies[2] = std::make_shared<NonNMEA2kMainAppDiscovery>(this);
    m_strategies[3] = std::make_shared<NonNMEA2kBootloaderDiscovery>(this);
}

LocalDeviceDiscovery::~LocalDeviceDiscovery()
{
    // The worker runs the states, which call back into this object.
    AsynchronousFSM::stop();
}

void LocalDeviceDiscovery::start()
{
    // A new link: whether its device answers is not known yet, and its reports not missed.
    if (!isRunning()) {
        m_deviceState.store(INetwork_s::kLocalDeviceUnknown);
        m_statusMissing = false;
    }
    AsynchronousFSM::start("LocalDevice discovery FSM");
}

void LocalDeviceDiscovery::stop()
{
    AsynchronousFSM::stop();
    // Only now: the pass that was running may have recorded its device before it noticed the
    // stop, and that record must not keep the next start from reporting the device, nor what was
    // learned of its reports from hearing the unit that answers then.
    m_lastSerial.store(0);
    m_lastModel.store(0);
    m_deviceState.store(INetwork_s::kLocalDeviceUnknown);
    m_anotherDeviceTold.store(false);
    m_toldVersion.store(0);
    m_reportsHeard.store(false);
    forgetOwnReports();
}

void LocalDeviceDiscovery::forgetOwnReports()
{
    m_ownReportIdentity.store(kNoIdentity);
    m_ownReportConfirmed.store(false);
    m_ownReportVersion.store(0);
}

void LocalDeviceDiscovery::setOperatingMode(std::uint32_t mode)
{
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint)
        return;
    OperatingModeResult scratch;
    blankRecord(scratch);
    endPoint->setOperatingMode(static_cast<int>(mode), &scratch);
}

int LocalDeviceDiscovery::strategyKey(std::uint32_t modelId)
{
    if (modelId == 40 || modelId == 41)
        return 3;
    switch (CommonLib::modelCategory(modelId)) {
    case 1:
    case 2:
    case 6:
    case 7:
        return 0;
    case 4:
        return 2;
    default:
        return kNoStrategy;
    }
}

std::shared_ptr<IDeviceDiscovery> LocalDeviceDiscovery::strategy(int key) const
{
    const auto found = m_strategies.find(key);
    return found != m_strategies.end() ? found->second : nullptr;
}

void LocalDeviceDiscovery::log(int code, const std::string& text)
{
    logDiscoveryLine(m_runtime, code, text);
}

bool LocalDeviceDiscovery::pause(unsigned milliseconds)
{
    return pauseUnlessStopped(std::chrono::milliseconds(milliseconds));
}

void LocalDeviceDiscovery::queryOperatingMode()
{
    OperatingModeResult record;
    blankRecord(record);
    switchLocalLinkMode(m_runtime, kBstMode);
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint)
        return;

    // While the device stays silent, the passes that keep asking it say nothing more than the
    // first one that found it silent; its answer is told as always.
    const bool quiet = m_deviceState.load() == INetwork_s::kLocalDeviceSilent;
    if (!quiet)
        log(0, "<-- [L] Get Operating mode");
    int code = endPoint->getOperatingMode(&record, kOperatingModeRetries);
    // The link is going away; whoever closes it stops or restarts discovery.
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return;
    if (code == 0) {
        log(0, "--> [L] Operating Mode response received");
        log(0, "Local: BST Stream operational");
        m_deviceState.store(INetwork_s::kLocalDeviceAnswering);
        onOperatingMode(record);
        return;
    }
    // A stop came while the device was asked: the pass ends here, without another link.
    if (!isRunning())
        return;
    if (m_bstOnlyDiscovery != 0) {
        m_deviceState.store(INetwork_s::kLocalDeviceSilent);
        m_readAgain.store(true);
        if (!quiet)
            log(code, "Local: Failed to Get Operating mode");
        return;
    }

    const int switched = switchLocalLinkMode(m_runtime, kLocalNmea0183Mode);
    if (switched == 0) {
        blankRecord(record);
        code = endPoint->getOperatingMode(&record, kOperatingModeRetries);
        if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
            return;
    } else {
        log(switched, "Local: Failed to Set Stream to N183");
        postEvent(std::make_shared<OnDeviceIdleEvent>());
        code = switched;
    }
    if (code == 0) {
        log(0, "--> [L] Operating Mode response received");
        log(0, "Local: N183 Stream operational");
        m_deviceState.store(INetwork_s::kLocalDeviceAnswering);
        onOperatingMode(record);
        return;
    }
    // Silent only now: a gateway that answers in NMEA 0183 alone fails the BST query every pass.
    m_deviceState.store(INetwork_s::kLocalDeviceSilent);
    m_readAgain.store(true);
    if (!quiet)
        log(code, "Local: Failed to Get Operating mode");
    postEvent(std::make_shared<OnDeviceDiscoverFailedEvent>());
}

void LocalDeviceDiscovery::onOperatingMode(const OperatingModeResult& record)
{
    const std::uint32_t serial = record.head.header.serialId;
    const std::uint32_t model = record.head.header.modelId;
    // A report that gave another identity, and the device answers as the one known: its reports
    // carry that identity, which is then no sign of another device once a second pass for it has
    // found the device again.
    if (m_anotherDeviceTold.load() && serial == m_lastSerial.load() && model == m_lastModel.load()) {
        // Only a report's identity can be its own; another unit that answered a look is no quirk
        // of the device's reports.
        if (const std::uint64_t told = m_toldIdentity.load(); told != kNoIdentity) {
            m_ownReportConfirmed.store(m_ownReportIdentity.load() == told);
            m_ownReportIdentity.store(told);
        }
    }
    if (serial == m_lastSerial.load() && model == m_lastModel.load() && !m_readAgain.load()) {
        postEvent(std::make_shared<OnDeviceDiscoverSuccessEvent>());
        return;
    }
    const std::shared_ptr<IDeviceDiscovery> chosen = strategy(strategyKey(model));
    if (!chosen)
        return;
    chosen->setModelId(model);
    chosen->setSerialId(serial);
    m_lastOperatingMode.store(record.operatingMode);

    bool reported = false;
    const int code = runDeviceDiscovery(*chosen, reported);
    if (code != 0) {
        // Nothing of the pass was reported: the next one reads whichever unit answers then.
        if (code == QVN_ERR_LOCAL_DEVICE_CHANGED)
            log(code, "--- Another device answered while the device on the port was read: it is read anew");
        postEvent(std::make_shared<OnDeviceIdleEvent>());
        return;
    }
    // A pass cut short by a stop reported nothing: the device is not known yet.
    if (reported) {
        // What was learned of the last device's reports says nothing of this one's.
        if (serial != m_lastSerial.load() || model != m_lastModel.load())
            forgetOwnReports();
        m_lastSerial.store(serial);
        m_lastModel.store(model);
        m_readAgain.store(false);
        // A start-up report that gave another version than the device answers with: its reports
        // carry that version, which is then no sign of another firmware.
        if (const std::uint32_t told = m_toldVersion.exchange(0); told != 0 && told != m_gatheredVersion)
            m_ownReportVersion.store(told);
        m_lastVersion.store(m_gatheredVersion);
    }
    postEvent(std::make_shared<OnDeviceDiscoverSuccessEvent>());
}

int LocalDeviceDiscovery::runDeviceDiscovery(IDeviceDiscovery& strategy, bool& reported)
{
    reported = false;
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint)
        return QVN_ERR_NO_OBJECT;
    int code = strategy.discover(endPoint, m_runtime);
    if (code != 0)
        return code;

    if (!isRunning())
        return 0;
    CanConfigResult canConfig;
    blankRecord(canConfig);
    log(0, "<-- [L] Get NMEA Name/CAN Config");
    code = endPoint->getCANConfig(&canConfig);
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return code;
    if (code != 0) {
        log(code, "Local: Failed to get NMEA Name/CAN Config, after retrying...");
        return code;
    }
    if (!strategy.answeredByUnit(canConfig.head))
        return QVN_ERR_LOCAL_DEVICE_CHANGED;
    log(0, "--> [L] NMEA Name/CAN Config response received");

    if (!isRunning())
        return 0;
    ProductInfoResult productInfo;
    blankRecord(productInfo);
    log(0, "<-- [L] Get NMEA Product Info");
    code = endPoint->getNMEAProductInfo(&productInfo);
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return code;
    if (code != 0) {
        log(code, "Local: Failed to get NMEA Product Info, after retrying...");
        return code;
    }
    if (!strategy.answeredByUnit(productInfo.head))
        return QVN_ERR_LOCAL_DEVICE_CHANGED;
    log(0, "--> [L] NMEA Product Info response received");
    m_gatheredVersion = QuorKitLib::pairSecondNumber(std::string(productInfo.info.softwareVersion,
        strnlen(productInfo.info.softwareVersion, sizeof productInfo.info.softwareVersion)));

    if (!isRunning())
        return 0;
    ConfigInfoResult configInfo;
    blankRecord(configInfo);
    log(0, "<-- [L] Get NMEA Config Info");
    code = endPoint->getNMEAConfigInfo(&configInfo);
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return code;
    if ((code == 0 || notSupported(code)) && !strategy.answeredByUnit(configInfo.head))
        return QVN_ERR_LOCAL_DEVICE_CHANGED;
    if (code == 0) {
        log(0, "--> [L] NMEA Config Info response received");
    } else if (notSupported(code)) {
        log(kLocalNotSupportedLine, "--> NMEA Config Info not supported");
    } else {
        log(code, "Local: Failed to get NMEA Config Info, after retrying...");
        return code;
    }

    if (!isRunning())
        return 0;
    HardwareInfoResult hardwareInfo;
    blankRecord(hardwareInfo);
    if (QuorKitLib::NMEAname(claimedNameOf(canConfig)).isMakerDevice() && strategy.isMainApplication()) {
        log(0, "<-- [L] Get Quorvelin Product/Hardware Info");
        code = endPoint->getHardwareInfo(&hardwareInfo);
        if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
            return code;
        if ((code == 0 || notSupported(code)) && !strategy.answeredByUnit(hardwareInfo.head))
            return QVN_ERR_LOCAL_DEVICE_CHANGED;
        if (code == 0) {
            log(0, "--> [L] Quorvelin Product/Hardware Info response received");
        } else if (notSupported(code)) {
            log(kLocalNotSupportedLine, "--> [L] Quorvelin Product/Hardware Info not supported");
        } else {
            log(code, "Local: Failed to get Quorvelin Product/Hardware Info, after retrying...");
            return code;
        }
    }

    if (!isRunning())
        return 0;
    const LocalNMEADeviceInfo::Kind kind { strategy.isNmea2000Device(), strategy.isMainApplication(),
        strategy.hasNmea2000Network() };
    auto info = std::make_shared<const LocalNMEADeviceInfo>(
        canConfig, productInfo, configInfo, hardwareInfo, kind, strategy.storedPortPCode(), m_readAgain.load());
    if (INetwork_s* network = m_runtime->getN2kNetwork()) {
        network->localDeviceChanged(std::move(info));
        reported = true;
    }
    return 0;
}

void LocalDeviceDiscovery::watchForAnotherDevice()
{
    m_anotherDeviceTold.store(false);
    // Reports heard while the pass ran count too: a lead moved right after it tells nothing else.
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (endPoint && endPoint->getUnsolicitedAge() < kReportsMissingMs)
        m_reportsHeard.store(true);
}

void LocalDeviceDiscovery::onReportFrom(std::uint32_t serial, std::uint32_t model)
{
    m_reportsHeard.store(true);
    // Only the device last reported is watched.
    if (serial == m_lastSerial.load() && model == m_lastModel.load())
        return;
    const bool own = isOwnReportIdentity(serial, model);
    if (own && m_ownReportConfirmed.load())
        return;
    tellAnotherDevice(serial, model, own ? Heard::SecondLook : Heard::Report);
}

bool LocalDeviceDiscovery::tellAnotherDevice(std::uint32_t serial, std::uint32_t model, Heard heard)
{
    // Only the first report under another identity starts a pass: the reports that follow until
    // the pass begins change nothing.
    if (m_lastModel.load() == 0xFFFF || m_anotherDeviceTold.exchange(true))
        return false;
    m_toldIdentity.store(heard == Heard::Answer ? kNoIdentity : identityOf(serial, model));
    if (heard != Heard::SecondLook) {
        m_readAgain.store(true);
        log(0,
            "--- Another device answers on the port (serial " + std::to_string(serial) + ", model "
                + std::to_string(model) + "): it is read anew");
    }
    postEvent(std::make_shared<OnDeviceIdleEvent>());
    return true;
}

void LocalDeviceDiscovery::onStartupFrom(std::uint32_t serial, std::uint32_t model, std::uint16_t version)
{
    m_reportsHeard.store(true);
    if (serial != m_lastSerial.load() || model != m_lastModel.load()) {
        tellAnotherDevice(serial, model, Heard::Report);
        return;
    }
    // 0 and 0xFFFF name no version; a device read without one gives nothing to compare.
    const std::uint32_t known = m_lastVersion.load();
    if (version == 0 || version == 0xFFFF || known == 0 || version == known || version == m_ownReportVersion.load()
        || m_anotherDeviceTold.exchange(true))
        return;
    m_toldVersion.store(version);
    m_readAgain.store(true);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%03u", version / 1000u, version % 1000u);
    log(0, std::string("--- The device on the port started running version ") + text + ": it is read anew");
    postEvent(std::make_shared<OnDeviceIdleEvent>());
}

std::uint64_t LocalDeviceDiscovery::identityOf(std::uint32_t serial, std::uint32_t model)
{
    return std::uint64_t { serial } << 32 | model;
}

bool LocalDeviceDiscovery::isOwnReportIdentity(std::uint32_t serial, std::uint32_t model) const
{
    return m_ownReportIdentity.load() == identityOf(serial, model);
}

void LocalDeviceDiscovery::noteStatusMissing()
{
    // The pass the silence starts looks at the port: the missing reports ask for no look of their
    // own.
    m_reportsHeard.store(false);
    if (m_statusMissing)
        return;
    m_statusMissing = true;
    log(3, "--- System status is not received");
}

void LocalDeviceDiscovery::noteStatusIfHeard()
{
    if (!m_statusMissing)
        return;
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint || endPoint->getUnsolicitedAge() >= kSilenceLimitMs)
        return;
    m_statusMissing = false;
    log(0, "--- System status is received again");
}

bool LocalDeviceDiscovery::isLinkLost()
{
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    return endPoint && endPoint->getActivityAge() >= kSilenceLimitMs;
}

bool LocalDeviceDiscovery::haveReportsStopped()
{
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint || !m_reportsHeard.load() || endPoint->getUnsolicitedAge() < kReportsMissingMs)
        return false;
    m_reportsHeard.store(false);
    return true;
}

bool LocalDeviceDiscovery::lookWhoAnswers()
{
    const std::shared_ptr<EndPoint> endPoint = m_runtime != nullptr ? m_runtime->getEndPoint() : nullptr;
    if (!endPoint)
        return false;
    OperatingModeResult record;
    blankRecord(record);
    if (endPoint->getOperatingMode(&record, kOperatingModeRetries) != 0)
        return false;
    const std::uint32_t serial = record.head.header.serialId;
    const std::uint32_t model = record.head.header.modelId;
    if (serial == m_lastSerial.load() && model == m_lastModel.load())
        return false;
    return tellAnotherDevice(serial, model, Heard::Answer);
}

} // namespace QCCompLib
