#pragma once
#include "app/maintenance/discovery/DeviceDiscoveryTask.h"
#include "app/maintenance/patch/RunFailure.h"
#include "app/routes/controllers/IController.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/tasks/ITaskGroupObserver.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QuorKitLib {
class MemBlocks;
class NMEADeviceInfo;
class QuopManager;
} // namespace QuorKitLib

namespace BLLayer {
class KVR;
class ProgrammingControl;
} // namespace BLLayer

class ExchangeHold;

namespace CommonLib {
class ITaskCommand;
}

// "FirmwarePatch": upgrades, downgrades or patches the firmware of one device. A put names
// the device, the wanted version and, for a KVR-1 whose firmware the catalogue does not hold,
// a file to send. A catalogue file is programmed through the device's bootloader as a run of
// tasks on "Toolkit TaskGroup" (discovery paused, the attached device asked which device it is
// and what it runs first and again just before its bootloader takes over, every bootloader
// connection checked for the device's serial number, the configuration database saved and written
// back when it can be, the device read back once its new firmware runs, which must be the version
// written; every message of the device's end point held to the unit chosen, from the first request
// to the last: the first that another unit sent ends the run, nothing more being sent). An IP
// device running its main application is updated over FTP instead (configuration saved, overlay
// uploaded, version checked, web pages replaced, configuration written back), one in its
// bootloader through the bootloader over its IP link; before the first file goes to the host
// answering to the device's name, again just before the firmware goes, before the web pages go
// and at the run's end, that host must show that it is the device (its serial number; once the
// new firmware was checked, also that it runs the version written). A chosen file goes to the KVR
// file sender once it has been checked like a catalogue file. Progress and the one final
// OnComplete (0 or the failing code) go to the FSM observer; refusals are error replies at once.
//
// One run at a time: a put while a run or a transfer is under way is refused with an error
// reply and touches nothing of it, so the caller never waits for a run.
class FirmwarePatchController : public IController,
                                public CommonLib::IFSMEventObserver,
                                public CommonLib::ITaskGroupObserver {
public:
    static constexpr const char* kCancellableEvent = "OnCancellable";
    static constexpr const char* kWritingEvent = "OnWriting";

    FirmwarePatchController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler,
        QuorKitLib::QuopManager* catalogue);
    ~FirmwarePatchController() override;

    // Five parameters: device id (decimal), wanted version in thousandths, advanced log "0" or
    // "1", the toolkit and firmware pack version text (logged), a file path (may be empty).
    // std::invalid_argument "FirmwarePatchController::put is not called with 5 parameters" for
    // another count; the number conversions' errors reach the caller, as do the errors raised
    // while a run is built (the run is then not started).
    void put(std::string& body) override;

    // "cancel": stops the programming of the run under way, once the command it waits for has
    // ended (the run then ends with QVN_ERR_FW_RUN_CANCELLED); nothing without one. Once the run
    // has started erasing or writing the device the cancel is refused (logged, and kWritingEvent
    // told again) unless the device has stopped answering. Any other parameter does nothing.
    void post(std::string body) override;

    // Relays the tasks' progress to the FSM observer, and an OnRetry at each command the
    // programming sends again to a device that did not answer; the tasks' own completions are
    // not relayed. A run that can be stopped before it writes is told to the observer with
    // kCancellableEvent as it starts, and its first erase or write with kWritingEvent: a cancel
    // in between ends it with nothing written.
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
    void onGroupComplete() override;
    void onTaskFailed(const char* taskName, int code) override;

    // A run or a file transfer is under way.
    bool isBusy() const;

private:
    struct Request {
        std::uint64_t deviceId = 0;
        std::uint16_t wantedVersion = 0;
        bool advanced = false;
        std::string packVersion;
        std::string filePath;
    };

    void startProgramming(const Request& request, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    void startSerialRun(const Request& request, const std::string& programmingFile,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    void startIpRun(const Request& request, const std::string& programmingFile,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    // Hands the run's tasks to the task group and starts it; cancellable: every step before the
    // first erase or write can be stopped with nothing written.
    void startRun(std::vector<std::unique_ptr<CommonLib::ITaskCommand>> tasks,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, std::shared_ptr<CommonLib::ILogger> logger,
        bool cancellable);
    // The run's end points answer to any unit again.
    void releaseHold();
    unsigned adapterIndex();
    void startFileSend(const Request& request, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device);
    bool keepConfiguration(const QuorKitLib::NMEADeviceInfo& device) const;
    // The run is over: resumes discovery, logs the last line (the failure and its reason, with
    // the box that tells the user, when there is one), frees the controller for the next run
    // and only then sends the one OnComplete with code.
    void endRun(int code, const RunFailure_s* failure);
    void sendComplete(int code);
    // An event of the run without code, to the FSM observer.
    void tellObserver(const char* eventName);
    std::shared_ptr<CommonLib::ILogger> runLogger();
    std::shared_ptr<IController> ipDeviceMap();
    BLLayer::KVR& fileSender();

    QuorKitLib::QuopManager* m_catalogue; // the route handler's; outlives the controller
    std::unique_ptr<QuorKitLib::MemBlocks> m_savedConfiguration;
    BLLayer::DeviceDiscoveryTask::Flag m_discoveryEnabled;
    std::unique_ptr<BLLayer::KVR> m_fileSender;

    // The run under way: set by put before the group starts, cleared by the group's thread.
    std::atomic<bool> m_running { false };
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_runDevice;
    std::shared_ptr<CommonLib::ILogger> m_runLogger;
    // The IP discovery the run's end resumes, looked up as the run starts: the group's thread
    // must not take the route handler, for its hold could be the last, whose end would destroy
    // this controller under the run's own call.
    std::weak_ptr<IController> m_runIpDeviceMap;
    // The control of the run that put makes now (its tasks hold it too): its cancel, whether the
    // device took new firmware, and why a check refused the device it found.
    std::shared_ptr<BLLayer::ProgrammingControl> m_programming;
    // A serial run's hold on its chosen unit, from the group's start to the run's end; kept with
    // what it heard until the next run.
    std::unique_ptr<ExchangeHold> m_hold;
};
