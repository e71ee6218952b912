#pragma once

namespace PlatformLib {

// Claims an open terminal for this open file description alone, so that a second open of the
// same device, in this process or another, is refused while it is held: an advisory lock that
// every opener of a serial port here takes, plus the terminal's exclusive mode, which also
// stops openers that take no lock (root is not held back by it). A device another process has
// open already is not claimed either, lock or none: the two would share what the device sends,
// each reading what the other misses. 0, or the errno of the refusal (EWOULDBLOCK when another
// open holds the lock, EBUSY when another process has the device open). The claim ends when
// the descriptor closes.
int claimExclusiveAccess(int fd);
// Leaves the terminal's exclusive mode before the descriptor closes, so that the mode cannot
// outlive this open where the terminal stays in being (a pty pair whose far end is open).
void releaseExclusiveAccess(int fd);

} // namespace PlatformLib
