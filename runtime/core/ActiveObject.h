#pragma once
#include "runtime/core/IActiveObject_s.h"
#include "runtime/core/WakeSignal.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QCCompLib {

// A runtime's event queue: posters on any thread, one worker thread that offers each event to
// every registered observer. The received bytes of each named link (an IP device) wait in a lane
// of their own, and the events of no link in one more; the worker serves the lanes that have
// events waiting in turns, each turn up to kTurnBytes of a lane's bytes, so a link that floods
// its lane holds up another link's answer by one turn at most, however short the worker is of
// time. Within a lane the events keep their posting order. The observer list belongs to the
// worker; changes to it travel through the lane of no link, so that they keep their order with
// the events of no link around them.
class ActiveObject final : public IActiveObject_s {
public:
    // Events waiting at once before posts are refused; a burst of port data beyond that means
    // the worker is stuck, and piling up more would only exhaust memory.
    static constexpr std::size_t kDefaultCapacity = 10000;
    // The part of the queue that the events of one named link may hold at once: a link that
    // floods the queue loses its own bytes, not the answers of the other links.
    static constexpr std::size_t kLinkShareDivisor = 10;
    // The bytes of one lane handled in a turn before the next lane with events waiting gets its
    // own; a turn takes at least one event, so it may end up to one event's bytes beyond this.
    // An event carrying no bytes counts as one.
    static constexpr std::size_t kTurnBytes = 4096;
    // An idle worker still wakes this often, so a lost wake-up can never stall it for long.
    static constexpr unsigned kIdleWaitMs = 500;

    explicit ActiveObject(std::string name, std::size_t capacity = kDefaultCapacity);
    ~ActiveObject();
    ActiveObject(const ActiveObject&) = delete;
    ActiveObject& operator=(const ActiveObject&) = delete;

    bool registerObserver(IActiveObjectObserver_s* observer) override;
    int unregisterObserver(IActiveObjectObserver_s* observer) override;
    void start() override;
    void stop() override;
    bool isOtherThread() const override;
    bool isRunning() const override;
    bool post(ActiveObjectEvent* event, const char* label) override;

    const std::string& name() const { return name_; }
    // Events refused because the queue or the poster's link share was full, since
    // construction.
    std::size_t droppedCount() const { return dropped_.load(); }

private:
    void run();
    void dispatch(ActiveObjectEvent* event);
    // Observer list changes; the caller is the worker or holds mutex_ while no worker lives.
    void applyListEvent(const ActiveObjectEvent* event);
    void removeObserver(IActiveObjectObserver_s* observer);
    // The events of one link, or of no link, waiting in posting order, and what the lane has
    // used of its current turn.
    struct Lane {
        std::deque<ActiveObjectEvent*> events;
        std::size_t turnBytes = 0;
    };
    // Queues an accepted event in its lane, or answers false when the queue or the link's share
    // is full; the caller holds mutex_.
    bool enqueue(ActiveObjectEvent* event);
    // Appends to the lane, which joins the turns when it was empty; the caller holds mutex_.
    void append(Lane& lane, ActiveObjectEvent* event);
    // The next event of the lane whose turn it is, null when none waits; the caller holds
    // mutex_.
    ActiveObjectEvent* takeNext();
    // Every waiting event, the lanes emptied; the caller holds mutex_.
    std::vector<ActiveObjectEvent*> takeAll();
    bool onWorker() const { return std::this_thread::get_id() == workerId_.load(); }

    std::string name_;
    std::thread worker_;
    std::atomic<std::thread::id> workerId_ {};
    std::atomic<bool> running_ { false };
    mutable std::mutex mutex_; // guards the queue and the flags below
    Lane unlinked_; // events of no link
    std::map<std::string, Lane> linkLanes_; // a lane exists while it has events waiting
    std::deque<Lane*> turns_; // lanes with events waiting, the one whose turn it is first
    std::size_t queued_ = 0;
    bool stopRequested_ = false;
    bool workerActive_ = false; // a worker owns the observer list
    WakeSignal wake_;
    std::vector<IActiveObjectObserver_s*> observers_;
    std::size_t capacity_;
    std::size_t linkShare_;
    std::atomic<std::size_t> dropped_ { 0 };
};

} // namespace QCCompLib
