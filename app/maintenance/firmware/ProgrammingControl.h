#pragma once
#include <functional>
#include <mutex>

namespace BLLayer {

// What the owner of a firmware run sees of the programming under way, and how it stops it: the
// programming tells each command it sends again after the device did not answer, and a stop asks
// the programming to end after the command it waits for. Shared by the run's owner and its
// programming task; callable from any thread.
class ProgrammingControl {
public:
    using Action = std::function<void()>;

    // Told on the programming's thread at each command sent again.
    void setRetryListener(Action listener);
    void retrying();

    // The programming under way: how it is stopped (none: no programming runs now).
    void attach(Action stop);
    void detach();

    // Asks the programming to stop; answers whether one was under way to be stopped. Once
    // asked, stopped() holds for the rest of the run.
    bool stop();
    bool stopped() const;

private:
    mutable std::mutex m_lock;
    Action m_retryListener;
    Action m_stop;
    bool m_stopped = false;
};

} // namespace BLLayer
