#pragma once

namespace PlatformLib {

// Opens /dev/null on each of standard input, output and error that is closed, leaving those
// that are open as they are. A program started with them closed would otherwise hand their
// numbers to the next files and sockets it opens, and write its texts into them. Ends the
// process (status 127) when /dev/null cannot be opened. Makes only system calls, so that it may
// run before any initialiser of the program or of a library.
void openClosedStandardDescriptors();

} // namespace PlatformLib
