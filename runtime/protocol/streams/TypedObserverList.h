#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/observers/ObserverList.h"

namespace QCCompLib {

// The observers that the program registers through a stream's traffic interface (not owned),
// called by the walk policy of CommonLib::ObserverList: under no lock of the stream, so that an
// observer may add or remove observers of any kind, send or call anything else of the runtime
// from inside its call, and once remove has returned the observer is not called again. Each
// message reaches the observers before the next one does, since a link's messages are delivered
// on one thread, the runtime's event-queue worker.
template <typename Observer> class TypedObserverList {
public:
    // QVN_ERR_OBSERVER_REGISTERED when already listed.
    int add(Observer* observer) { return m_items.add(observer); }

    int clear()
    {
        m_items.clear();
        return 0;
    }

    int remove(Observer* observer)
    {
        m_items.remove(observer);
        return 0;
    }

    template <typename F> void forEach(F&& f) { m_items.forEach(std::forward<F>(f)); }

private:
    CommonLib::ObserverList<Observer> m_items;
};

} // namespace QCCompLib
