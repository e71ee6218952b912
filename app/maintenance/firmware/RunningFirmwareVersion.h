#pragma once
#include "runtime/protocol/codec/IdentityPayloads.h"

namespace QCCompLib {
class IEndPoint;
}

namespace BLLayer {

class ProgrammingControl;

// Asks the device for its product information (into record, filled with 0xFF bytes first) and
// gives the firmware version its software version text carries, in thousandths (0 when the text
// names none). The read's code: 0, or why the device gave no answer. With a control, each
// request the device left unanswered is told to it before it is sent again, and a stop the control
// was asked for ends the read after the request under way, with QVN_ERR_FW_RUN_CANCELLED.
int readRunningFirmwareVersion(
    QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, int& version, ProgrammingControl* control = nullptr);

} // namespace BLLayer
