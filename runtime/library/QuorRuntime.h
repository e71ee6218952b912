#pragma once
// The entry points of the communications runtime library (libquor_runtime.so). A program
// creates one runtime per medium, talks to it through its IRuntime face and destroys it with
// DestroyRuntime. The library is C++: build against it with the same compiler and standard
// library (the medium name crosses the boundary as std::string).
#include <cstdint>
#include <string>

namespace QCCompLib {
class IRuntime;
}

// The medium of a runtime, as CreateRuntime's connectionKind.
enum QuorConnectionKind_e : std::uint8_t {
    QUOR_CONNECTION_SERIAL = 0, // a serial port, named by its device (/dev/ttyUSB0)
    QUOR_CONNECTION_IP = 1, // IP gateways found on the network
    QUOR_CONNECTION_RECORDED = 2, // a recorded traffic file
};

// Receives the library's debug texts; code is negative for errors. Returns what the library
// passes back to the code that printed.
using QuorDebugCallback = int (*)(int code, const char* text);

extern "C" {

// A new runtime for the medium, or the exception of its construction. A connectionKind outside
// QuorConnectionKind_e gives a runtime without a connection. bstOnlyDiscovery not 0: discovery
// of a locally attached device never falls back to NMEA 0183 when the device does not answer in
// BST.
QCCompLib::IRuntime* CreateRuntime(std::string mediumName, std::uint8_t connectionKind, std::uint8_t bstOnlyDiscovery);

// Destroys a runtime made by CreateRuntime; null is allowed. The last runtime to go also removes
// the installed debug callback.
void DestroyRuntime(QCCompLib::IRuntime* runtime);

// Installs callback for the library's debug texts with a text buffer of bufferSize bytes
// (texts are cut to bufferSize - 1 characters). A null callback or a size of 10 or less only
// removes what was installed.
void QCC_Debug_InstallCallback(QuorDebugCallback callback, int bufferSize);

} // extern "C"
