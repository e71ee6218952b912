#pragma once
#include "app/config/ports/PortSettingsTask.h"

namespace QuorKitLib {

// Reads a gateway's serial port settings (port 1's baud rate and P-code enable) into the
// document's "Serial Baud Rate" and "QVN P-Codes" selectors, in the clients' order.
class ReadControlsConfigTask : public PortSettingsTask {
public:
    using PortSettingsTask::PortSettingsTask;

    // 0; QVN_ERR_CFG_NOT_SUPPORTED for a device of a family without these settings; otherwise
    // the code of the first read that failed (the other is then not read).
    int execute() override;
    const char* name() override { return "ReadControlsConfigTask"; }

private:
    int readBaudRate(IUiClient& client);
    int readPCode(IUiClient& client);
};

} // namespace QuorKitLib
