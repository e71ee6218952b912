#pragma once
#include "model/devices/NmeaDeviceInfoMap.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class N2KMsg;

namespace QCCompLib {
class IRemoteNetwork;
class LocalNMEADeviceInfo;
} // namespace QCCompLib

namespace QuorKitLib {

class IHardwareInfoRequester;

// The device table of the NMEA 2000 network behind the attached gateway. The event thread
// updates it; the program copies it from its own thread and the task scheduler stores hardware
// answers from its worker, so every access holds the table's recursive mutex.
class NmeaNetworkInfo {
public:
    enum RequestState_e : int {
        REQUESTS_IDLE = 0,
        REQUESTS_CLAIMS_DUE = 1, // the broadcast address-claim request goes out at the next tick
        REQUESTS_RUNNING = 3, // devices age and are asked for what is missing
    };

    explicit NmeaNetworkInfo(IHardwareInfoRequester* requester);
    virtual ~NmeaNetworkInfo();
    NmeaNetworkInfo(const NmeaNetworkInfo&) = delete;
    NmeaNetworkInfo& operator=(const NmeaNetworkInfo&) = delete;

    // Empties the table; requests stop until requestAddressClaims.
    virtual void clear();
    void processMessage(const N2KMsg& message);
    // Adds to out a copy of every present device (address present, lost or being re-claimed):
    // the copies are out's own, safe to read while the table goes on changing.
    void copyDeviceInfo(NmeaDeviceInfoMap& out);
    void setLocalDevice(const QCCompLib::LocalNMEADeviceInfo& local);
    void invalidateAll();
    void invalidateDevice(std::uint64_t name);
    void removeDevice(std::uint64_t name);
    // Whether the table changed since the last call.
    bool takeChanged();
    void requestAddressClaims() { m_requestState.store(REQUESTS_CLAIMS_DUE); }
    // Every 100 ms on the event thread while the remote network is enabled.
    void tick(QCCompLib::IRemoteNetwork& network);

    int requestState() const { return m_requestState.load(); }
    std::recursive_mutex& mutex() { return m_mutex; }
    // For the task scheduler, which hands its answers back to the map under mutex().
    NmeaDeviceInfoMap& deviceMap() { return m_map; }

private:
    std::recursive_mutex m_mutex;
    NmeaDeviceInfoMap m_map;
    std::atomic<int> m_requestState { REQUESTS_IDLE };
};

} // namespace QuorKitLib
