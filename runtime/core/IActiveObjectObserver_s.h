#pragma once

namespace QCCompLib {

class ActiveObjectEvent;

// Offered every event of a runtime's queue, on the queue's worker thread, one at a time.
// Implementations act on the kinds they know and ignore the rest; an exception thrown here is
// caught and dropped by the queue.
class IActiveObjectObserver_s {
public:
    virtual void onEvent(ActiveObjectEvent* event) = 0;
    virtual ~IActiveObjectObserver_s() = default;
};

} // namespace QCCompLib
