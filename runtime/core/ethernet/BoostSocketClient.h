#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/core/ethernet/ISocketObserver.h"

#include <cstddef>
#include <string>
#include <vector>

namespace DeviceLib {

// The observer list of a socket client. Observers are not owned.
class BoostSocketClient {
public:
    BoostSocketClient() = default;
    virtual ~BoostSocketClient() = default;
    BoostSocketClient(const BoostSocketClient&) = delete;
    BoostSocketClient& operator=(const BoostSocketClient&) = delete;

    // 0, or QVN_ERR_OBSERVER_REGISTERED when the observer is already listed.
    virtual int addObserver(ISocketObserver* observer);
    // Removes every equal entry; 0.
    virtual int removeObserver(ISocketObserver* observer);
    // Every observer's onData; once removeObserver has returned, the observer is not called
    // again.
    virtual void notifyData(const std::string& remote, const void* data, std::size_t length);

protected:
    // Every observer's onDisconnect, with no lock held: an observer may close or destroy the
    // client from inside the call, so nothing of the client is touched after the calls.
    void notifyDisconnect();

private:
    CommonLib::ObserverList<ISocketObserver> m_observers;
};

} // namespace DeviceLib
