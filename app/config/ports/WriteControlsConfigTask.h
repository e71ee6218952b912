#pragma once
#include "app/config/ports/PortSettingsTask.h"

#include <chrono>
#include <string>
#include <vector>

namespace QuorKitLib {

class IDeviceRecords;
class IEventScheduler;

// What a write of the port settings left on the device, as its answers acknowledged them: the
// settings it took ("P-code setting", "baud rate") and those chosen that it did not (unanswered,
// or not sent after an earlier failure), in the order they are written.
struct PortSettingsWritten_s {
    std::vector<std::string> taken;
    std::vector<std::string> notTaken;
    // What the device holds of its port settings: "KTR-1 (SID 1234567) took the new P-code
    // setting, not the new baud rate: it holds its former baud rate."; "... holds its former port
    // settings." where it took none.
    std::string heldText(const std::string& device) const;
};

// Writes the selected P-code enable and then the selected baud rate into a gateway's port 1;
// a P-code selector with no enable chosen writes none (the gateway keeps its own). A P-code
// setting written is kept on the device's record (records), where a later read of a gateway
// that reports its session state finds it; before the session state is written, the setting the
// gateway reports is kept there in its place (it may have restarted since it gave the last).
// After a baud-rate change of the gateway on the serial port, the observer hears of it once the
// gateway had 3 s to switch: through the scheduler, so that the caller does not wait, or after
// a wait on the caller's thread when there is none.
class WriteControlsConfigTask : public PortSettingsTask {
public:
    static constexpr std::chrono::seconds kBaudRateSettle { 3 };
    // The converter gateway takes its new rate only from its next start.
    static constexpr std::uint16_t kConverterModel = 59;

    WriteControlsConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CommonLib::IFSMEventObserver* observer,
        std::shared_ptr<CommonLib::ILogger> programLogger, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<NMEADeviceInfo> device, std::vector<IUiClient*> clients, IEventScheduler* scheduler = nullptr,
        std::shared_ptr<IDeviceRecords> records = nullptr);

    // 0; QVN_ERR_CFG_NOT_SUPPORTED for a family without these settings; QVN_ERR_CFG_PCODE_RANGE
    // (nothing sent) for a P-code enable that is not 0, 1 or 2; otherwise the code of the first
    // write that failed (a failed P-code write skips the baud rate).
    int execute() override;
    const char* name() override { return "WriteControlsConfigTask"; }
    // What this write left on the device.
    const PortSettingsWritten_s& written() const { return m_written; }

private:
    int writePCode(int enable, IUiClient* client);
    int sendPCode(int enable);
    // The setting the gateway reports now, where it reports one, goes to the record.
    void learnStoredPCode();
    int writeBaudRate(int baudRate, IUiClient* client);
    void announceBaudRate(int baudRate);

    IEventScheduler* m_scheduler;
    PortSettingsWritten_s m_written;
};

} // namespace QuorKitLib
