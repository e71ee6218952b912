#pragma once
#include "app/maintenance/firmware/BstProgramTask.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

#include <condition_variable>
#include <functional>
#include <mutex>

namespace BLLayer {

// Waits, after a device was programmed, for its new main application to announce itself with
// its start-up status (0xA0F0): 0 once it did (then 500 ms more, for the application to settle),
// QVN_ERR_CMD_TIMEOUT when nothing came within 5 s, QVN_ERR_CMD_TRANSPORT_CLOSED as soon as the
// device's port is closed (gone) meanwhile, or the code of a failed observer registration. A
// status that arrives once the task listens counts, even before the wait begins; a second one
// within the run changes nothing.
class BstWaitMainAppStartupTask : public BstProgramTask, public QCCompLib::IUnsolicitedObserver {
public:
    static constexpr int kWaitMs = 5000;
    static constexpr int kSettleMs = 500;
    // How often the wait looks whether the device's port is still open.
    static constexpr int kLookMs = 100;

    BstWaitMainAppStartupTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
        std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        bool advanced);

    int execute() override;
    const char* name() override { return "BstWaitMainAppStartupTask"; }

    // Asked once the wait timed out: a code that tells more than QVN_ERR_CMD_TIMEOUT of the device
    // (a look at what it runs now), or 0 to keep the time-out.
    void setMissedRestartLook(std::function<int()> look) { m_missedRestartLook = std::move(look); }

    // IUnsolicitedObserver, on the runtime's worker.
    void onError(int) override { }
    void onStartupStatus(const StartupStatusReport* report) override;

private:
    // 0 once the start-up status came, else why none will.
    int waitForStartup();

    std::mutex m_mutex;
    std::condition_variable m_started;
    bool m_heard = false;
    std::function<int()> m_missedRestartLook;
};

} // namespace BLLayer
