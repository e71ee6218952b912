#pragma once
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class RuntimeManager;

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {
class Protocol;
}

// Commands meant for a device go to its place: to its source address on the NMEA 2000 bus behind
// the gateway on the port, or, for that gateway, to the port. Whoever holds the place then gets
// them: a device that claimed the address since the list read the device, or the unit a moved
// lead joined to the port. The device holding the place is told by its NAME.
struct DevicePlace_s {
    enum class Holder_e { Chosen, Another, Silent };
    Holder_e holder = Holder_e::Chosen;
    // The code of the question that went unanswered (Silent); 0 otherwise.
    int code = 0;
    // What holds the place when it is not the chosen device, naming both devices (or the chosen
    // one and its silent place); empty when the chosen device holds it.
    std::string text;

    bool isChosen() const { return holder == Holder_e::Chosen; }
    // 0 for the chosen device; wrongDevice for another; the unanswered question's code.
    int failureCode(int wrongDevice) const;
};

// Asks whoever holds the chosen device's place which device it is: on the bus the device at its
// address for its address claim (an ISO request for PGN 60928, which only a claim from that
// address answers), on the port the gateway for its CAN configuration. Another device is named
// as its product information, asked for then, gives it.
DevicePlace_s askDevicePlace(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);

// What the NMEA 2000 network view has heard of the chosen device's place: another NAME that
// claimed its bus address, the device claiming another address, or another unit found on the
// port. Chosen while the view shows nothing of the kind, also while it knows nothing of the place
// (as when it reads the gateway on the port again).
DevicePlace_s devicePlaceInView(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);

// Holds what is sent to the chosen device to its place from the question until the last reply
// comes: made, it starts hearing the address claims that reach the gateway on the port, then asks
// which device holds the place (askDevicePlace); going, it stops hearing. A claim of the device's
// bus address by another NAME is kept however soon after the answer it comes: the answer may be
// a claim of the chosen device still on its way from another bus, and the network view may lose
// the claim (it reads everything anew when another unit is found on the port, and a later claim
// of the chosen device puts it back at the address).
class DevicePlaceWatch : private QCCompLib::INMEA2kObserver_s {
public:
    DevicePlaceWatch(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);
    ~DevicePlaceWatch();
    DevicePlaceWatch(const DevicePlaceWatch&) = delete;
    DevicePlaceWatch& operator=(const DevicePlaceWatch&) = delete;

    // Who holds the place now: another device where the question found one (or the question's
    // failure); else another NAME heard claiming the device's address since the watch began
    // (named as the network view knows it); else what the view shows (devicePlaceInView).
    DevicePlace_s now(RuntimeManager& runtimeManager) const;

private:
    void onN2kMessage(const N2KMsg_s& record) override;
    void onError(int) override { }

    std::shared_ptr<const QuorKitLib::NMEADeviceInfo> m_chosen;
    // The chosen unit, whatever instances its NAME carries.
    int m_manufacturerCode;
    int m_uniqueNumber;
    std::shared_ptr<QCCompLib::Protocol> m_link; // heard while the watch lives; none on the port
    mutable std::mutex m_lock; // the claim below
    std::optional<std::uint64_t> m_otherClaim;
    DevicePlace_s m_asked;
};

// Sends what is meant for the chosen device to its place, held by a DevicePlaceWatch: it goes only
// when the chosen device answers there and no other NAME has claimed its address since, and a
// claim heard before send returns makes it count as gone to that device as well. send's code when
// the place held; otherwise the place's failure code (wrongDevice for another device), refusal
// naming both devices and then notSent ("the change was not sent"), or, once sent, that what
// ("the change") went out.
int sendToDevicePlace(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen,
    const std::function<int()>& send, int wrongDevice, const std::string& notSent, const std::string& what,
    std::string& refusal);
