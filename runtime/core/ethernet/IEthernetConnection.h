#pragma once
#include <string>

namespace QCCompLib {

// What the desktop program may ask of an IP runtime's connection itself (its own port, apart
// from the per-device links). The library never deletes one through this interface.
class IEthernetConnection {
public:
    // Appends the pointer (also when already listed). Nothing in the runtime calls them.
    virtual void addObserver(void* observer) = 0;
    // Removes every equal pointer.
    virtual void removeObserver(void* observer) = 0;
    // The text of the connection's own port for the index; empty without a port.
    virtual std::string portInfoText(int index) = 0;
    // Makes a new port (protocol, mode) the connection's own and opens it: mode "server" as a
    // server (-3, no port kind supports it), any other as a client. The port's result.
    virtual int open(std::string address, int port, std::string protocol, int option, std::string mode) = 0;
    // Closes and releases the connection's own port: its close result, or 0 without one.
    virtual int close() = 0;

protected:
    ~IEthernetConnection() = default;
};

} // namespace QCCompLib
