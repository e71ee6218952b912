#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/protocol/mdt/MDT_Container.h"

#include <mutex>
#include <vector>

namespace QCCompLib {

class IMDTObserver;

// The MDT observers of one message front end and the transfers they are waiting for. Observers
// are called with the registry's transfer lock held, one notification at a time; they may add
// or remove observers from inside a callback, but must not make the registry notify again.
class MDTObserverRegistry {
public:
    MDTObserverRegistry() = default;
    ~MDTObserverRegistry();
    MDTObserverRegistry(const MDTObserverRegistry&) = delete;
    MDTObserverRegistry& operator=(const MDTObserverRegistry&) = delete;

    // QVN_ERR_OBSERVER_REGISTERED when already registered.
    int add(IMDTObserver* observer);
    int remove(IMDTObserver* observer);
    int clear();
    // A copy of the list, in registration order.
    std::vector<IMDTObserver*> observers();

    void notifyError(int code);
    void notifyTransferRequested();
    void startTransfer(const MdtStartResult& start);
    void addDataBlock(const MdtDataBlock& block);
    // Hands a whole transfer to every observer, each its own copy; a transfer that ended
    // without all its bytes is reported as an error instead.
    void endTransfer(const MdtEndResult& end);

private:
    std::mutex m_mutex; // guards the transfers; held over every notification
    CommonLib::ObserverList<IMDTObserver> m_observers;
    MDT_Container m_container;
};

} // namespace QCCompLib
