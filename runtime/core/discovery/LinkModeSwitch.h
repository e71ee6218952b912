#pragma once

namespace QCCompLib {

class IRuntime;

// Switches the runtime's own link to a protocol mode (0 BST, 1 NMEA 0183) through the runtime,
// once no command of the local end point is waiting for its answer. The program's NMEA 2000 and
// MDT observers of the old link move to the new one, which would otherwise drop them without
// telling anybody; an observer added or removed through the runtime's traffic interfaces
// meanwhile is added or removed before the move or after it. The result is the runtime's.
int switchLocalLinkMode(IRuntime* runtime, int mode);

} // namespace QCCompLib
