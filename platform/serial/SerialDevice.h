#pragma once

namespace PlatformLib {

// Opens the serial device at path as the port's I/O takes it: for reading and writing, never
// waiting, never as the controlling terminal, closed on exec from the start (a program started
// meanwhile must not hold the port, nor its lock), claimed for this open alone
// (claimExclusiveAccess) and then in raw mode (bytes pass as they are: no echo, no line editing,
// no signals; parity errors ignored; receiver on, modem lines ignored). A device that cannot be
// claimed is left as it was, its line settings untouched. The descriptor, or -1 with errno set.
int openSerialDevice(const char* path);

} // namespace PlatformLib
