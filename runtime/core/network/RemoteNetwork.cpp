/*
 * Turns gateway traffic, ISO requests and ticks into work on the device table, one queued event at
 * a time. Messages and requests are only posted by their callers; handleEvent later does the work.
 * Starting and stopping switch both the observer registration and the enabled flag, which
 * handleEvent checks first.
 */
#include "runtime/core/network/RemoteNetwork.h"

#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/network/N2KNetwork.h"
#include "runtime/core/network/NetworkEvents.h"
#include "runtime/core/network/NmeaNetworkInfo.h"

namespace QCCompLib {

RemoteNetwork::RemoteNetwork(
    IRuntime* runtime, QuorKitLib::NmeaNetworkInfo* deviceInfo, N2KNetwork* network, IActiveObject_s* activeObject)
    : Service(runtime, activeObject)
    , m_deviceInfo(deviceInfo)
    , m_network(network)
{
    startSignal.connect([this] { onStart(); });
    stopSignal.connect([this] { onStop(); });
    eventSignal.connect([this](ActiveObjectEvent* event) { handleEvent(event); });
}

RemoteNetwork::~RemoteNetwork()
{
    leaveEventQueue();
    stop();
}

void RemoteNetwork::onStart()
{
    // Messages heard before the flag is set below are still queued, but are dropped if handled
    // before then.
    if (IRuntime* runtime = getRuntime())
        static_cast<INMEA2k*>(runtime)->addObserver(this);
    m_enabled.store(true);
    m_deviceInfo->requestAddressClaims();
}

void RemoteNetwork::onStop()
{
    // Cleared before the observer is removed, so events still queued are discarded rather than
    // applied to the table.
    m_enabled.store(false);
    if (IRuntime* runtime = getRuntime())
        static_cast<INMEA2k*>(runtime)->removeObserver(this);
}

void RemoteNetwork::sendIsoRequest(int pgn, int destination)
{
    if (IActiveObject_s* queue = activeObject())
        queue->post(new ISORequest_Event(pgn, destination), "");
}

void RemoteNetwork::onN2kMessage(const N2KMsg_s& record)
{
    if (IActiveObject_s* queue = activeObject())
        queue->post(new N2kMsg_Event(std::make_unique<N2KMsg>(record)), "");
}

void RemoteNetwork::handleEvent(ActiveObjectEvent* event)
{
    // Checked at handling, not at posting: an ISO request posted while disabled is lost unless
    // enabling comes first.
    if (!m_enabled.load())
        return;
    switch (event->kind) {
    case AO_EVENT_N2K_MESSAGE:
        if (auto* message = dynamic_cast<N2kMsg_Event*>(event); message != nullptr && message->msg)
            m_deviceInfo->processMessage(*message->msg);
        break;
    case AO_EVENT_ISO_REQUEST:
        // The destination keeps its low eight bits: 255 stays 255, 256 would become 0.
        if (auto* request = dynamic_cast<ISORequest_Event*>(event); request != nullptr && getRuntime() != nullptr)
            getRuntime()->sendIsoRequest(
                static_cast<std::uint32_t>(request->pgn), static_cast<std::uint8_t>(request->destination));
        break;
    case AO_EVENT_NETWORK_TICK:
        m_deviceInfo->tick(*this);
        break;
    default:
        break;
    }
    // Runs after every event kind, so a change made on another thread is announced with the next
    // event handled.
    if (m_deviceInfo->takeChanged())
        m_network->notifyNetworkChanged();
}

} // namespace QCCompLib
