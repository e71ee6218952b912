#pragma once
#include "runtime/core/ActiveObjectEvent.h"

#include <future>
#include <optional>

namespace QCCompLib {

class IActiveObjectObserver_s;

class RegisterObserverEvent : public ActiveObjectEvent {
public:
    explicit RegisterObserverEvent(IActiveObjectObserver_s* added)
        : ActiveObjectEvent(AO_EVENT_REGISTER_OBSERVER)
        , observer(added)
    {
    }
    IActiveObjectObserver_s* observer;
};

class UnregisterObserverEvent : public ActiveObjectEvent {
public:
    explicit UnregisterObserverEvent(IActiveObjectObserver_s* removed)
        : ActiveObjectEvent(AO_EVENT_UNREGISTER_OBSERVER)
        , observer(removed)
    {
    }
    // Whoever waits for the removal learns of it when the event is deleted, which happens
    // after the worker has applied it, also when the queue is drained at stop.
    ~UnregisterObserverEvent() override
    {
        if (done)
            done->set_value();
    }
    std::future<void> completion()
    {
        done.emplace();
        return done->get_future();
    }
    IActiveObjectObserver_s* observer;

private:
    std::optional<std::promise<void>> done;
};

} // namespace QCCompLib
