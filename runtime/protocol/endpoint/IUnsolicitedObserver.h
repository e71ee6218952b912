#pragma once
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/ReportPayloads.h"
#include "runtime/protocol/endpoint/DebugValueReport.h"

namespace QCCompLib {

// Hears the reports a device sends unasked. Records live on the caller's stack and are valid
// only during the call. Calls come on the runtime's worker, one report at a time, under no lock
// that the runtime's operations take: an implementation may look end points up, add or remove
// observers (itself too), send or switch reports on from inside a call. It must not run a
// command or switch the protocol of an end point of the same runtime from there: the worker that
// would carry the answer is the one calling. The library never deletes one.
class IUnsolicitedObserver {
public:
    // A report that could not be decoded, with the decoder's code.
    virtual void onError(int code) = 0;
    virtual void onStartupStatus(const StartupStatusReport* /*report*/) { }
    virtual void onErrorReport(const ErrorReport* /*report*/) { }
    virtual void onSystemStatus(const SystemStatusReport* /*report*/) { }
    virtual void onAnlgSample(const PortBaudRateResult* /*report*/) { }
    virtual void onNegativeAck(const NegativeAckReport* /*report*/) { }
    virtual void onDebugValueTxtAB(const DebugValueReport* /*report*/) { }
    virtual void onReserved(const BemResult* /*report*/) { }
    virtual void onBootConfirmSoftwareReset(const BemResult* /*report*/) { }
    virtual void onBootEraseFlashV2Status(const EraseReport* /*report*/) { }

protected:
    ~IUnsolicitedObserver() = default;
};

} // namespace QCCompLib
