#pragma once
#include "runtime/protocol/mdt/MDTObserverRegistry.h"
#include "runtime/protocol/streams/IStreamObserver_s.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct BemHeader;

namespace QCCompLib {

class Stream;
class IMDTObserver;

// The message front end of a link: hands each received BEM response to the observers
// registered under its message id (BST id x 256 + BEM id), assembles mass data transfers, and
// writes requests to the link's stream.
//
// Registrations change the map at once, so a command that registers before it sends cannot
// miss its answer. A dispatch calls the observers under no lock of the front end, each only
// while it is still registered, and an unregistration waits for a call of that observer under
// way on another thread: once it returns the observer is never called again. So an observer may
// register, unregister or call anything else of the runtime from inside its call (an
// unregistration of itself returns at once).
class MsgFrontend : public StreamObserver {
public:
    // The stream is not owned; the link mode registers the front end with it.
    explicit MsgFrontend(Stream* stream);
    ~MsgFrontend() override;
    MsgFrontend(const MsgFrontend&) = delete;
    MsgFrontend& operator=(const MsgFrontend&) = delete;

    void onC0Message(ByteZoz* message) override;
    void onBemResponse(ByteZoz* message) override;

    // An observer may be registered more than once for an id and is then called once per
    // registration; one unregistration removes them all. Always true.
    bool registerObserver(int messageId, IStreamObserver_s* observer);
    bool unregisterObserver(int messageId, IStreamObserver_s* observer);

    // Shown the header of every BEM message received, before anyone it goes to; withPayload: the
    // message carries more than its header. Called on the dispatching thread, as an observer is:
    // once a new watch is set, the one it replaced is not called again. An empty watch shows
    // nothing.
    using HeaderWatch = std::function<void(const BemHeader& header, bool withPayload)>;
    void setHeaderWatch(HeaderWatch watch);

    // The stream's result.
    int send(const ByteZoz* message);

    void setTransportClosed(bool closed) { m_transportClosed.store(closed); }
    bool isTransportClosed() const { return m_transportClosed.load(); }

    int addMDTObserver(IMDTObserver* observer) { return m_mdt.add(observer); }
    int removeMDTObserver(IMDTObserver* observer) { return m_mdt.remove(observer); }
    int clearMDTObservers() { return m_mdt.clear(); }
    std::vector<IMDTObserver*> mdtObservers() { return m_mdt.observers(); }

    // Observers registered under the id (for tests and diagnostics).
    std::size_t observerCount(int messageId);

    // Held by the commands that share one answer id (the echo and JSON-RPC tunnels) for the
    // whole of their run, so that one of them is never handed the other's answer.
    std::mutex& sharedAnswerLock() { return m_sharedAnswerMutex; }

private:
    // A call under way: of an observer under its id, or of the header watch (kWatchId).
    struct Call {
        int messageId;
        const void* observer;
        std::thread::id thread;
    };
    static constexpr int kWatchId = -1;

    // Records the call when the observer is still registered under the id; false otherwise.
    bool beginCall(int messageId, IStreamObserver_s* observer);
    // The current watch, recorded as called; empty when there is none.
    HeaderWatch beginWatchCall();
    void endCall(int messageId, const void* observer);
    // Waits until no other thread is inside a call of the observer under the id.
    void waitForCallsLocked(std::unique_lock<std::mutex>& lock, int messageId, const void* observer);
    void showHeader(const BemHeader& header, bool withPayload);

    void onRequestTransfer(const ByteZoz* message);
    void onStartOfTransfer(const ByteZoz* message);
    void onEndOfTransfer(const ByteZoz* message);

    std::mutex m_mutex; // the registrations, the watch and the calls under way
    std::condition_variable m_callEnded;
    std::vector<Call> m_calls;
    Stream* m_stream;
    std::atomic<bool> m_transportClosed { false };
    MDTObserverRegistry m_mdt;
    std::map<int, std::vector<IStreamObserver_s*>> m_observers;
    HeaderWatch m_headerWatch;
    std::mutex m_sharedAnswerMutex;
};

} // namespace QCCompLib
