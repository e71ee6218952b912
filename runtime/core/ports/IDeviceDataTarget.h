#pragma once
#include <functional>

namespace QCCompLib {

class IActiveObject_s;
class IConnectionObserver;

// What a port's data observer needs of the connection it serves: the runtime's event queue,
// which carries received bytes to the worker thread, and the connection's observers, which
// hear about port errors. The connection implements it and outlives its data observers.
class IDeviceDataTarget {
public:
    virtual IActiveObject_s* eventQueue() = 0;
    // Calls tell on each of the connection's observers in registration order, under no lock of
    // the connection: one removed meanwhile is not called, and a removal waits for a call of it
    // under way on another thread (the walk policy of CommonLib::ObserverList).
    virtual void forEachConnectionObserver(const std::function<void(IConnectionObserver&)>& tell) = 0;

protected:
    ~IDeviceDataTarget() = default;
};

} // namespace QCCompLib
