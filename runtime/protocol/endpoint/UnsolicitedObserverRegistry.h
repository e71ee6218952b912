#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/protocol/endpoint/IUnsolicitedObserver.h"

#include <mutex>

namespace QCCompLib {

class IUnsolicitedSource;

// The IUnsolicitedObserver objects of one end point, in registration order, not owned. Each
// notification fills the record's caller area with the end point's protocol mode and device
// address and calls every observer; one observer's exception does not keep the next from being
// called.
class UnsolicitedObserverRegistry {
public:
    explicit UnsolicitedObserverRegistry(IUnsolicitedSource* owner)
        : m_owner(owner)
    {
    }
    UnsolicitedObserverRegistry(const UnsolicitedObserverRegistry&) = delete;
    UnsolicitedObserverRegistry& operator=(const UnsolicitedObserverRegistry&) = delete;

    // 0; QVN_ERR_OBSERVER_REGISTERED when already listed, QVN_ERR_NO_OBJECT for none.
    int add(IUnsolicitedObserver* observer);
    // 0, or QVN_ERR_OBSERVER_NOT_REGISTERED when it was not listed.
    int remove(IUnsolicitedObserver* observer);

    bool acceptsSender(int carriedSender);

    void notifyError(int code);
    void notifyStartupStatus(StartupStatusReport* report);
    void notifyErrorReport(ErrorReport* report);
    void notifySystemStatus(SystemStatusReport* report);
    void notifyAnlgSample(PortBaudRateResult* report);
    void notifyNegativeAck(NegativeAckReport* report);
    void notifyDebugValue(DebugValueReport* report);
    void notifyBootConfirmSoftwareReset(BemResult* report);
    void notifyBootEraseFlashV2Status(EraseReport* report);

    // The end point's last-unsolicited and last-activity ticks become now.
    void touch();

private:
    template <typename F> void forEach(F&& f);
    template <typename Record, typename Op> void notify(Record* record, Op op);

    std::mutex m_mutex; // held over every notification: one report at a time
    IUnsolicitedSource* m_owner;
    CommonLib::ObserverList<IUnsolicitedObserver> m_observers;
};

} // namespace QCCompLib
