#pragma once
#include <string>

namespace QuorKitLib {
class FlashLedger;
}

// A firmware run that failed, as the user is told of it: why it failed and what the device may
// be left in, in words, from the task that failed and its code.
struct RunFailure_s {
    std::string reason; // "Programming did not complete"
    std::string deviceState; // "The device may be left in its bootloader ..."
    std::string advice; // what the user can do: run it again once the device answers, ...
    bool named = true; // the code names why (otherwise the reason only gives the code)
};

// written: the device acknowledged new firmware during the run (a block written into its flash,
// an overlay taken); only then does the text say that something was written. changing: the run
// had started erasing or writing the device (a programming cancelled before that left the
// device's firmware as it was). ledger (may be null): what the programming did to the flash of
// each unit that answered it; a programming that another unit answered is told from it, unit by
// unit.
RunFailure_s describeRunFailure(const std::string& taskName, int code, bool written = false, bool changing = true,
    const QuorKitLib::FlashLedger* ledger = nullptr);

// What the run did to each unit of the ledger, in words naming each by its serial number: erased,
// how many blocks of the new firmware it took, finalised, and what its configuration sector took.
// chosenUnchanged, when given, tells the chosen unit where the ledger holds no change of it.
std::string flashLedgerText(const QuorKitLib::FlashLedger& ledger, const std::string& chosenUnchanged = {});

// The box text: what failed on which device, what it may be left in, what the user can do.
std::string runFailureText(const RunFailure_s& failure, const std::string& deviceName);
