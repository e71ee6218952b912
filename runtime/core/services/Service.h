#pragma once
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/services/IService_s.h"
#include "runtime/core/services/ServiceSignal.h"

#include <atomic>
#include <mutex>

namespace QCCompLib {

class IActiveObject_s;
class IRuntime;

// Common base of the runtime's services: registered with the runtime's event queue for as long
// as it lives, a started flag, and four signals to which each service connects its handlers.
// Start and stop handlers run on the caller's thread while the service mutex is held, so they
// must not call start, stop or isStarted of the same service; event handlers run on the
// queue's worker.
class Service : public IActiveObjectObserver_s, public virtual IService_s {
public:
    // The event queue must be running: the service registers with it here.
    Service(IRuntime* runtime, IActiveObject_s* activeObject);
    ~Service() override;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Fires the event signal.
    void onEvent(ActiveObjectEvent* event) override;
    IRuntime* getRuntime() const { return m_runtime; }
    // Fires the error signal.
    virtual void onError(int code);

    int start() override;
    int stop() override;
    bool isStarted() override;

    ServiceSignal<int> errorSignal;
    ServiceSignal<ActiveObjectEvent*> eventSignal;
    ServiceSignal<> startSignal;
    ServiceSignal<> stopSignal;

protected:
    IActiveObject_s* activeObject() const { return m_activeObject; }
    // Takes the service off the event queue; returns once no further event reaches it. A
    // derived service calls it first thing in its destructor, so that the worker never calls
    // into a half-destroyed object. Safe to call more than once.
    void leaveEventQueue();

private:
    std::mutex m_mutex; // guards m_started and the firing of the start and stop signals
    bool m_started = false;
    IRuntime* m_runtime; // not owned
    IActiveObject_s* m_activeObject; // not owned
    std::atomic<bool> m_registered { false };
};

} // namespace QCCompLib
