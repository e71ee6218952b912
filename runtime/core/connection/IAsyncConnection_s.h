#pragma once

namespace QCCompLib {

class IConnectionObserver;

// What the desktop program sees of a runtime's connection: who hears about its port.
class IAsyncConnection_s {
public:
    virtual ~IAsyncConnection_s() = default;
    // 0, or QVN_ERR_OBSERVER_REGISTERED when the observer is already listed.
    virtual int addObserver(IConnectionObserver* observer) = 0;
    // Removes every occurrence; 0.
    virtual int removeObserver(IConnectionObserver* observer) = 0;
};

} // namespace QCCompLib
