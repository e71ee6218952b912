#pragma once
#include "model/messages/N2KMsgRecord.h"

namespace QCCompLib {

// Receives the NMEA 2000 traffic of a link. Registered by plain pointer and never deleted by the
// library.
class INMEA2kObserver_s {
public:
    // The record lives on the caller's stack; keep a copy if it is needed after the call.
    virtual void onN2kMessage(const N2KMsg_s& record) = 0;
    // A received message that could not be decoded, or an outgoing one that could not be built.
    virtual void onError(int code) = 0;

protected:
    ~INMEA2kObserver_s() = default;
};

} // namespace QCCompLib
