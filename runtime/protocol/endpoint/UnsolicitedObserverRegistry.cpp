/*
 * Delivers one end point's decoded reports and decoding errors to its observers. Each typed
 * notification only selects the observer method; notify() then takes the mutex, writes the owner's
 * mode and address into the record's head and walks the list. The sender check and the activity
 * mark go straight to the owner without that mutex.
 */
#include "runtime/protocol/endpoint/UnsolicitedObserverRegistry.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/endpoint/IUnsolicitedSource.h"

namespace QCCompLib {

namespace {

// Chosen over the template for a bare BemResult, which is its own head, so notify() can treat both
// record shapes alike.
BemResult* headPointerOf(BemResult* record)
{
    return record;
}

template <typename Record> BemResult* headPointerOf(Record* record)
{
    return &record->head;
}

} // namespace

int UnsolicitedObserverRegistry::add(IUnsolicitedObserver* observer)
{
    return m_observers.add(observer);
}

int UnsolicitedObserverRegistry::remove(IUnsolicitedObserver* observer)
{
    // m_mutex is not taken here or in add(): it is held while observers run and is not recursive,
    // so an observer that removes itself from inside its call would lock up on it.
    return m_observers.remove(observer) ? 0 : static_cast<int>(QVN_ERR_OBSERVER_NOT_REGISTERED);
}

bool UnsolicitedObserverRegistry::acceptsSender(int carriedSender)
{
    return m_owner->isOwnDeviceSender(carriedSender);
}

template <typename F> void UnsolicitedObserverRegistry::forEach(F&& f)
{
    m_observers.forEach([&](IUnsolicitedObserver& observer) {
        // The try block sits inside the walk, around a single observer. Placed around the whole
        // walk, one exception would end it for the observers still to come.
        try {
            f(observer);
        } catch (...) {
            // One observer's failure is its own; the others still hear the report.
        }
    });
}

template <typename Record, typename Op> void UnsolicitedObserverRegistry::notify(Record* record, Op op)
{
    // Held until the last observer returns, so a slow observer delays the next report, and an
    // observer must not trigger another notification of this registry on the same thread.
    std::lock_guard lock(m_mutex);
    BemResult* head = headPointerOf(record);
    // Filled once before the walk, so all observers of a report see the same mode and address even
    // if the protocol changes meanwhile.
    head->callerArea[0] = m_owner->getProtocolMode();
    head->callerArea[1] = m_owner->getDeviceAddress();
    head->callerArea[2] = 0;
    forEach([&](IUnsolicitedObserver& o) { (o.*op)(record); });
}

void UnsolicitedObserverRegistry::notifyError(int code)
{
    std::lock_guard lock(m_mutex);
    forEach([&](IUnsolicitedObserver& o) { o.onError(code); });
}

void UnsolicitedObserverRegistry::notifyStartupStatus(StartupStatusReport* report)
{
    notify(report, &IUnsolicitedObserver::onStartupStatus);
}

void UnsolicitedObserverRegistry::notifyErrorReport(ErrorReport* report)
{
    notify(report, &IUnsolicitedObserver::onErrorReport);
}

void UnsolicitedObserverRegistry::notifySystemStatus(SystemStatusReport* report)
{
    notify(report, &IUnsolicitedObserver::onSystemStatus);
}

void UnsolicitedObserverRegistry::notifyAnlgSample(PortBaudRateResult* report)
{
    notify(report, &IUnsolicitedObserver::onAnlgSample);
}

void UnsolicitedObserverRegistry::notifyNegativeAck(NegativeAckReport* report)
{
    notify(report, &IUnsolicitedObserver::onNegativeAck);
}

void UnsolicitedObserverRegistry::notifyDebugValue(DebugValueReport* report)
{
    notify(report, &IUnsolicitedObserver::onDebugValueTxtAB);
}

void UnsolicitedObserverRegistry::notifyBootConfirmSoftwareReset(BemResult* report)
{
    notify(report, &IUnsolicitedObserver::onBootConfirmSoftwareReset);
}

void UnsolicitedObserverRegistry::notifyBootEraseFlashV2Status(EraseReport* report)
{
    notify(report, &IUnsolicitedObserver::onBootEraseFlashV2Status);
}

void UnsolicitedObserverRegistry::touch()
{
    // The decoding side calls this after a report was delivered, so during the callbacks the owner
    // has not yet been marked for that report.
    m_owner->markUnsolicitedReceived();
}

} // namespace QCCompLib
