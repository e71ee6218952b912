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

// A runtime's event queue: posters on any thread, one worker thread that offers each event, in
// posting order, to every registered observer. The observer list belongs to the worker; changes
// to it travel through the queue so that they keep their order with the events around them.
class ActiveObject final : public IActiveObject_s {
public:
    // Events waiting at once before posts are refused; a burst of port data beyond that means
    // the worker is stuck, and piling up more would only exhaust memory.
    static constexpr std::size_t kDefaultCapacity = 10000;
    // The part of the queue that the events of one named link may hold at once: a link that
    // floods the queue loses its own bytes, not the answers of the other links.
    static constexpr std::size_t kLinkShareDivisor = 10;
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
    // Whether a link's event fits its share, and its count going up and down; the caller
    // holds mutex_.
    bool withinLinkShare(const ActiveObjectEvent* event) const;
    void countLinkEvent(const ActiveObjectEvent* event, bool queued);
    bool onWorker() const { return std::this_thread::get_id() == workerId_.load(); }

    std::string name_;
    std::thread worker_;
    std::atomic<std::thread::id> workerId_ {};
    std::atomic<bool> running_ { false };
    mutable std::mutex mutex_; // guards the queue and the flags below
    std::deque<ActiveObjectEvent*> queue_;
    bool stopRequested_ = false;
    bool workerActive_ = false; // a worker owns the observer list
    WakeSignal wake_;
    std::vector<IActiveObjectObserver_s*> observers_;
    std::size_t capacity_;
    std::size_t linkShare_;
    std::map<std::string, std::size_t> queuedPerLink_; // guarded by mutex_
    std::atomic<std::size_t> dropped_ { 0 };
};

} // namespace QCCompLib
