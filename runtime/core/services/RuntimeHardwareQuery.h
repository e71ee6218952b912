#pragma once
#include "runtime/core/services/HardwareInfoQuery.h"

namespace QCCompLib {

class IRuntime;

// The scheduler's query as a runtime makes it: the end point of the device at the address
// (IRuntime::getRemoteEndPoint) runs its hardware-information command. The runtime outlives
// the query.
HardwareInfoQuery hardwareQueryThrough(IRuntime* runtime);

} // namespace QCCompLib
