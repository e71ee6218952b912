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
    std::lock_guard lock(m_mutex);
    if (!m_started) {
        // A handler that throws leaves the service stopped; the caller sees the exception.
        startSignal();
        m_started = true;
    }
    return 0;
}

int Service::stop()
{
    std::lock_guard lock(m_mutex);
    if (m_started) {
        stopSignal();
        m_started = false;
    }
    return 0;
}

bool Service::isStarted()
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

} // namespace QCCompLib
