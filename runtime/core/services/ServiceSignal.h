#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace QCCompLib {

// A multicast callback list: handlers run in the order they were connected, on the thread that
// fires. Firing walks a copy, so a handler may connect further handlers without deadlock.
template <typename... Args> class ServiceSignal {
public:
    using Handler = std::function<void(Args...)>;

    void connect(Handler handler)
    {
        std::lock_guard lock(m_mutex);
        m_handlers.push_back(std::move(handler));
    }

    void disconnectAll()
    {
        std::lock_guard lock(m_mutex);
        m_handlers.clear();
    }

    void operator()(Args... args) const
    {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(m_mutex);
            handlers = m_handlers;
        }
        for (const Handler& handler : handlers)
            handler(args...);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Handler> m_handlers;
};

} // namespace QCCompLib
