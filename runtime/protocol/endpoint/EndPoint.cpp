#include "runtime/protocol/endpoint/EndPoint.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/timeouts/CommandTimeout.h"
#include "runtime/protocol/commands/PgnListCommands.h"
#include "runtime/protocol/endpoint/SenderCheck.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/modes/IpModes.h"
#include "runtime/protocol/modes/SerialModes.h"
#include "runtime/protocol/streams/Stream.h"

#include <algorithm>

namespace QCCompLib {

namespace {

constexpr std::uint16_t kIpLegacyPortNone = 0;
constexpr int kBehindGatewayMode = 2;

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
    setProtocol(std::make_shared<BDTPSerial>(&m_protocolEncryptor));
    registerUnsolicitedObservers(getProtocol()->getMsgFrontend());
}

EndPoint::EndPoint(CommandTimeout* policy, std::uint8_t address)
    : EndPoint(policy, false, address, std::string(), 0)
{
    setProtocol(std::make_shared<RemoteViaSerial>(address, &m_protocolEncryptor));
    registerUnsolicitedObservers(getProtocol()->getMsgFrontend());
}

EndPoint::EndPoint(CommandTimeout* policy, std::string address, int port)
    : EndPoint(policy, false, 0, address, static_cast<std::uint16_t>(port))
{
    setProtocol(std::make_shared<RemoteViaIP>(std::move(address), m_ipPort, &m_protocolEncryptor));
    registerUnsolicitedObservers(getProtocol()->getMsgFrontend());
}

EndPoint::~EndPoint()
{
    if (!m_local) {
        for (IEndPointLifetimeObserver* observer : m_lifetimeObservers)
            observer->onEndPointDestroyed();
    }
    m_lifetimeObservers.clear();
    if (const std::shared_ptr<Protocol> protocol = getProtocol())
        unregisterUnsolicitedObservers(protocol->getMsgFrontend());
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
    fe->setHeaderWatch([this](const BemHeader& header, bool withPayload) { onDeviceHeader(header, withPayload); });
}

void EndPoint::unregisterUnsolicitedObservers(MsgFrontend* fe)
{
    if (fe == nullptr)
        return;
    fe->setHeaderWatch({});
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

// Commands: the steps every command operation shares. The operations live in
// EndPoint<Group>Commands.cpp, one file per group of command classes. ------------------------

std::shared_ptr<MsgFrontend> EndPoint::frontend()
{
    return sharedMsgFrontend(getProtocol());
}

std::uint32_t EndPoint::timeoutFor(std::uint32_t defaultMs)
{
    std::lock_guard lock(m_policyMutex);
    return m_policy != nullptr ? m_policy->timeoutFor(defaultMs) : defaultMs;
}

int EndPoint::run(Command& command)
{
    // Another unit was heard where a job's unit should be: nothing more goes to it.
    if (heldOff())
        return QVN_ERR_FW_WRONG_DEVICE;
    std::shared_lock gate(m_commandGate);
    // The protocol current now stays current until the command is over, since a switch waits for
    // it, and the command holds it: it runs there, whichever protocol it was built on. Without a
    // protocol (retired) it answers QVN_ERR_NO_OBJECT.
    const std::shared_ptr<Protocol> link = getProtocol();
    command.runOn(sharedMsgFrontend(link));
    // Only this end point's own device may answer: on the gateway's link an answer carried in
    // NMEA 2000 comes from some other device on the bus.
    command.setDevice(link != nullptr && link->getMode() == kBehindGatewayMode, getDeviceAddress());
    const int code = command.execute(shared_from_this());
    // An answer from another unit is no answer of the job's unit, whatever it says. One of the
    // job's unit stands, though another unit was heard after it: the next request is refused.
    BemHeader answer {};
    if (heldOff() && command.answerHeader(answer))
        for (const std::shared_ptr<IUnitHold>& hold : unitHolds())
            if (hold->refuses() && hold->refusedAnswer(answer))
                return QVN_ERR_FW_WRONG_DEVICE;
    return code;
}

void EndPoint::addUnitHold(std::shared_ptr<IUnitHold> hold)
{
    std::lock_guard lock(m_holdMutex);
    if (hold && std::find(m_holds.begin(), m_holds.end(), hold) == m_holds.end())
        m_holds.push_back(std::move(hold));
}

void EndPoint::removeUnitHold(const std::shared_ptr<IUnitHold>& hold)
{
    std::lock_guard lock(m_holdMutex);
    m_holds.erase(std::remove(m_holds.begin(), m_holds.end(), hold), m_holds.end());
}

std::vector<std::shared_ptr<IUnitHold>> EndPoint::unitHolds()
{
    std::lock_guard lock(m_holdMutex);
    return m_holds;
}

bool EndPoint::heldOff()
{
    const std::vector<std::shared_ptr<IUnitHold>> holds = unitHolds();
    return std::any_of(holds.begin(), holds.end(), [](const auto& hold) { return hold->refuses(); });
}

void EndPoint::onDeviceHeader(const BemHeader& header, bool withPayload)
{
    // What another device on the bus says is not this device's.
    if (!isOwnDeviceSender(carriedSenderOfDelivery()))
        return;
    for (const std::shared_ptr<IUnitHold>& hold : unitHolds())
        hold->heard(header, withPayload);
}

int EndPoint::switchProtocol(const std::function<int()>& change, Handover handover)
{
    std::unique_lock gate(m_commandGate);
    // The observer gate is not held over change: the old protocol lets go of the link there,
    // which waits for the event-queue worker's delivery, whose observers may be changing
    // observers. The replacement inside change takes it.
    {
        std::lock_guard lock(m_handoverMutex);
        m_handover = std::move(handover);
    }
    const int code = change();
    {
        std::lock_guard lock(m_handoverMutex);
        m_handover = nullptr;
    }
    return code;
}

int EndPoint::useLink(const std::function<int(Protocol&)>& use)
{
    std::shared_lock observers(m_observerGate);
    const std::shared_ptr<Protocol> protocol = getProtocol();
    return protocol != nullptr ? use(*protocol) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

void EndPoint::retire()
{
    {
        std::lock_guard lock(m_policyMutex);
        m_policy = nullptr;
    }
    std::unique_lock observers(m_observerGate);
    m_retired = true;
    if (const std::shared_ptr<Protocol> protocol = getProtocol()) {
        unregisterUnsolicitedObservers(protocol->getMsgFrontend());
        // A command still waiting holds the protocol: nothing can answer it any more.
        if (MsgFrontend* messages = protocol->getMsgFrontend())
            messages->setTransportClosed(true);
    }
    dropProtocol();
}

int EndPoint::setRxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t mask, RxPgnEnableResult* result)
{
    // The interface carries the mask unsigned: -2 ("leave the mask as it is") arrives as
    // 0xFFFFFFFE and must reach the encoder as -2, which then sends no mask at all.
    const std::int64_t receiveMask
        = mask == static_cast<std::uint32_t>(kRxMaskOmitted) ? kRxMaskOmitted : static_cast<std::int64_t>(mask);
    SetRxPGNEnable command(frontend(), result, cipher(), timeoutFor(300), pgn, enable, receiveMask);
    return run(command);
}

// Protocol -------------------------------------------------------------------------------

std::shared_ptr<Protocol> EndPoint::getProtocol()
{
    // The event-queue worker takes the protocol for every byte run it delivers while a switch
    // may be replacing it: the pointer is copied and replaced whole, never half-written.
    std::lock_guard lock(m_protocolLock);
    return m_protocol;
}

void EndPoint::setProtocol(std::shared_ptr<Protocol> protocol)
{
    std::lock_guard lock(m_protocolLock);
    m_protocol = std::move(protocol);
}

void EndPoint::dropProtocol()
{
    setProtocol(nullptr);
}

template <typename Make> int EndPoint::createProtocol(int wanted, Make make)
{
    // The replacement and a switch's handover are one step for the observer changes: none of
    // them falls between the old protocol and the new, nor finds no protocol at all.
    std::unique_lock observers(m_observerGate);
    if (m_retired)
        return QVN_ERR_NO_OBJECT;
    std::shared_ptr<Protocol> current = getProtocol();
    std::shared_ptr<Protocol> replaced;
    if (current != nullptr && current->getMode() != wanted) {
        unregisterUnsolicitedObservers(current->getMsgFrontend());
        dropProtocol();
        replaced = std::move(current);
    }
    if (current == nullptr) {
        current = make();
        setProtocol(current);
        registerUnsolicitedObservers(current->getMsgFrontend());
        Handover handover;
        {
            std::lock_guard lock(m_handoverMutex);
            handover = m_handover;
        }
        if (replaced != nullptr && current != nullptr && handover)
            handover(*replaced, *current);
    }
    return current != nullptr ? 0 : static_cast<int>(QVN_ERR_NO_OBJECT);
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
    const std::shared_ptr<MsgFrontend> fe = frontend();
    return fe != nullptr && fe->registerObserver(EraseFlashV2Observer::kMessageId, &m_eraseFlashV2);
}

bool EndPoint::disableBootEraseFlashV2Reports()
{
    const std::shared_ptr<MsgFrontend> fe = frontend();
    return fe != nullptr && fe->unregisterObserver(EraseFlashV2Observer::kMessageId, &m_eraseFlashV2);
}

int EndPoint::addBSTObserver(IBstObserver* observer)
{
    return useLink([observer](Protocol& protocol) { return protocol.addBSTObserver(observer); });
}

int EndPoint::removeBSTObserver(IBstObserver* observer)
{
    return useLink([observer](Protocol& protocol) { return protocol.removeBSTObserver(observer); });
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

// Ciphers ---------------------------------------------------------------------------------

int EndPoint::setEncryptors(QuorKitLib::IEncrypt* protocolEncryptor, QuorKitLib::IEncrypt* commandEncryptor)
{
    m_protocolEncryptor.setCipher(protocolEncryptor);
    m_commandEncryptor.setCipher(commandEncryptor);
    return 0;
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

std::uint32_t EndPoint::getUnsolicitedAge()
{
    std::lock_guard lock(m_activityMutex);
    return getSystemTicks() - m_lastUnsolicited;
}

bool EndPoint::markTransportOpen()
{
    if (const std::shared_ptr<MsgFrontend> fe = frontend())
        fe->setTransportClosed(false);
    return false;
}

bool EndPoint::markTransportClosed()
{
    const std::shared_ptr<MsgFrontend> fe = frontend();
    if (fe == nullptr)
        return false;
    fe->setTransportClosed(true);
    return true;
}

bool EndPoint::isTransportClosed()
{
    const std::shared_ptr<MsgFrontend> fe = frontend();
    return fe != nullptr && fe->isTransportClosed();
}

} // namespace QCCompLib
