#pragma once
#include "runtime/core/discovery/AsynchronousFSM.h"
#include "runtime/core/discovery/ILocalDeviceDiscovery.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct OperatingModeResult;

namespace QCCompLib {

class IDeviceDiscovery;
class IRuntime;

// Identifies the device on the runtime's own link through the local end point, gathers its
// NMEA 2000 identity, prepares a gateway for the desktop program and reports the device to the
// runtime's network view; then watches the link and starts over when the device falls silent.
// A device found again with the serial and model last reported is not gathered again, unless a
// pass found it not answering in between: a gateway unplugged and plugged back may run other
// firmware. A report of the watched link that gives another serial or model (another gateway
// put on the port while it stayed open, a lead moved from one to another), or a start-up report
// under the same serial and model that gives another firmware version than the device was read
// with (a unit of the same serial, updated elsewhere, put on the port), starts a pass at once,
// which reads that device anew. What the passes learn of the device's own reports (an identity
// or version they carry that its answers do not) is the device's: it is forgotten when a pass
// reads another device and when discovery stops, so that a start reads whatever is on the port
// then with nothing taken for granted. Every answer of a pass must come from the unit that
// answered its operating mode query: a lead moved part way through stops the pass
// (QVN_ERR_LOCAL_DEVICE_CHANGED) before anything of the other unit is reported, and the next
// pass reads whichever unit is on the port. A unit that reports nothing tells nothing of itself
// when a lead is moved to it: once the reports of the device watched have stopped, the unit on
// the port is asked which it is. A pass runs on the thread "LocalDevice discovery FSM" and
// blocks in the device's commands.
class LocalDeviceDiscovery : public ILocalDeviceDiscovery, public AsynchronousFSM {
public:
    static constexpr unsigned kPassDelayMs = 100;
    static constexpr unsigned kWatchDelayMs = 100;
    // How often the link of a found device is looked at: against a silence of 19.9 s a second
    // is close enough, and each look wakes the thread twice.
    static constexpr unsigned kLinkWatchMs = 1000;
    // A device silent this long (no reply, no report) is taken for gone.
    static constexpr std::uint32_t kSilenceLimitMs = 19900;
    // After a pass that found no device, the next one starts this long after (or at the
    // device's next startup or system status report).
    static constexpr unsigned kRetryDelayMs = 1000;
    // A device that reported its status (once a second, as a gateway does) and then sent none for
    // this long may no longer be the one on the port: a lead moved to a unit that reports nothing
    // (one left in its bootloader) tells nothing of itself.
    static constexpr std::uint32_t kReportsMissingMs = 3000;
    static constexpr int kNoStrategy = 4;

    // bstOnlyDiscovery not 0: never fall back to NMEA 0183 when the device does not answer in
    // BST. Without a local end point the machine has no states and start does nothing.
    LocalDeviceDiscovery(IRuntime* runtime, std::uint8_t bstOnlyDiscovery);
    ~LocalDeviceDiscovery() override;

    void start() override;
    // Forgets the last device once the pass has ended, so that the next start reports it again.
    void stop() override;
    bool isRunning() override { return AsynchronousFSM::isRunning(); }
    std::uint32_t getLastOperatingMode() override { return m_lastOperatingMode.load(); }
    void setLastOperatingMode(std::uint32_t mode) override { m_lastOperatingMode.store(mode); }
    void setOperatingMode(std::uint32_t mode) override;

    // The strategy for a model id: 3 for models 40 and 41, 0 for NMEA 2000 gateways and
    // devices, 2 for the other main applications, kNoStrategy for what discovery leaves alone.
    static int strategyKey(std::uint32_t modelId);
    std::shared_ptr<IDeviceDiscovery> strategy(int key) const;

    // The steps of a pass, called by the states on the worker.
    void queryOperatingMode();
    void onOperatingMode(const OperatingModeResult& record);
    bool isLinkLost();
    // Once per stop of the reports: they came while the device was watched, and none has come
    // for kReportsMissingMs.
    bool haveReportsStopped();
    // Asks the unit on the port which it is, quietly: when another unit than the device answers,
    // it is told and a pass reads it anew (true). No answer, or the device's own, changes nothing:
    // silence is the link watch's to find.
    bool lookWhoAnswers();
    // Waits between steps on the worker; false when a stop cut the wait short (the state then
    // posts nothing more).
    bool pause(unsigned milliseconds);
    void log(int code, const std::string& text);

    // The watch of a found device begins: its reports are heard from now on.
    void watchForAnotherDevice();
    // A status report heard on the watched link (on the runtime's worker, inside the link's delivery),
    // with the serial and model of its header. Another identity than the device's starts a pass;
    // one that a pass found the device's own reports to carry starts a second pass once, to see
    // the device answer as itself again, and none after that.
    void onReportFrom(std::uint32_t serial, std::uint32_t model);
    // A start-up report heard on the watched link, with the firmware version it gives
    // (thousandths). Another identity than the device's always starts a pass (a unit that has
    // just started is never taken for the device's own reports); for the device known, a version
    // other than the one it was read with starts a pass as well.
    void onStartupFrom(std::uint32_t serial, std::uint32_t model, std::uint16_t version);

    // Whether the attached device answered the last pass: INetwork_s::kLocalDeviceAnswering,
    // kLocalDeviceSilent, or kLocalDeviceUnknown before the first pass since the start ends.
    int localDeviceState() const { return m_deviceState.load(); }

    // The device's reports stopped (the link watch found it silent): said once until they come
    // back, not at every pass the silence starts.
    void noteStatusMissing();
    // Says that the reports are back, once, when one came since they were found missing.
    void noteStatusIfHeard();

    std::uint32_t lastSerialId() const { return m_lastSerial.load(); }
    std::uint32_t lastModelId() const { return m_lastModel.load(); }
    // The firmware version the device last reported runs, in thousandths; 0 when its product
    // information names none.
    std::uint32_t lastFirmwareVersion() const { return m_lastVersion.load(); }

private:
    static constexpr std::uint64_t kNoIdentity = ~std::uint64_t { 0 };
    // How another identity than the device's was met: in a report, in a report whose identity a
    // pass found the device's own reports to carry once, or in the answer of the unit on the port.
    enum class Heard { Report, SecondLook, Answer };

    static std::uint64_t identityOf(std::uint32_t serial, std::uint32_t model);
    bool isOwnReportIdentity(std::uint32_t serial, std::uint32_t model) const;
    // Tells another identity than the device's and starts the pass that reads the port's device
    // anew (true); a second look at an identity taken for the device's own reports asks only who
    // answers. Only the first since the watch began starts a pass.
    bool tellAnotherDevice(std::uint32_t serial, std::uint32_t model, Heard heard);
    void forgetOwnReports();
    // 0 also when a stop cut it short; reported tells whether the device reached the network.
    int runDeviceDiscovery(IDeviceDiscovery& strategy, bool& reported);

    const std::uint8_t m_bstOnlyDiscovery;
    IRuntime* const m_runtime; // not owned
    std::atomic<std::uint32_t> m_lastSerial { 0 };
    std::atomic<std::uint32_t> m_lastModel { 0xFFFF };
    std::atomic<std::uint32_t> m_lastOperatingMode { 0 };
    std::atomic<int> m_deviceState;
    // The device did not answer a pass since it was last reported: whatever answers next is
    // read anew, though it gives the same serial and model (it may have been updated or set up
    // elsewhere), and reported as found after a silence.
    std::atomic<bool> m_readAgain { false };
    // Another device was heard on the watched link, and the pass that reads it asked for; the
    // identity its report gave (serial in the high half, model in the low).
    std::atomic<bool> m_anotherDeviceTold { false };
    std::atomic<std::uint64_t> m_toldIdentity { 0 };
    // An identity the known device's own reports were found to carry (the pass they started found
    // the same device). Confirmed once a second pass for it found the device again: then no sign
    // of another, so it starts no pass again. Until then, a lead that touched another unit for a
    // moment is not taken for a quirk of the device's reports for good.
    std::atomic<std::uint64_t> m_ownReportIdentity { kNoIdentity };
    std::atomic<bool> m_ownReportConfirmed { false };
    // The firmware version the device was read with; the one a start-up report gave that started a
    // pass, and one the device's own start-up reports were found to carry (the pass read it with
    // another): no sign of another firmware, so it starts no pass again.
    std::atomic<std::uint32_t> m_lastVersion { 0 };
    std::atomic<std::uint32_t> m_toldVersion { 0 };
    std::atomic<std::uint32_t> m_ownReportVersion { 0 };
    std::uint32_t m_gatheredVersion = 0; // on the worker only: the version the pass read
    // A report came on the watched link since the reports were last found missing.
    std::atomic<bool> m_reportsHeard { false };
    bool m_statusMissing = false; // on the worker only
    std::map<int, std::shared_ptr<IDeviceDiscovery>> m_strategies;
};

} // namespace QCCompLib
