#pragma once
#include "app/firmware/programming/protocol/FlashLedger.h"
#include "app/firmware/programming/protocol/UnitHold.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace BLLayer {

// What the owner of a firmware run sees of it, and how it stops it: the run's steps tell each
// command they send again after the device did not answer, when the run first erases or writes
// the device, whether the device acknowledged a block of the new firmware, what the programming did
// to the flash of each unit that answered it, and why they refused the device on the port (in
// words naming what answered); a stop asks the step under way to end after the command it waits
// for. Shared by the run's owner and its tasks, one per run; callable from any thread.
class ProgrammingControl {
public:
    using Action = std::function<void()>;

    // Told on the step's thread at each command sent again: the device did not answer it.
    void setRetryListener(Action listener);
    void retrying();

    // The step under way: how it is stopped (none: no step can be stopped now).
    void attach(Action stop);
    void detach();

    enum class Stop_e { Stopping, NothingToStop, Refused };
    // Asks the step under way to stop. Refused once the run has started changing the device
    // (a stop half way would leave it without a firmware that runs), unless the device has not
    // answered since: a command was sent again and no block was acknowledged after it. Once a
    // stop is taken, stopped() holds for the rest of the run.
    Stop_e stop();
    bool stopped() const;

    // The run is about to erase or write the device for the first time: until then a stop leaves
    // the device as the run found it. The listener is told once, on the step's thread.
    void setChangeListener(Action listener);
    void noteChanging();
    bool changing() const;

    // The device acknowledged a block of the new firmware: from then on the run has written to it.
    void noteWritten();
    bool written() const;

    // What the programming did to the flash of each unit that answered it.
    void setFlashLedger(QuorKitLib::FlashLedger ledger);
    QuorKitLib::FlashLedger flashLedger() const;

    // The run's hold on the unit it was chosen for (none: the record gives no serial number);
    // set before the run starts.
    void setUnitHold(std::shared_ptr<QuorKitLib::UnitHold> hold);
    std::shared_ptr<QuorKitLib::UnitHold> unitHold() const;

    // Why the run refused the device it found, in words; empty when it did not.
    void setRefusal(std::string reason);
    std::string refusal() const;

private:
    void setListener(Action ProgrammingControl::*listener, Action action);
    void tell(Action ProgrammingControl::*listener);

    mutable std::mutex m_lock;
    Action m_retryListener;
    Action m_changeListener;
    Action m_stop;
    bool m_stopped = false;
    bool m_changing = false;
    bool m_written = false;
    bool m_unanswered = false; // a command was sent again, no block acknowledged since
    QuorKitLib::FlashLedger m_ledger;
    std::shared_ptr<QuorKitLib::UnitHold> m_hold;
    std::string m_refusal;
};

} // namespace BLLayer
