#pragma once

namespace QCCompLib {

// Told about a connection's port. The library never deletes one through this interface.
class IConnectionObserver {
public:
    virtual void onPortOpened() = 0;
    virtual void onPortClosed() = 0;
    // An error code that the port reported from its own thread.
    virtual void onPortError(int code) = 0;

protected:
    ~IConnectionObserver() = default;
};

} // namespace QCCompLib
