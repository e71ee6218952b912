#pragma once

namespace QCCompLib {

class ActiveObjectEvent;
class IActiveObjectObserver_s;

// A runtime's event queue with its worker thread. The owner deletes the concrete object, never
// through this interface.
class IActiveObject_s {
public:
    // false while the worker is not running (nothing is queued).
    virtual bool registerObserver(IActiveObjectObserver_s* observer) = 0;
    // 0 in every case. From any thread but the worker it returns only once the observer will
    // receive no further event, so the caller may destroy it straight after.
    virtual int unregisterObserver(IActiveObjectObserver_s* observer) = 0;
    virtual void start() = 0;
    // Must not be relied on to join when called from the worker thread itself.
    virtual void stop() = 0;
    virtual bool isOtherThread() const = 0;
    // Running, and the caller is not the worker.
    virtual bool isRunning() const = 0;
    // Takes ownership of the event in every case: a refused event (queue stopped or full) is
    // deleted and false is returned.
    virtual bool post(ActiveObjectEvent* event, const char* label) = 0;

protected:
    ~IActiveObject_s() = default;
};

} // namespace QCCompLib
