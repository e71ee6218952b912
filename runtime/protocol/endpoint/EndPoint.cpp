#include "runtime/protocol/endpoint/EndPoint.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/core/SystemTicks.h"
#include "runtime/core/timeouts/CommandTimeout.h"
#include "runtime/protocol/commands/CommandSet.h"
#include "runtime/protocol/commands/N2kComplexGFCommand.h"
#include "runtime/protocol/endpoint/SenderCheck.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/IpModes.h"
#include "runtime/protocol/modes/SerialModes.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace QCCompLib {

namespace {

constexpr auto kOperatingModeSettle = std::chrono::milliseconds(250);
constexpr std::uint16_t kIpLegacyPortNone = 0;
constexpr int kBehindGatewayMode = 2;

// Copies a device text into a configuration slot, cut to the slot and always terminated.
void copyText(char* slot, const CanInfoFieldResult& field)
{
    const std::size_t length = std::min<std::size_t>(std::strlen(field.text), kConfigInfoTextSize - 1);
    std::memcpy(slot, field.text, length);
    slot[length] = '\0';
}

} // namespace

EndPoint::EndPoint(
    CommandTimeout* policy, bool local, std::uint8_t address, std::string ipAddress, std::uint16_t ipPort)
    : m_deviceAddress(address)
    , m_ipAddress(std::move(ipAddress))
    , m_ipPort(ipPort)
    , m_local(local)
    , m_policy(policy)
{
    // Activity counts from the end point's creation, so a device that never answers ages
    // from then on instead of from a meaningless tick.
    const std::uint32_t now = getSystemTicks();
    m_lastUnsolicited = m_lastReply = m_lastActivity = now;
}

EndPoint::EndPoint(CommandTimeout* policy)
    : EndPoint(policy, true, kLocalAddress, std::string(), 0)
{
    m_protocol = std::make_shared<BDTPSerial>(&m_protocolEncryptor);
    registerUnsolicitedObservers(frontend());
}

EndPoint::EndPoint(CommandTimeout* policy, std::uint8_t address)
    : EndPoint(policy, false, address, std::string(), 0)
{
    m_protocol = std::make_shared<RemoteViaSerial>(address, &m_protocolEncryptor);
    registerUnsolicitedObservers(frontend());
}

EndPoint::EndPoint(CommandTimeout* policy, std::string address, int port)
    : EndPoint(policy, false, 0, address, static_cast<std::uint16_t>(port))
{
    m_protocol = std::make_shared<RemoteViaIP>(std::move(address), m_ipPort, &m_protocolEncryptor);
    registerUnsolicitedObservers(frontend());
}

EndPoint::~EndPoint()
{
    if (!m_local) {
        for (IEndPointLifetimeObserver* observer : m_lifetimeObservers)
            observer->onEndPointDestroyed();
    }
    m_lifetimeObservers.clear();
    if (m_protocol != nullptr)
        unregisterUnsolicitedObservers(m_protocol->getMsgFrontend());
    dropProtocol();
}

void EndPoint::registerUnsolicitedObservers(MsgFrontend* fe)
{
    if (fe == nullptr)
        return;
    fe->registerObserver(StartupStatusObserver::kMessageId, &m_startupStatus);
    fe->registerObserver(ErrorReportObserver::kMessageId, &m_errorReport);
    fe->registerObserver(SystemStatusObserver::kMessageId, &m_systemStatus);
    fe->registerObserver(AnlgSampleObserver::kMessageId, &m_anlgSample);
    fe->registerObserver(NegativeAckObserver::kMessageId, &m_negativeAck);
    fe->registerObserver(DebugU32Observer::kMessageId, &m_debugU32);
    fe->registerObserver(DebugS32Observer::kMessageId, &m_debugS32);
    fe->registerObserver(DebugS64Observer::kMessageId, &m_debugS64);
    fe->registerObserver(ConfirmSoftwareResetObserver::kMessageId, &m_confirmSoftwareReset);
}

void EndPoint::unregisterUnsolicitedObservers(MsgFrontend* fe)
{
    if (fe == nullptr)
        return;
    fe->unregisterObserver(ConfirmSoftwareResetObserver::kMessageId, &m_confirmSoftwareReset);
    fe->unregisterObserver(DebugU32Observer::kMessageId, &m_debugU32);
    fe->unregisterObserver(DebugS32Observer::kMessageId, &m_debugS32);
    fe->unregisterObserver(DebugS64Observer::kMessageId, &m_debugS64);
    fe->unregisterObserver(StartupStatusObserver::kMessageId, &m_startupStatus);
    fe->unregisterObserver(ErrorReportObserver::kMessageId, &m_errorReport);
    fe->unregisterObserver(SystemStatusObserver::kMessageId, &m_systemStatus);
    fe->unregisterObserver(AnlgSampleObserver::kMessageId, &m_anlgSample);
    fe->unregisterObserver(NegativeAckObserver::kMessageId, &m_negativeAck);
    // The erase reports may still be switched on; they must not outlive the end point either.
    fe->unregisterObserver(EraseFlashV2Observer::kMessageId, &m_eraseFlashV2);
}

// Commands -------------------------------------------------------------------------------

MsgFrontend* EndPoint::frontend()
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    return protocol != nullptr ? protocol->getMsgFrontend() : nullptr;
}

std::uint32_t EndPoint::timeoutFor(std::uint32_t defaultMs)
{
    return m_policy != nullptr ? m_policy->timeoutFor(defaultMs) : defaultMs;
}

int EndPoint::run(Command& command)
{
    // Only this end point's own device may answer: on the gateway's link an answer carried in
    // NMEA 2000 comes from some other device on the bus.
    command.setDevice(getProtocolMode() == kBehindGatewayMode, getDeviceAddress());
    std::shared_lock gate(m_commandGate);
    return command.execute(shared_from_this());
}

int EndPoint::switchProtocol(const std::function<int()>& change)
{
    std::unique_lock gate(m_commandGate);
    const std::shared_ptr<Protocol> before = m_protocol;
    const int code = change();
    if (m_protocol != before)
        m_replacedProtocol = before;
    return code;
}

int EndPoint::reInitMainApp(BemResult* result)
{
    ReInitMainApp command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::commitToEEPROM(BemResult* result)
{
    CommitToEEPROM command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::commitToFlash(BemResult* result)
{
    CommitToFlash command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::getHardwareInfo(HardwareInfoResult* result)
{
    GetHardwareInfo command(frontend(), result, cipher(), timeoutFor(400), 2);
    return run(command);
}

int EndPoint::getOperatingMode(OperatingModeResult* result, int retries)
{
    GetOperatingMode command(
        frontend(), result, cipher(), timeoutFor(300), retries > 0 ? static_cast<std::uint32_t>(retries) : 0u);
    return run(command);
}

int EndPoint::setOperatingMode(int mode, OperatingModeResult* result)
{
    SetOperatingMode command(frontend(), result, cipher(), timeoutFor(300), static_cast<std::uint16_t>(mode));
    const int code = run(command);
    // The device restarts its ports in the new mode; give it time before the next request.
    std::this_thread::sleep_for(kOperatingModeSettle);
    return code;
}

int EndPoint::getPortPCode(PortFlagsResult* result)
{
    GetPortPCode command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::setPortPCode(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result)
{
    SetPortPCode command(frontend(), result, cipher(), timeoutFor(300), length, bytes);
    return run(command);
}

int EndPoint::getPortDupDelete(PortFlagsResult* result)
{
    GetPortDupDelete command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::setPortDupDelete(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result)
{
    SetPortDupDelete command(frontend(), result, cipher(), timeoutFor(300), length, bytes);
    return run(command);
}

int EndPoint::getTotalTime(TotalTimeResult* result)
{
    GetTotalTime command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::setTotalTime(std::uint32_t totalTimeSeconds, std::uint32_t passkeyId, TotalTimeResult* result)
{
    SetTotalTime command(frontend(), result, cipher(), timeoutFor(300), totalTimeSeconds, passkeyId);
    return run(command);
}

int EndPoint::getPortBaudrate(std::uint8_t port, PortBaudRateResult* result)
{
    GetPortBaudrate command(frontend(), result, cipher(), timeoutFor(300), 2, port);
    return run(command);
}

int EndPoint::setPortBaudrate(
    std::uint8_t port, std::uint32_t sessionBaud, std::uint32_t storeBaud, PortBaudRateResult* result)
{
    SetPortBaudrate command(frontend(), result, cipher(), timeoutFor(300), port, sessionBaud, storeBaud);
    return run(command);
}

int EndPoint::getSupportedPGNList(SupportedPgnListResult* result)
{
    GetSupportedPGNList command(frontend(), result, cipher(), timeoutFor(500), 2);
    return run(command);
}

int EndPoint::getNMEAProductInfo(ProductInfoResult* result)
{
    GetNMEAProductInfo command(frontend(), result, cipher(), timeoutFor(500), 3);
    return run(command);
}

int EndPoint::getCANConfig(CanConfigResult* result)
{
    GetCANConfig command(frontend(), result, cipher(), timeoutFor(300), 3);
    return run(command);
}

int EndPoint::setCANConfig(
    std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance, CanConfigResult* result)
{
    SetCANConfig command(
        frontend(), result, cipher(), timeoutFor(300), preferredAddress, systemInstance, deviceInstance);
    return run(command);
}

int EndPoint::getCANInfoField1(CanInfoFieldResult* result)
{
    GetCANInfoField1 command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::setCANInfoField1(const char* text, CanInfoFieldResult* result)
{
    SetCANInfoField<41027> command(
        frontend(), result, cipher(), timeoutFor(300), std::string(text != nullptr ? text : ""));
    return run(command);
}

int EndPoint::getCANInfoField2(CanInfoFieldResult* result)
{
    GetCANInfoField2 command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::setCANInfoField2(const char* text, CanInfoFieldResult* result)
{
    SetCANInfoField<41028> command(
        frontend(), result, cipher(), timeoutFor(300), std::string(text != nullptr ? text : ""));
    return run(command);
}

int EndPoint::getCANInfoField3(CanInfoFieldResult* result)
{
    GetCANInfoField3 command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::getRxPGNEnable(std::uint32_t pgn, RxPgnEnableResult* result)
{
    GetRxPGNEnable command(frontend(), result, cipher(), timeoutFor(300), 2, pgn);
    return run(command);
}

int EndPoint::setRxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t mask, RxPgnEnableResult* result)
{
    SetRxPGNEnable command(frontend(), result, cipher(), timeoutFor(300), pgn, enable, mask);
    return run(command);
}

int EndPoint::getTxPGNEnable(std::uint32_t pgn, TxPgnEnableResult* result)
{
    GetTxPGNEnable command(frontend(), result, cipher(), timeoutFor(300), 2, pgn);
    return run(command);
}

int EndPoint::setTxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t txRate, TxPgnEnableResult* result)
{
    SetTxPGNEnable command(frontend(), result, cipher(), timeoutFor(300), 2, pgn, enable, txRate);
    return run(command);
}

int EndPoint::getRxPGNEnableList(RxPgnListResult* result)
{
    GetRxPGNEnableList command(frontend(), result, cipher(), timeoutFor(1000), 2);
    return run(command);
}

int EndPoint::getTxPGNEnableList(TxPgnListResult* result)
{
    GetTxPGNEnableList command(frontend(), result, cipher(), timeoutFor(500), 2);
    return run(command);
}

int EndPoint::clearPGNEnableList(int listId, PgnListIdResult* result)
{
    ClearPGNEnableList command(frontend(), result, cipher(), timeoutFor(500), static_cast<std::uint8_t>(listId));
    return run(command);
}

int EndPoint::activatePGNEnableLists(BemResult* result)
{
    ActivatePGNEnableLists command(frontend(), result, cipher(), timeoutFor(500));
    return run(command);
}

int EndPoint::defaultPGNEnableList(int listId, PgnListIdResult* result)
{
    DefaultPGNEnableList command(frontend(), result, cipher(), timeoutFor(500), static_cast<std::uint8_t>(listId));
    return run(command);
}

int EndPoint::getParamsPGNEnableLists(PgnListParamsResult* result)
{
    GetParamsPGNEnableLists command(frontend(), result, cipher(), timeoutFor(300), 2);
    return run(command);
}

int EndPoint::echoCommand(const ByteZoz* request, ByteArrayResult* result)
{
    EchoCommand command(frontend(), request, result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::jsonRpcCommand(const ByteZoz* request, ByteArrayResult* result)
{
    JSONRpcCommand command(frontend(), request, result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::getNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength, KeyValueResult* result)
{
    GetNonVolKeyValuePair command(
        frontend(), result, cipher(), timeoutFor(300), 2, static_cast<std::uint32_t>(type), key, keyLength);
    return run(command);
}

int EndPoint::setNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength,
    const std::uint8_t* value, std::uint8_t valueLength, KeyValueResult* result)
{
    SetNonVolKeyValuePair command(frontend(), result, cipher(), timeoutFor(300), 1, static_cast<std::uint32_t>(type),
        key, keyLength, value, valueLength);
    return run(command);
}

int EndPoint::getChannelRange(std::uint8_t channelId, ChannelSettingResult* result)
{
    GetChannelRange command(frontend(), result, cipher(), timeoutFor(300), 2, channelId);
    return run(command);
}

int EndPoint::setChannelRange(std::uint8_t channelId, std::uint8_t range, ChannelSettingResult* result)
{
    SetChannelRange command(frontend(), result, cipher(), timeoutFor(300), channelId, range);
    return run(command);
}

int EndPoint::getChannelIFeed(std::uint8_t channelId, ChannelSettingResult* result)
{
    GetChannelIFeed command(frontend(), result, cipher(), timeoutFor(300), channelId);
    return run(command);
}

int EndPoint::setChannelIFeed(std::uint8_t channelId, std::uint8_t iFeedLevel, ChannelSettingResult* result)
{
    SetChannelIFeed command(frontend(), result, cipher(), timeoutFor(300), channelId, iFeedLevel);
    return run(command);
}

int EndPoint::anlgSampleRqst(
    std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount, SampleRequestResult* result)
{
    AnlgSampleRqst command(frontend(), result, cipher(), timeoutFor(300), channelType, channelId, sampleCount);
    return run(command);
}

int EndPoint::getJigLidMicroswitch(FlagResult* result)
{
    GetJigLidMicroswitch command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::setEutUsbILimitSelect(std::uint8_t select, BemResult* result)
{
    SetEutUsbILimitSelect command(frontend(), result, cipher(), timeoutFor(300), select);
    return run(command);
}

int EndPoint::setEutUsbVBUS(std::uint8_t enable, BemResult* result)
{
    SetEutUsbVBUS command(frontend(), result, cipher(), timeoutFor(300), enable);
    return run(command);
}

int EndPoint::setEutUsbDPDM(std::uint8_t enable, BemResult* result)
{
    SetEutUsbDPDM command(frontend(), result, cipher(), timeoutFor(300), enable);
    return run(command);
}

int EndPoint::setEutUsbOCS(std::uint8_t input, BemResult* result)
{
    SetEutUsbOCS command(frontend(), result, cipher(), timeoutFor(300), input);
    return run(command);
}

int EndPoint::getEutUsbBusFault(FlagResult* result)
{
    GetEutUsbBusFault command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::getEutUsbPortPwr(FlagResult* result)
{
    GetEutUsbPortPwr command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::setI2C_Start(BemResult* result)
{
    SetI2C_Start command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::setI2C_Stop(BemResult* result)
{
    SetI2C_Stop command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::setI2C_WriteBytes(std::uint8_t length, const std::uint8_t* bytes, BemResult* result)
{
    SetI2C_WriteBytes command(frontend(), result, cipher(), timeoutFor(300), length, bytes);
    return run(command);
}

int EndPoint::getI2C_ReadBytes(std::uint8_t byteCount, ByteArrayResult* result)
{
    GetI2C_ReadBytes command(frontend(), result, cipher(), timeoutFor(300), byteCount);
    return run(command);
}

int EndPoint::programDBSetSector(std::uint32_t sectorId, ProgramSectorResult* result)
{
    ProgramDBSetSector command(frontend(), result, cipher(), timeoutFor(300), 0, sectorId);
    return run(command);
}

int EndPoint::programDBErase(BemResult* result)
{
    ProgramDBErase command(frontend(), result, cipher(), timeoutFor(500), 0);
    return run(command);
}

int EndPoint::programDBWriteVerify(std::uint32_t addressOffset, int length, const std::uint8_t* data, BemResult* result)
{
    ProgramDBWriteVerify command(frontend(), result, cipher(), timeoutFor(300), 0);
    command.setOffset(addressOffset);
    command.setData(data, length > 0 ? static_cast<std::size_t>(length) : 0u);
    return run(command);
}

int EndPoint::programDBFinalise(std::uint32_t sectorCrc, ProgramFinaliseResult* result)
{
    ProgramDBFinalise command(frontend(), result, cipher(), timeoutFor(500), 0, sectorCrc);
    return run(command);
}

int EndPoint::programDBRead(std::uint32_t addressOffset, std::uint8_t blockSize, ProgramReadResult* result)
{
    ProgramDBRead command(frontend(), result, cipher(), timeoutFor(300), 0, addressOffset, blockSize);
    return run(command);
}

int EndPoint::bootloaderConnect(std::uint8_t fullAck, BootConnectResult* result)
{
    BootloaderConnect command(frontend(), result, cipher(), timeoutFor(300));
    command.setOption(fullAck);
    return run(command);
}

int EndPoint::bootFinaliseFlash(BemResult* result)
{
    BootFinaliseFlash command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::bootReSync(BemResult* result)
{
    BootReSync command(frontend(), result, cipher(), timeoutFor(300));
    return run(command);
}

int EndPoint::bootEraseFlash(std::uint32_t address, BootEraseResult* result)
{
    BootEraseFlash command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(address);
    return run(command);
}

int EndPoint::bootEraseFlashV2(std::uint32_t startAddress, std::uint32_t lastAddress, BootTripleResult* result)
{
    BootEraseFlashV2 command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(startAddress);
    command.setLastAddress(lastAddress);
    return run(command);
}

int EndPoint::bootWriteFlash(
    std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
{
    BootWriteFlash command(frontend(), result, cipher(), timeoutFor(500));
    command.setAddress(address);
    command.setData(data, length);
    return run(command);
}

int EndPoint::bootReadFlash(std::uint32_t address, std::uint8_t count, BootReadResult* result)
{
    BootReadFlash command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(address);
    command.setSize(count);
    return run(command);
}

int EndPoint::bootCrcFlash(std::uint32_t address, std::uint32_t length, BootTripleResult* result)
{
    BootCrcFlash command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(address);
    command.setSize(length);
    return run(command);
}

int EndPoint::bootWriteEEPROM(
    std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
{
    BootWriteEEPROM command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(address);
    command.setData(data, length);
    return run(command);
}

int EndPoint::bootReadEEPROM(std::uint32_t address, std::uint8_t count, BootReadResult* result)
{
    BootReadEEPROM command(frontend(), result, cipher(), timeoutFor(300));
    command.setAddress(address);
    command.setSize(count);
    return run(command);
}

int EndPoint::mdtRequestTransfer(std::uint8_t pairCount, const std::uint8_t* pairs, MdtRequestResult* result)
{
    MDTRequestTransfer command(frontend(), result, cipher(), timeoutFor(300));
    command.setPairs(pairCount, reinterpret_cast<const MdtChannelPair*>(pairs));
    return run(command);
}

int EndPoint::getNMEAConfigInfo(ConfigInfoResult* result)
{
    CanInfoFieldResult scratch {};
    int code = getCANInfoField1(&scratch);
    if (code != 0)
        return code;
    copyText(result->installationDescription1, scratch);

    scratch = CanInfoFieldResult {};
    code = getCANInfoField2(&scratch);
    if (code != 0)
        return code;
    copyText(result->installationDescription2, scratch);

    scratch = CanInfoFieldResult {};
    code = getCANInfoField3(&scratch);
    if (code != 0)
        return code;
    copyText(result->manufacturerInformation, scratch);
    result->head = scratch.head;
    return 0;
}

// Protocol -------------------------------------------------------------------------------

std::shared_ptr<Protocol> EndPoint::getProtocol()
{
    return m_protocol;
}

void EndPoint::dropProtocol()
{
    m_protocol.reset();
}

template <typename Make> int EndPoint::createProtocol(int wanted, Make make)
{
    if (m_protocol != nullptr && m_protocol->getMode() != wanted) {
        unregisterUnsolicitedObservers(m_protocol->getMsgFrontend());
        dropProtocol();
    }
    if (m_protocol == nullptr) {
        m_protocol = make();
        registerUnsolicitedObservers(m_protocol->getMsgFrontend());
    }
    return m_protocol != nullptr ? 0 : static_cast<int>(QVN_ERR_NO_OBJECT);
}

int EndPoint::createBDTPSerial()
{
    return createProtocol(0, [this] { return std::make_shared<BDTPSerial>(&m_protocolEncryptor); });
}

int EndPoint::createRemoteViaIP()
{
    return createProtocol(
        3, [this] { return std::make_shared<RemoteViaIP>(std::string(), kIpLegacyPortNone, &m_protocolEncryptor); });
}

int EndPoint::createN183Serial()
{
    return createProtocol(1, [this] { return std::make_shared<N183Serial>(&m_protocolEncryptor); });
}

int EndPoint::createRawAsciiViaIP()
{
    return createProtocol(
        5, [this] { return std::make_shared<RawAsciiViaIP>(std::string(), kIpLegacyPortNone, &m_protocolEncryptor); });
}

int EndPoint::createN2kAsciiViaIP()
{
    return createProtocol(
        6, [this] { return std::make_shared<N2kAsciiViaIP>(std::string(), kIpLegacyPortNone, &m_protocolEncryptor); });
}

int EndPoint::getProtocolMode()
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    return protocol != nullptr ? protocol->getMode() : static_cast<int>(QVN_ERR_NO_OBJECT);
}

// Identity -------------------------------------------------------------------------------

void EndPoint::setIpProtocolOption(std::uint32_t value)
{
    if (value >= 3 && value <= 5)
        m_ipProtocolOption = value;
}

std::uint8_t EndPoint::getDeviceAddress()
{
    std::lock_guard lock(m_identityMutex);
    return m_deviceAddress;
}

std::string EndPoint::getIpAddress()
{
    std::lock_guard lock(m_identityMutex);
    return m_ipAddress;
}

// Observers ------------------------------------------------------------------------------

bool EndPoint::enableBootEraseFlashV2Reports()
{
    MsgFrontend* fe = frontend();
    return fe != nullptr && fe->registerObserver(EraseFlashV2Observer::kMessageId, &m_eraseFlashV2);
}

bool EndPoint::disableBootEraseFlashV2Reports()
{
    MsgFrontend* fe = frontend();
    return fe != nullptr && fe->unregisterObserver(EraseFlashV2Observer::kMessageId, &m_eraseFlashV2);
}

int EndPoint::addBSTObserver(IBstObserver* observer)
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    return protocol != nullptr ? protocol->addBSTObserver(observer) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

int EndPoint::removeBSTObserver(IBstObserver* observer)
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    return protocol != nullptr ? protocol->removeBSTObserver(observer) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

int EndPoint::addLifetimeObserver(IEndPointLifetimeObserver* observer)
{
    if (std::find(m_lifetimeObservers.begin(), m_lifetimeObservers.end(), observer) != m_lifetimeObservers.end())
        return QVN_ERR_OBSERVER_REGISTERED;
    m_lifetimeObservers.push_back(observer);
    return 0;
}

int EndPoint::removeLifetimeObserver(IEndPointLifetimeObserver* observer)
{
    const auto found = std::find(m_lifetimeObservers.begin(), m_lifetimeObservers.end(), observer);
    if (found == m_lifetimeObservers.end())
        return QVN_ERR_OBSERVER_NOT_REGISTERED;
    m_lifetimeObservers.erase(found);
    return 0;
}

int EndPoint::addUnsolicitedObserver(IUnsolicitedObserver* observer)
{
    return m_registry.add(observer);
}

int EndPoint::removeUnsolicitedObserver(IUnsolicitedObserver* observer)
{
    return m_registry.remove(observer);
}

bool EndPoint::isOwnDeviceSender(int carriedSender)
{
    return QCCompLib::isOwnDeviceSender(getProtocolMode() == kBehindGatewayMode, getDeviceAddress(), carriedSender);
}

// Ciphers and NMEA 2000 -------------------------------------------------------------------

int EndPoint::setEncryptors(QuorKitLib::IEncrypt* protocolEncryptor, QuorKitLib::IEncrypt* commandEncryptor)
{
    m_protocolEncryptor.setCipher(protocolEncryptor);
    m_commandEncryptor.setCipher(commandEncryptor);
    return 0;
}

int EndPoint::sendNMEA2000(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    if (protocol == nullptr)
        return -1;
    N2kFrontend* n2k = protocol->getN2kFrontend();
    if (n2k == nullptr)
        return QVN_ERR_NO_FRONTEND;
    // The length goes through whole: the front end refuses what one message cannot carry,
    // where cutting it to a byte would send a different, shorter message.
    return n2k->send(priority, pgn, destination, length, data);
}

int EndPoint::n2kComplexGFCommand(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination,
    std::uint32_t length, const std::uint8_t* data, GroupFunctionResult* result)
{
    const std::shared_ptr<Protocol> protocol = getProtocol();
    if (protocol == nullptr)
        return -1;
    N2kComplexGFCommand command(
        protocol->getN2kFrontend(), result, cipher(), priority, pgn, destination, length, data, timeoutFor(300));
    return command.execute();
}

int EndPoint::n2kComplexGFCommandIgnoreReply(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    GroupFunctionResult scratch {};
    return n2kComplexGFCommand(priority, pgn, destination, length, data, &scratch);
}

// Activity and transport -------------------------------------------------------------------

void EndPoint::markReplyReceived()
{
    std::lock_guard lock(m_activityMutex);
    m_lastReply = m_lastActivity = getSystemTicks();
}

void EndPoint::markUnsolicitedReceived()
{
    std::lock_guard lock(m_activityMutex);
    m_lastUnsolicited = m_lastActivity = getSystemTicks();
}

std::uint32_t EndPoint::getLastActivity()
{
    std::lock_guard lock(m_activityMutex);
    return m_lastActivity;
}

std::uint32_t EndPoint::getActivityAge()
{
    std::lock_guard lock(m_activityMutex);
    return getSystemTicks() - m_lastActivity;
}

bool EndPoint::markTransportOpen()
{
    if (MsgFrontend* fe = frontend())
        fe->setTransportClosed(false);
    return false;
}

bool EndPoint::markTransportClosed()
{
    MsgFrontend* fe = frontend();
    if (fe == nullptr)
        return false;
    fe->setTransportClosed(true);
    return true;
}

bool EndPoint::isTransportClosed()
{
    MsgFrontend* fe = frontend();
    return fe != nullptr && fe->isTransportClosed();
}

} // namespace QCCompLib
