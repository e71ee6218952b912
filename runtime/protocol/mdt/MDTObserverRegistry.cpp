/*
 * Runs a front end's mass data transfers through one container and tells the MDT observers the
 * outcome. A start opens an entry, blocks fill it, and an end checks it and takes it out, after
 * which the observers get either the data or an error code. One mutex covers each of these steps
 * together with its notifications, so the container is entered by one thread at a time.
 */
#include "runtime/protocol/mdt/MDTObserverRegistry.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/mdt/MDTMessage.h"

#include <memory>

namespace QCCompLib {

MDTObserverRegistry::~MDTObserverRegistry()
{
    m_observers.clear();
}

int MDTObserverRegistry::add(IMDTObserver* observer)
{
    return m_observers.add(observer);
}

int MDTObserverRegistry::remove(IMDTObserver* observer)
{
    m_observers.remove(observer);
    return 0;
}

int MDTObserverRegistry::clear()
{
    m_observers.clear();
    return 0;
}

std::vector<IMDTObserver*> MDTObserverRegistry::observers()
{
    return m_observers.snapshot();
}

void MDTObserverRegistry::notifyError(int code)
{
    std::lock_guard lock(m_mutex);
    m_observers.forEach([code](IMDTObserver& o) { o.onTransferError(code); });
}

void MDTObserverRegistry::notifyTransferRequested()
{
    std::lock_guard lock(m_mutex);
    m_observers.forEach([](IMDTObserver& o) { o.onTransferRequested(); });
}

void MDTObserverRegistry::startTransfer(const MdtStartResult& start)
{
    std::lock_guard lock(m_mutex);
    const int code = m_container.startTransfer(start);
    // A refused transfer would otherwise vanish without a word to whoever asked for it.
    if (code != 0)
        m_observers.forEach([code](IMDTObserver& o) { o.onTransferError(code); });
}

void MDTObserverRegistry::addDataBlock(const MdtDataBlock& block)
{
    std::lock_guard lock(m_mutex);
    m_container.addDataBlock(block);
}

void MDTObserverRegistry::endTransfer(const MdtEndResult& end)
{
    std::lock_guard lock(m_mutex);
    m_container.endTransfer(end);
    MDT_Deserialiser* taken = nullptr;
    // Taken out whatever the check said, so the id is free for a new transfer. After a refused
    // start nothing is found here, and the observers have already been told of the refusal.
    m_container.takeTransfer(end.transferId, &taken);
    if (taken == nullptr)
        return;
    // Owned here until every observer has been called; each message copies what it needs from it.
    const std::unique_ptr<MDT_Deserialiser> transfer(taken);
    m_observers.forEach([&](IMDTObserver& o) {
        if (transfer->endResult != 0)
            o.onTransferError(transfer->endResult);
        else
            o.onTransferData(new MDTMessage(*transfer, end.channelId));
    });
}

} // namespace QCCompLib
