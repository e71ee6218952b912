#pragma once
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "runtime/protocol/endpoint/IUnitHold.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace QuorKitLib {

// A firmware run's hold on the unit it was chosen for, from its first request to its last: the
// device's end point shows it every message the device sends (EndPoint::holdTo), the replies the
// run waits for and any other, and the first that another unit sent ends the run there (the end
// point sends nothing more). A message is the chosen unit's when its header names the unit's serial
// number and model. The unit's application names its serial number in the header of each of its
// messages, a header alone or one with a payload: once the program has heard it do so (at
// discovery, in the question that opened the job, in an earlier job or in this one), a message of
// the application that names no serial number (0 or all ones) comes from another unit. Until then
// such a message is taken. The bootloader's own messages that name none are held by the
// programming, which asks the unit again before it changes the flash. A header-only bootloader
// message of model 40 is the bootloader's own, whatever the unit's model.
//
// The same rule holds every exchange of the program with a unit, a configuration transfer or a
// property edit as much as a firmware run.
//
// The hold also keeps the job's record of what it heard other units acknowledge (an erase, a block
// or page written, a finalise, a block of the configuration sector read) and answer, and what the
// chosen unit's replies acknowledged of its configuration sector (read, erased, pages written,
// finalised), each reply counted as it came, whether a command took it or not.
class UnitHold : public QCCompLib::IUnitHold {
public:
    enum class Difference_e { OtherSerial, NoSerial, OtherModel };

    // The model a bootloader gives its own header-only messages, whatever the unit's model.
    static constexpr std::uint32_t kBootloaderModel = 40;
    // A serial number of 0 or all ones names none (a blank bootloader, or a reply of a form that
    // carries none).
    static bool namesNoSerial(std::uint32_t serial) { return serial == 0 || serial == 0xFFFFFFFF; }

    struct Refusal {
        BemHeader header {};
        bool withPayload = false;
        Difference_e difference = Difference_e::OtherSerial;
        bool fromBootloader = false;
    };

    // model: the model the unit's application names in its replies, where the device's record
    // holds it; otherwise the model of the first reply that names the serial number counts.
    // applicationNamed: the program heard the unit's application name the serial number before
    // the job began.
    UnitHold(std::uint32_t serial, std::optional<std::uint32_t> model, bool applicationNamed = false);

    void heard(const BemHeader& header, bool withPayload) override;
    bool refuses() const override;
    bool refusedAnswer(const BemHeader& header) const override;

    std::uint32_t serial() const { return m_serial; }
    // The unit's application named the serial number, before the job or in it.
    bool applicationNamed() const;
    // The first message refused, when there was one.
    std::optional<Refusal> firstRefusal() const;
    // The unit that sent it as the user reads it: "a device of SID 3000000000", "a device that
    // names no serial number (SID 0)", "a device of another model (SID 1234567, model 24)"; empty
    // when none was refused.
    std::string refusedUnitText() const;

    // What other units acknowledged and answered while the job was held, and what the chosen unit
    // acknowledged of its configuration sector.
    FlashLedger record() const;
    // Once another unit was heard, the run stops at its next request; a request already on its way
    // may still be answered. Waits until no message of another unit has come for quiet (at most
    // limit), so that the record holds what such an answer acknowledged. At once when none was heard.
    void settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const;

private:

    void refuse(const BemHeader& header, bool withPayload, Difference_e difference, bool fromBootloader);
    // A message taken as the chosen unit's: what it acknowledged of the configuration sector.
    void taken(const BemHeader& header);

    const std::uint32_t m_serial;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_heardOther;
    std::chrono::steady_clock::time_point m_lastRefused;
    // The model of each family of messages: the bootloader's (BST ids 0xA5 and 0xA7) and the
    // application's; and whether the application was heard naming the serial number.
    std::optional<std::uint32_t> m_applicationModel;
    std::optional<std::uint32_t> m_bootloaderModel;
    bool m_applicationNamed = false;
    std::optional<Refusal> m_first;
    // The last messages refused, which the answers of commands under way are looked up in.
    std::deque<BemHeader> m_recent;
    FlashLedger m_record;
};

} // namespace QuorKitLib
