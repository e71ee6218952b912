#pragma once
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/services/IService_s.h"
#include "runtime/core/services/ServiceSignal.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace QCCompLib {

class IActiveObject_s;
class IRuntime;

// Common base of the runtime's services: registered with the runtime's event queue for as long
// as it lives, a started flag, and four signals to which each service connects its handlers.
// Start and stop handlers run on the caller's thread, one change at a time, under no lock that
// isStarted, start or stop takes: a stop handler may wait for the queue's worker (a pass of the
// discovery waits for a delivery), whose observers may ask whether the service runs, or start or
// stop it. A start or stop asked while another thread's change is under way waits for that change
// and then makes its own, unless it is asked on the queue's worker or from a handler of the
// change itself: it is then left to the change under way, which carries out the last one asked
// before it returns, and returns at once. Event handlers run on the queue's worker.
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
    // Whether the last change made was a start; read without waiting for a change under way.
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
    int change(bool start);

    std::mutex m_mutex; // guards m_wanted, m_changing and m_changer; never held over a handler
    std::condition_variable m_changed;
    std::atomic<bool> m_started { false };
    bool m_wanted = false; // the last start (true) or stop asked
    bool m_changing = false; // a thread is running the start and stop handlers
    std::thread::id m_changer;
    IRuntime* m_runtime; // not owned
    IActiveObject_s* m_activeObject; // not owned
    std::atomic<bool> m_registered { false };
};

} // namespace QCCompLib
