#pragma once
#include <vector>

namespace QCCompLib {

class IActiveObject_s;
class IConnectionObserver;

// What a port's data observer needs of the connection it serves: the runtime's event queue,
// which carries received bytes to the worker thread, and the connection's observers, which
// hear about port errors. The connection implements it and outlives its data observers.
class IDeviceDataTarget {
public:
    virtual IActiveObject_s* eventQueue() = 0;
    // A copy of the list, in registration order.
    virtual std::vector<IConnectionObserver*> connectionObservers() = 0;

protected:
    ~IDeviceDataTarget() = default;
};

} // namespace QCCompLib
