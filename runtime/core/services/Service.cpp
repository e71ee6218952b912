#include "runtime/core/services/Service.h"

#include "runtime/core/IActiveObject_s.h"

namespace QCCompLib {

Service::Service(IRuntime* runtime, IActiveObject_s* activeObject)
    : m_runtime(runtime)
    , m_activeObject(activeObject)
{
    if (m_activeObject != nullptr)
        m_registered.store(m_activeObject->registerObserver(this));
}

Service::~Service()
{
    leaveEventQueue();
}

void Service::leaveEventQueue()
{
    if (m_registered.exchange(false) && m_activeObject != nullptr)
        m_activeObject->unregisterObserver(this);
}

void Service::onEvent(ActiveObjectEvent* event)
{
    eventSignal(event);
}

void Service::onError(int code)
{
    errorSignal(code);
}

int Service::start()
{
    return change(true);
}

int Service::stop()
{
    return change(false);
}

bool Service::isStarted()
{
    return m_started.load();
}

int Service::change(bool start)
{
    std::unique_lock lock(m_mutex);
    const bool onWorker = m_activeObject != nullptr && !m_activeObject->isOtherThread();
    if (m_changing && (onWorker || m_changer == std::this_thread::get_id())) {
        // The change under way may be waiting for this very call to end: it carries this out.
        m_wanted = start;
        return 0;
    }
    m_changed.wait(lock, [this] { return !m_changing; });
    m_wanted = start;
    m_changing = true;
    m_changer = std::this_thread::get_id();
    struct Done {
        Service& service;
        std::unique_lock<std::mutex>& lock;
        ~Done()
        {
            service.m_changing = false;
            service.m_changer = {};
            // Told under the lock: a change let in may end the service at once.
            service.m_changed.notify_all();
            lock.unlock();
        }
    } done { *this, lock };
    while (m_started.load() != m_wanted) {
        const bool starting = m_wanted;
        lock.unlock();
        // A handler that throws leaves the service as it was; the caller sees the exception.
        struct Relock {
            std::unique_lock<std::mutex>& lock;
            ~Relock() { lock.lock(); }
        } relock { lock };
        if (starting)
            startSignal();
        else
            stopSignal();
        m_started.store(starting);
    }
    return 0;
}

} // namespace QCCompLib
