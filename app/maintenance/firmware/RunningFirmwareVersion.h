#pragma once
#include "runtime/protocol/codec/IdentityPayloads.h"

namespace QCCompLib {
class IEndPoint;
}

namespace BLLayer {

// Asks the device for its product information (into record, filled with 0xFF bytes first) and
// gives the firmware version its software version text carries, in thousandths (0 when the text
// names none). The read's code: 0, or why the device gave no answer.
int readRunningFirmwareVersion(QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, int& version);

} // namespace BLLayer
