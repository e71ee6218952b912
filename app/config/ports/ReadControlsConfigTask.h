#pragma once
#include "app/config/ports/PortSettingsTask.h"

namespace QuorKitLib {

// Reads a gateway's serial port settings (port 1's baud rate and P-code enable) into the
// document's "Serial Baud Rate" and "QVN P-Codes" selectors, in the clients' order. A selector
// shows only what the gateway gives: a value it has no item for leaves it with none chosen, and
// the session state the setting the gateway gave on this connection before the program put it
// in that state (none where it gave none). A P-code setting the gateway reports goes to the
// device's record (records).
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
