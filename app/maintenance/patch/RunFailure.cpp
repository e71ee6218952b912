/*
 * Turns the failure of a firmware run into the sentences shown to the user. describeRunFailure
 * takes the failing task's name, the error code, two progress flags and an optional FlashLedger,
 * and fills a RunFailure_s with a reason, the device's state and advice. Where the ledger has
 * something to tell, flashLedgerText builds the state from it, one sentence per unit with the
 * chosen unit first. runFailureText then joins the parts into one message. Nothing here keeps
 * state between calls, and the helpers return fragments whose full stops and joining spaces are
 * added by their callers.
 */
#include "app/maintenance/patch/RunFailure.h"

#include "app/firmware/programming/protocol/FlashLedger.h"
#include "common/errors/QVNErrorCode.h"

#include <algorithm>

namespace {

using Unit = QuorKitLib::FlashLedger::Unit;

// The count is worded against the blocks of the whole pass: with passBlocks 10, 0 gives "none of
// the 10 blocks", 3 gives "3 of the 10 blocks" and 10 gives "all 10 blocks". A pass of 0 blocks
// has no total worth naming, so a unit with none then reads "no block".
std::string blocksText(const Unit& unit, std::uint64_t passBlocks)
{
    const std::string of = std::to_string(passBlocks);
    if (unit.blocks == 0)
        return passBlocks == 0 ? "no block of the new firmware" : "none of the " + of + " blocks of the new firmware";
    // At or above the pass size the unit's own count is printed, so this also covers a unit with
    // blocks while passBlocks is 0.
    if (unit.blocks >= passBlocks)
        return "all " + std::to_string(unit.blocks) + " blocks of the new firmware";
    return std::to_string(unit.blocks) + " of the " + of + " blocks of the new firmware";
}

// Zero has its own wording, and only exactly 1 takes the singular.
std::string pagesText(std::uint64_t pages)
{
    if (pages == 0)
        return "no page of the configuration the run kept";
    return std::to_string(pages) + (pages == 1 ? " page" : " pages") + " of the configuration the run kept";
}

// What the configuration's write-back did to the unit's configuration sector.
std::string configText(const Unit& unit)
{
    return std::string("its configuration sector was ") + (unit.configErased ? "erased" : "not erased") + ", took "
        + pagesText(unit.configPages) + (unit.configFinalised ? " and was finalised" : " and was not finalised");
}

// Builds the full sentence for one unit. A chosen unit with serial 42, erased, holding 3 of 10
// blocks and not finalised, gives "The device the update was chosen for (SID 42) was erased; it
// took 3 of the 10 blocks of the new firmware and was not finalised", followed by the warning that
// it may be left in its bootloader.
std::string unitText(const Unit& unit, std::uint64_t passBlocks)
{
    std::string name = (unit.chosen ? "the device the update was chosen for (SID " : "the device on the port (SID ")
        + std::to_string(unit.serial);
    // Another unit of another model is told by its model too: its serial number may be the
    // chosen device's.
    if (!unit.chosen && unit.otherModel)
        name += ", model " + std::to_string(unit.model);
    name += ")";
    // Here the name stands in mid-sentence, so it keeps its small first letter; past this return
    // it opens the sentence.
    if (!unit.changed())
        return "Nothing was written to " + name
            + (unit.chosen ? ": its former firmware is as it was, though it may be left in its bootloader." : ".");
    // Both forms of the name must begin with "the" for this capital to be right.
    name[0] = 'T';
    // Any one of the three marks is enough, so a unit that was erased but took no block still
    // counts as changed firmware.
    const bool firmwareChanged = unit.erased || unit.blocks != 0 || unit.finalised;
    std::string text = name
        + (!firmwareChanged ? " took no block of the new firmware"
                : (unit.erased ? " was erased; it took " : " took ") + blocksText(unit, passBlocks)
                    + (unit.finalised ? " and was finalised" : " and was not finalised"));
    // The configuration clause is left out altogether for a unit whose configuration was not
    // touched.
    if (unit.configChanged())
        text += "; " + configText(unit);
    // A finalised write-back is taken as complete; one that began without being finalised puts the
    // settings at risk.
    const bool settingsAtRisk = unit.configChanged() && !unit.configFinalised;
    // For a unit that was not chosen, even finalised firmware is a loss, because it is not its
    // own; finalising therefore does not soften the warning as it does for the chosen unit.
    if (!unit.chosen) {
        if (firmwareChanged)
            return text + ": it may no longer run its own firmware"
                + (unit.configChanged() ? ", and its settings may be lost." : ".");
        return text + ": its settings may be lost.";
    }
    // Missing firmware outranks the settings: when both are in doubt the closing warning names the
    // bootloader only, while the configuration clause before it still tells what happened there.
    if (firmwareChanged && !unit.finalised)
        return text + ": it may be left in its bootloader, without a firmware that runs.";
    return text + (settingsAtRisk ? ": its settings may be lost." : ".");
}

// Looks at the chosen unit alone and does not ask whether the write-back was finalised. A null
// ledger gives false.
bool configWrittenBack(const QuorKitLib::FlashLedger* ledger)
{
    return ledger != nullptr && std::any_of(ledger->units().begin(), ledger->units().end(), [](const Unit& unit) {
        return unit.chosen && unit.configChanged();
    });
}

// True also proves that the ledger is not null, which lets describeRunFailure dereference it.
// False makes a failed programming fall back to the sentence that the device may be left in its
// bootloader.
bool changedAny(const QuorKitLib::FlashLedger* ledger)
{
    return ledger != nullptr
        && std::any_of(ledger->units().begin(), ledger->units().end(), [](const Unit& unit) { return unit.changed(); });
}

// An empty result means that the code has no wording here, and describeRunFailure then names the
// number instead. The texts carry no full stop because runFailureText adds it.
std::string reasonOf(const std::string& taskName, int code)
{
    switch (code) {
    case QVN_ERR_CMD_TIMEOUT:
        // The same time-out code means something else in the task that waits for a restart, so the
        // task's name picks the wording.
        return taskName == "BstWaitMainAppStartupTask" ? "The device did not announce its restart in time"
                                                       : "The device did not answer";
    case QVN_ERR_FW_PROGRAMMING_FAILED:
        return "Programming did not complete";
    case QVN_ERR_PRG_TIMEOUT: // the web API's time-out has the same code, and the same meaning here
    case QVN_ERR_PRG_RESTARTS_EXHAUSTED:
        return "The device stopped answering";
    case QVN_ERR_CMD_TRANSPORT_CLOSED:
        return "The device's port went away";
    case QVN_ERR_FW_RUN_CANCELLED:
        return "The update was cancelled";
    case QVN_ERR_FW_DEVICE_NEWER:
        return "The device runs a newer version than the one the update writes";
    case QVN_ERR_FW_DEVICE_OLDER:
        return "The device runs an older version than the one the downgrade writes";
    case QVN_ERR_FW_WRONG_DEVICE:
        return "Another device answers on its port";
    case QVN_ERR_PRG_CANNOT_CONNECT:
        return "The device's bootloader did not answer";
    case QVN_ERR_FW_VERSION_UNCHANGED:
        return "The device still runs its former firmware";
    case QVN_ERR_FW_VERSION_UNEXPECTED:
        return "The device runs another firmware version than the one written";
    case QVN_ERR_PRG_READ_RANGE: // of its configuration or of its bootloader's flash
        return "The device answered reads with other blocks than those asked for (answers that came late or twice)";
    default:
        return {};
    }
}

} // namespace

// chosenUnchanged lets the caller say something more exact about a chosen unit that is unchanged
// or not in the ledger. It never hides a recorded change: once the chosen unit changed, its own
// sentence is used.
std::string flashLedgerText(const QuorKitLib::FlashLedger& ledger, const std::string& chosenUnchanged)
{
    const auto& units = ledger.units();
    const auto chosen = std::find_if(units.begin(), units.end(), [](const Unit& unit) { return unit.chosen; });
    const Unit* chosenUnit = chosen != units.end() ? &*chosen : nullptr;
    std::string text;
    if (chosenUnit != nullptr && (chosenUnit->changed() || chosenUnchanged.empty()))
        text = unitText(*chosenUnit, ledger.passBlocks());
    else if (!chosenUnchanged.empty())
        text = chosenUnchanged;
    else
        text = "Nothing was written to the device the update was chosen for: its former firmware is as it was, though "
               "it may be left in its bootloader.";
    // Units that were not chosen are listed even when unchanged, each after a space, so the first
    // sentence must already stand in text.
    for (const Unit& unit : units)
        if (!unit.chosen)
            text += " " + unitText(unit, ledger.passBlocks());
    return text;
}

// Tests run from the most specific to the most general: wrong device, then wrong version, then the
// failing task, then whether the firmware was written. Moving a branch changes which sentence
// wins. ledger may be null.
RunFailure_s describeRunFailure(
    const std::string& taskName, int code, bool written, bool changing, const QuorKitLib::FlashLedger* ledger)
{
    RunFailure_s failure;
    failure.reason = reasonOf(taskName, code);
    // Must be set before the fallback text below fills the reason, or every failure would count as
    // named.
    failure.named = !failure.reason.empty();
    if (!failure.named)
        failure.reason = "The update stopped with error " + std::to_string(code);
    // The default advice; later branches replace it where running the update again is not the
    // first thing to do.
    failure.advice = "Check the connection to the device; once it answers again, choose the update from its menu and "
                     "press Program to run it again.";
    if (code == QVN_ERR_FW_DEVICE_NEWER)
        failure.advice = "Its menu now offers what fits the version it runs: an older version is chosen under "
                         "Downgrade Firmware, after its question.";
    if (code == QVN_ERR_FW_DEVICE_OLDER)
        failure.advice = "Its menu now offers what fits the version it runs: a newer version is chosen under "
                         "Upgrade Firmware.";
    // What the run did to the device, as far as the device acknowledged it.
    const char* const maybeInBootloader = "The device may be left in its bootloader, without a firmware that runs.";
    const char* const writtenButInBootloader
        = "The new firmware was written, but the device may be left in its bootloader.";
    // Tasks are recognised by their exact names. One added or renamed without a change here would
    // lose the statement that the former firmware still runs.
    const bool beforeProgramming = taskName == "DisableDeviceDiscoveryTask" || taskName == "CheckAttachedDeviceTask"
        || taskName == "ReadProgramDBConfigTask" || taskName == "FtpDownloadConfigTask";
    if (code == QVN_ERR_FW_WRONG_DEVICE) {
        // This advice lasts only for a wrong device found before programming, as the other two
        // cases below replace it.
        failure.advice = "The device list shows the device on the port once it has read it: choose the update "
                         "from that device's menu.";
        if (taskName == "BstProgramFirmwareTask") {
            // What the programming's own record shows, unit by unit.
            failure.deviceState = ledger != nullptr && !ledger->empty()
                ? flashLedgerText(*ledger)
                : "The device the update was chosen for may be left in its bootloader, without a firmware that runs.";
            failure.advice = "Put the device the update was chosen for back on the port; once it answers, choose the "
                             "update from its menu and press Program to run it again.";
        } else if (beforeProgramming) {
            // Nothing of the run was written anywhere: the other units are named all the same.
            failure.deviceState = ledger != nullptr && !ledger->empty()
                ? flashLedgerText(*ledger, "Nothing was written to the device the update was chosen for: it still runs "
                                           "its former firmware.")
                : "Nothing was written to the device on the port.";
        } else {
            // From the run's record, unit by unit: the firmware, and the configuration written back.
            failure.deviceState = ledger != nullptr && !ledger->empty() ? flashLedgerText(*ledger)
                : taskName == "CheckUpdatedDeviceTask" ? "Nothing more of the run went to the device on the port."
                                                       : "Nothing was written to the device on the port.";
            // Added as a further sentence, hence the leading space. A null ledger also leads here.
            if (taskName == "WriteProgramDBConfigTask" && !configWrittenBack(ledger))
                failure.deviceState += " Nothing of its configuration was written back to the device the update was "
                                       "chosen for.";
            failure.advice = "Put the device the update was chosen for back on the port and look at the version the "
                             "device list shows for it, and at its configuration.";
            if (taskName == "CheckUpdatedDeviceTask")
                failure.advice = "Put the device the update was chosen for back on the port and look at the version "
                                 "the device list shows for it.";
        }
    } else if (code == QVN_ERR_FW_VERSION_UNCHANGED || code == QVN_ERR_FW_VERSION_UNEXPECTED) {
        // Tested before the task names, so these two codes give this state whichever task reports
        // them.
        failure.deviceState = "The device runs its application again, but not the firmware the update sent it.";
        failure.advice = "Look at the version the device list shows for it; choose the update from its menu and "
                         "press Program to run it again.";
    } else if (beforeProgramming) {
        failure.deviceState = "Nothing was written to the device: it still runs its former firmware.";
    } else if (taskName == "BstProgramFirmwareTask" && code == QVN_ERR_FW_RUN_CANCELLED && !changing) {
        // Stopped while it connected to the bootloader, before its first erase.
        failure.deviceState = "Nothing was written to the device: its former firmware is as it was, though the "
                              "device may be left in its bootloader.";
    } else if (taskName == "BstProgramFirmwareTask") {
        // What the programming's record shows of the flash it changed, where it changed any.
        failure.deviceState = changedAny(ledger) ? flashLedgerText(*ledger) : maybeInBootloader;
    } else if (taskName == "BstWaitMainAppStartupTask" || taskName == "CheckUpdatedDeviceTask") {
        // written decides whether the message may claim that the new firmware is on the device.
        failure.deviceState = written ? writtenButInBootloader : maybeInBootloader;
    } else if (!written) {
        // Past this branch written is true, which the configuration and web page sentences below
        // rely on.
        failure.deviceState = "The device may not run the new firmware.";
    } else if (taskName == "WriteProgramDBConfigTask" || taskName == "FtpUploadConfigTask") {
        failure.deviceState = "The new firmware was written, but the device's configuration could not be written back: "
                              "its settings may be lost.";
        failure.advice = "Check the device's configuration and set it again where it was lost.";
    } else if (taskName == "FtpUploadWebTask") {
        failure.deviceState = "The new firmware was written, but its web pages could not be: the device's web "
                              "page may not work.";
    } else {
        failure.deviceState = "The device may not run the new firmware.";
    }
    return failure;
}

std::string runFailureText(const RunFailure_s& failure, const std::string& deviceName)
{
    // Only the reason needs a full stop here; the state and the advice bring their own. A blank
    // line parts the cause from what the user should know and do.
    return "The firmware update of '" + deviceName + "' failed: " + failure.reason + ".\n\n" + failure.deviceState + " "
        + failure.advice;
}
