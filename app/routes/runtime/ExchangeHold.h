#pragma once
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "app/firmware/programming/protocol/UnitHold.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RuntimeManager;
class UnitsHeard;

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace QCCompLib {
class EndPoint;
class IUnitHold;
} // namespace QCCompLib

// The serial number a device's messages name in their header: its hardware information's, or else
// its product information's serial code read as a number; none when neither gives one.
std::optional<std::uint32_t> unitSerialNumber(const QuorKitLib::NMEADeviceInfo& device);

// A device as the user reads it in a box: its model and serial code; its NAME where its product
// information is not known ("the device of NAME 0xC064A00022305E00", nameText).
std::string listedDeviceText(const QuorKitLib::NMEADeviceInfo& device);
std::string nameText(std::uint64_t name);

// Holds an exchange of the program with a device (a configuration read or send, its port
// settings, a property edit, Preferred Src, a firmware run) to the unit it was chosen for, from
// its first request to its last reply, by the rule of UnitHold: the end points show the hold
// every message of their device, answer or not, and send nothing more once one came from another
// unit (QVN_ERR_FW_WRONG_DEVICE). A device on the port or on the network is held by the header of
// its own messages. A device on the bus behind the gateway is held by the header of its own
// messages too, which reach the program carried by the gateway on the port: that gateway must stay
// the one listed there when the exchange began, held by the header of the gateway's own messages
// (its reports, its answers), and another one there stops the exchange with the device as well.
// A device whose serial number is not known, or a gateway that is not, is not held. What the
// program heard of a unit before (its hardware information at discovery, an earlier exchange) holds
// from the first request on, and what this exchange hears of it is kept for the next.
class ExchangeHold {
public:
    ExchangeHold(RuntimeManager& runtimeManager, const QuorKitLib::NMEADeviceInfo& chosen);
    ~ExchangeHold();
    ExchangeHold(const ExchangeHold&) = delete;
    ExchangeHold& operator=(const ExchangeHold&) = delete;

    // The exchange moves the device on the bus to the address (its Preferred Src): what it sends
    // to the device there is held to the device's unit as well, and another unit answering there
    // is told at that address.
    void holdAt(RuntimeManager& runtimeManager, std::uint8_t address);
    // The answer to the question that opened the exchange, which found the chosen device where
    // the exchange begins: held as the exchange's own messages are.
    void heardBefore(const BemHeader& header, bool withPayload);
    // The end points go back to whoever uses them, held no more; what was heard until then stays.
    // Once another unit was heard, its answers to requests already on their way are waited for
    // first (at most a few seconds), so that the record holds what they acknowledged.
    void release();
    // The chosen unit's own hold at the place the exchange began; null when it is not held.
    std::shared_ptr<QuorKitLib::UnitHold> unitHold() const { return m_devices.front().hold; }
    // A message of another unit was heard, of the device or of the gateway carrying it.
    bool refuses() const;
    // Who was heard, naming both: "Another device answers on the port: a device of SID 3000000000,
    // not KTR-1 (SID 1234567)"; empty while nothing was refused.
    std::string refusalText() const;
    // What each unit acknowledged and answered, the device's and the gateway's record in one (once
    // another unit was heard, after its answers under way, as release waits for them).
    QuorKitLib::FlashLedger record() const;
    // What became of what ("the change") once another unit was heard, from the record: how many
    // of the exchange's requests that unit answered, after which nothing more was sent; or, where
    // it answered none (it was heard in its reports), that what went out before.
    std::string reachedText(const std::string& what) const;

private:
    struct Held {
        std::shared_ptr<QCCompLib::EndPoint> endPoint;
        std::shared_ptr<QCCompLib::IUnitHold> hold;
    };
    // The device's messages at a place, each place held by a hold of its own.
    struct PlaceHold {
        std::string place; // "on the port", "at bus address 30"
        std::shared_ptr<QuorKitLib::UnitHold> hold; // null when the device's unit is not known
    };
    void holdEndPoint(std::shared_ptr<QCCompLib::EndPoint> endPoint, std::shared_ptr<QCCompLib::IUnitHold> hold);
    // Holds what the device sends through the end point to its unit, and to the gateway carrying it.
    void holdDevice(std::shared_ptr<QCCompLib::EndPoint> endPoint, std::string place);
    // The holds of the device's places and of the gateway.
    std::vector<std::shared_ptr<QuorKitLib::UnitHold>> holds() const;
    // Waits until no message of another unit has come for a moment, where one was heard.
    void settle() const;

    std::shared_ptr<UnitsHeard> m_unitsHeard; // the manager's, kept should the manager go first
    std::shared_ptr<const QuorKitLib::NMEADeviceInfo> m_chosen;
    std::string m_chosenText;
    std::vector<PlaceHold> m_devices; // the place the exchange began at first
    std::shared_ptr<QuorKitLib::UnitHold> m_gateway; // the gateway carrying a bus device's messages
    std::shared_ptr<QCCompLib::IUnitHold> m_carrier; // shows each of the device's end points the gateway's
    std::string m_gatewayText;
    std::vector<Held> m_held;
};
