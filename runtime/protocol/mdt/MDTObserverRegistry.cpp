#include "runtime/protocol/mdt/MDTObserverRegistry.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/mdt/MDTMessage.h"

#include <algorithm>
#include <memory>

namespace QCCompLib {

MDTObserverRegistry::~MDTObserverRegistry()
{
    std::lock_guard lock(m_mutex);
    m_observers.clear();
}

int MDTObserverRegistry::add(IMDTObserver* observer)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return QVN_ERR_OBSERVER_REGISTERED;
    m_observers.push_back(observer);
    return 0;
}

int MDTObserverRegistry::remove(IMDTObserver* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase(m_observers, observer);
    return 0;
}

int MDTObserverRegistry::clear()
{
    std::lock_guard lock(m_mutex);
    m_observers.clear();
    return 0;
}

std::vector<IMDTObserver*> MDTObserverRegistry::observers()
{
    std::lock_guard lock(m_mutex);
    return m_observers;
}

void MDTObserverRegistry::notifyError(int code)
{
    std::lock_guard lock(m_mutex);
    for (auto* o : m_observers)
        o->onTransferError(code);
}

void MDTObserverRegistry::notifyTransferRequested()
{
    std::lock_guard lock(m_mutex);
    for (auto* o : m_observers)
        o->onTransferRequested();
}

void MDTObserverRegistry::startTransfer(const MdtStartResult& start)
{
    std::lock_guard lock(m_mutex);
    const int code = m_container.startTransfer(start);
    // A refused transfer would otherwise vanish without a word to whoever asked for it.
    if (code != 0)
        for (auto* o : m_observers)
            o->onTransferError(code);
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
    m_container.takeTransfer(end.transferId, &taken);
    if (taken == nullptr)
        return;
    const std::unique_ptr<MDT_Deserialiser> transfer(taken);
    for (auto* o : m_observers) {
        if (transfer->endResult != 0)
            o->onTransferError(transfer->endResult);
        else
            o->onTransferData(new MDTMessage(*transfer, end.channelId));
    }
}

} // namespace QCCompLib
