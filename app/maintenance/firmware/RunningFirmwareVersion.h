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
//
// A read the end point refused for the run's hold on the chosen unit (QVN_ERR_FW_WRONG_DEVICE)
// keeps what the other unit answered, when it answered (tookAnswer), version included, so that it
// can be told what it is.
int readRunningFirmwareVersion(
    QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, int& version, ProgrammingControl* control = nullptr);

// The record holds an answer (it was filled with 0xFF bytes before the read).
bool tookAnswer(const ProductInfoResult& record);

} // namespace BLLayer
