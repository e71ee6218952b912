#pragma once
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ExchangeHold;
class RuntimeManager;

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {
class Protocol;
class EndPoint;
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
    // The chosen device itself claimed this bus address in place of its own.
    std::optional<std::uint8_t> movedTo;

    bool isChosen() const { return holder == Holder_e::Chosen; }
    // 0 for the chosen device; wrongDevice for another; the unanswered question's code.
    int failureCode(int wrongDevice) const;
};

// Asks whoever holds the chosen device's place which device it is: on the bus the device at its
// address for its address claim (an ISO request for PGN 60928, which only a claim from that
// address answers), on the port the gateway for its CAN configuration. Another device is named
// as its product information, asked for then, gives it. answer: where given, takes the header of
// the answer that showed the chosen device on the port.
DevicePlace_s askDevicePlace(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen,
    std::optional<BemHeader>* answer = nullptr);

// What the NMEA 2000 network view has heard of the chosen device's place: another NAME that
// claimed its bus address, the device claiming another address, or another unit found on the
// port. Chosen while the view shows nothing of the kind, also while it knows nothing of the place
// (as when it reads the gateway on the port again).
DevicePlace_s devicePlaceInView(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);

// Holds what is sent to the chosen device to its place and to its unit from the question until
// the last reply comes: made, it starts hearing the address claims that reach the gateway on the
// port, then asks which device holds the place (askDevicePlace) and, where the chosen device does,
// holds the exchange to its unit (ExchangeHold): from then on nothing more goes out once a message
// of another unit is heard; end (or going) stops both. A claim of the device's bus address by
// another NAME is kept however soon after the answer it comes: the answer may be a claim of the
// chosen device still on its way from another bus, and the network view may lose the claim (it
// reads everything anew when another unit is found on the port, and a later claim of the chosen
// device puts it back at the address). So is a claim of another address by the chosen device.
class DevicePlaceWatch : private QCCompLib::INMEA2kObserver_s {
public:
    DevicePlaceWatch(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);
    ~DevicePlaceWatch();
    DevicePlaceWatch(const DevicePlaceWatch&) = delete;
    DevicePlaceWatch& operator=(const DevicePlaceWatch&) = delete;

    // The exchange itself moves the chosen device to the bus address (its Preferred Src): its
    // claim of it is no move, and what it sends to the device there is held to its unit as well.
    void allowMoveTo(RuntimeManager& runtimeManager, std::uint8_t address);
    // Where the exchange's answers name no unit in a header (a group function's acknowledgement is
    // a bus message the gateway carries), asks the unit on the port (the chosen device there, or
    // the gateway carrying it) a question whose answer does, through the held end point: an answer
    // of another unit there shows that the exchange's answers may have come from it.
    void askTheCarrier(RuntimeManager& runtimeManager);
    // Hears no more and holds nothing more; what was heard until then stays.
    void end();
    // Who holds the place now: another device where the question found one (or the question's
    // failure); else another unit the exchange's hold heard; else the chosen device claiming
    // another address, or another NAME heard claiming the device's address, since the watch
    // began (named as the network view knows it); else what the view shows (devicePlaceInView).
    DevicePlace_s now(RuntimeManager& runtimeManager) const;
    // The hold of the exchange; null where the question found another device or none.
    const ExchangeHold* hold() const { return m_hold.get(); }

private:
    void onN2kMessage(const N2KMsg_s& record) override;
    void onError(int) override { }
    // The place as the view shows it, the move the exchange makes aside.
    DevicePlace_s inView(RuntimeManager& runtimeManager) const;

    std::shared_ptr<const QuorKitLib::NMEADeviceInfo> m_chosen;
    std::shared_ptr<QCCompLib::Protocol> m_link; // heard while the watch lives; none on the port
    std::shared_ptr<QCCompLib::EndPoint> m_port; // the gateway's, whose link m_link was
    mutable std::mutex m_lock; // the claims below
    std::optional<std::uint64_t> m_otherClaim;
    std::optional<std::uint8_t> m_ownClaim; // another address the chosen device claimed
    std::optional<std::uint8_t> m_allowedMove;
    DevicePlace_s m_asked;
    std::unique_ptr<ExchangeHold> m_hold;
};

// Sends what is meant for the chosen device to its place, held by a DevicePlaceWatch: it goes only
// when the chosen device answers there and no other NAME has claimed its address since, nothing
// more goes once another unit was heard, and a claim or another unit heard before send returns
// makes it count as gone to that device as well. send's code when the place held; otherwise the
// place's failure code (wrongDevice for another device), refusal naming both devices and then
// notSent ("the change was not sent"), or, once sent, that what ("the change") went out, or how
// many of its requests another unit answered (ExchangeHold::reachedText). takesAddress: the
// address the exchange moves the device to. answersNameNoUnit: the answers send takes carry no
// unit's header (DevicePlaceWatch::askTheCarrier follows them).
int sendToDevicePlace(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen,
    const std::function<int()>& send, int wrongDevice, const std::string& notSent, const std::string& what,
    std::string& refusal, std::optional<std::uint8_t> takesAddress = std::nullopt, bool answersNameNoUnit = false);
