#include "runtime/core/ActiveObject.h"

#include "common/threads/ThreadFunctions.h"
#include "runtime/core/IActiveObjectObserver_s.h"
#include "runtime/core/ObserverListEvents.h"

#include <algorithm>
#include <utility>

namespace QCCompLib {

ActiveObject::ActiveObject(std::string name, std::size_t capacity)
    : name_(std::move(name))
    , wake_(name_)
    , capacity_(capacity)
    , linkShare_(std::max<std::size_t>(1, capacity / kLinkShareDivisor))
{
}

ActiveObject::~ActiveObject()
{
    stop();
    if (worker_.joinable())
        worker_.detach(); // only when destroyed on its own worker, which then ends by itself
}

bool ActiveObject::registerObserver(IActiveObjectObserver_s* observer)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_)
            return false;
        append(unlinked_, new RegisterObserverEvent(observer));
    }
    wake_.notify();
    return true;
}

int ActiveObject::unregisterObserver(IActiveObjectObserver_s* observer)
{
    if (onWorker()) {
        // Called from inside a dispatch: the list is ours, and the observer may be destroyed as
        // soon as we return, so it must leave the list now rather than after queued events.
        removeObserver(observer);
        return 0;
    }
    std::future<void> removed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!workerActive_) {
            removeObserver(observer);
            return 0;
        }
        auto* event = new UnregisterObserverEvent(observer);
        removed = event->completion();
        append(unlinked_, event);
    }
    wake_.notify();
    // The worker applies it in order, or at the latest when it drains the queue at stop.
    removed.wait();
    return 0;
}

void ActiveObject::start()
{
    stop();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = false;
        workerActive_ = true;
        // Running from here on: observers registered and events posted before the worker gets
        // going wait in the queue instead of being refused.
        running_ = true;
    }
    worker_ = std::thread(&ActiveObject::run, this);
}

void ActiveObject::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopRequested_ = true;
        running_ = false;
    }
    wake_.notify();
    if (onWorker())
        return; // a thread cannot join itself; the worker ends after the current step
    if (worker_.joinable())
        worker_.join();
}

bool ActiveObject::isOtherThread() const
{
    return !onWorker();
}

bool ActiveObject::isRunning() const
{
    return running_ && !onWorker();
}

bool ActiveObject::post(ActiveObjectEvent* event, const char* label)
{
    if (event == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        event->label = label ? label : "";
        if (running_ && enqueue(event))
            event = nullptr;
        else if (running_)
            ++dropped_;
    }
    if (event) {
        delete event;
        return false;
    }
    wake_.notify();
    return true;
}

void ActiveObject::run()
{
    workerId_ = std::this_thread::get_id();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A stop that came before this thread got going wins.
        running_ = !stopRequested_;
    }
    DeviceLib::setThreadName(std::this_thread::get_id(), name_);

    while (running_) {
        ActiveObjectEvent* event = nullptr;
        try {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                event = takeNext();
            }
            if (event == nullptr) {
                wake_.waitFor(kIdleWaitMs);
                continue;
            }
            dispatch(event);
        } catch (...) {
            // A failure outside the observers' own guards ends only this step.
        }
        delete event;
    }

    // Whatever is still queued is deleted unseen; observer list changes still take effect, in
    // their order, so that nobody who unregistered stays listed for a later start.
    std::vector<ActiveObjectEvent*> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left = takeAll();
        for (ActiveObjectEvent* event : left)
            applyListEvent(event);
        workerActive_ = false;
    }
    workerId_ = std::thread::id();
    for (ActiveObjectEvent* event : left)
        delete event;
}

bool ActiveObject::enqueue(ActiveObjectEvent* event)
{
    if (queued_ >= capacity_)
        return false;
    const std::string* link = event->linkName();
    if (link == nullptr) {
        append(unlinked_, event);
        return true;
    }
    const auto found = linkLanes_.find(*link);
    if (found != linkLanes_.end() && found->second.events.size() >= linkShare_)
        return false;
    append(found != linkLanes_.end() ? found->second : linkLanes_[*link], event);
    return true;
}

void ActiveObject::append(Lane& lane, ActiveObjectEvent* event)
{
    lane.events.push_back(event);
    ++queued_;
    if (lane.events.size() == 1)
        turns_.push_back(&lane);
}

ActiveObjectEvent* ActiveObject::takeNext()
{
    if (turns_.empty())
        return nullptr;
    Lane* lane = turns_.front();
    ActiveObjectEvent* event = lane->events.front();
    lane->events.pop_front();
    --queued_;
    lane->turnBytes += std::max<std::size_t>(1, event->byteCount());
    if (lane->events.empty()) {
        turns_.pop_front();
        lane->turnBytes = 0;
        // A link's lane lives only while it has events: the map does not keep every address
        // that ever sent a byte. The event, and so its link's name, outlives the erase.
        if (lane != &unlinked_)
            linkLanes_.erase(*event->linkName());
    } else if (lane->turnBytes >= kTurnBytes) {
        turns_.pop_front();
        lane->turnBytes = 0;
        turns_.push_back(lane);
    }
    return event;
}

std::vector<ActiveObjectEvent*> ActiveObject::takeAll()
{
    std::vector<ActiveObjectEvent*> all(unlinked_.events.begin(), unlinked_.events.end());
    for (const auto& [link, lane] : linkLanes_)
        all.insert(all.end(), lane.events.begin(), lane.events.end());
    unlinked_ = Lane {};
    linkLanes_.clear();
    turns_.clear();
    queued_ = 0;
    return all;
}

void ActiveObject::dispatch(ActiveObjectEvent* event)
{
    if (event->kind == AO_EVENT_REGISTER_OBSERVER || event->kind == AO_EVENT_UNREGISTER_OBSERVER) {
        applyListEvent(event);
        return;
    }
    // Observers may unregister themselves or others while being called, so walk a copy and
    // skip anyone who has left the list meanwhile.
    const std::vector<IActiveObjectObserver_s*> snapshot = observers_;
    for (IActiveObjectObserver_s* observer : snapshot) {
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            continue;
        try {
            observer->onEvent(event);
        } catch (...) {
            // One observer's failure must not keep the event from the others.
        }
    }
}

void ActiveObject::applyListEvent(const ActiveObjectEvent* event)
{
    if (event->kind == AO_EVENT_REGISTER_OBSERVER) {
        auto* observer = static_cast<const RegisterObserverEvent*>(event)->observer;
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            observers_.push_back(observer);
    } else if (event->kind == AO_EVENT_UNREGISTER_OBSERVER) {
        removeObserver(static_cast<const UnregisterObserverEvent*>(event)->observer);
    }
}

void ActiveObject::removeObserver(IActiveObjectObserver_s* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

} // namespace QCCompLib
