#pragma once
#include "model/devices/NmeaDeviceInfoMap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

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
    // Runs change on the table's own record of the device, under the table's mutex; false when
    // there is none. The change must not call back into the table.
    bool updateDevice(std::uint64_t name, const std::function<void(NMEADeviceInfo&)>& change);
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
    // The P-code setting that the gateway of that NAME gave, known to the program (read as it was
    // found, read or written since), and the gateway it was known of.
    struct KnownPCode_s {
        int enable;
        std::string gateway;
    };
    // For a gateway found as the local device: the setting it reported, kept from then on; or,
    // where it reported the session state the program put it in, the one known, when it is the
    // same gateway (serial code, software and hardware model) and the program's link to it
    // did not lapse (found after a silence, it may have restarted or been set up elsewhere, and
    // another program's link have left it in that state); -1 otherwise.
    int knownStoredPCode(std::uint64_t name, const QCCompLib::LocalNMEADeviceInfo& local, const std::string& gateway);

    std::recursive_mutex m_mutex;
    NmeaDeviceInfoMap m_map;
    // By NAME, for the gateways met since the program started: the table is emptied with every
    // new connection and every discovery of the local device; these are not.
    std::map<std::uint64_t, KnownPCode_s> m_knownStoredPCodes;
    std::atomic<int> m_requestState { REQUESTS_IDLE };
};

} // namespace QuorKitLib
