#pragma once
#include "runtime/core/network/IRemoteNetwork.h"
#include "runtime/core/services/Service.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <atomic>

namespace QuorKitLib {
class NmeaNetworkInfo;
}

namespace QCCompLib {

class N2KNetwork;

// The NMEA 2000 network behind the attached gateway: hears the traffic the gateway forwards,
// keeps the device table up to date from it and sends the ISO requests that fill it. Messages
// and ticks are handled on the runtime's event thread, only while enabled.
class RemoteNetwork : public IRemoteNetwork, public Service, public INMEA2kObserver_s {
public:
    RemoteNetwork(
        IRuntime* runtime, QuorKitLib::NmeaNetworkInfo* deviceInfo, N2KNetwork* network, IActiveObject_s* activeObject);
    ~RemoteNetwork() override;

    void sendIsoRequest(int pgn, int destination) override;

    // On the link's thread: copies the message into an event for the event thread.
    void onN2kMessage(const N2KMsg_s& record) override;
    void onError(int) override { }

    bool isEnabled() const { return m_enabled.load(); }
    void setEnabled(bool enabled) { m_enabled.store(enabled); }

private:
    void onStart();
    void onStop();
    void handleEvent(ActiveObjectEvent* event);

    QuorKitLib::NmeaNetworkInfo* const m_deviceInfo; // not owned
    N2KNetwork* const m_network; // not owned
    std::atomic<bool> m_enabled { false };
};

} // namespace QCCompLib
