#pragma once
#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/ports/IDeviceObserver_s.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace QCCompLib {

// Base of every byte source of a runtime (serial port, TCP port, recorded-log replay). Each
// kind overrides the operations it supports; the rest answer -3. The observer list is guarded
// by one lock that the ports also hold while they call their observers, so an observer that
// has been removed is not called afterwards.
class IDevice_s {
public:
    IDevice_s() = default;
    virtual ~IDevice_s() = default;
    IDevice_s(const IDevice_s&) = delete;
    IDevice_s& operator=(const IDevice_s&) = delete;

    virtual int open(const char* /*portName*/, unsigned /*baud*/, unsigned /*attempt*/)
    {
        return QVN_ERR_PORT_NOT_SUPPORTED;
    }
    virtual int openServer(const char* /*address*/, std::uint16_t /*port*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual int openClient(const char* /*address*/, std::uint16_t /*port*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual std::string infoText(std::uint8_t /*index*/) { return {}; }
    virtual int close() { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual bool isOpen() { return false; }
    // A port on a real link (serial line or TCP) rather than a replayed recording.
    virtual bool isLive() { return false; }
    virtual int getBaudRate() { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual int write(const void* /*data*/, std::size_t /*length*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual int getReceiveLoad(char* /*percent*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }

    // 0, or -2997 when the same observer is already listed.
    int addObserver(std::shared_ptr<IDeviceObserver_s> observer);
    // Removes every entry equal to it; 0.
    int removeObserver(const std::shared_ptr<IDeviceObserver_s>& observer);

protected:
    // Calls f on every observer in registration order, under the observer lock. The lock is
    // re-entrant and the walk goes over a copy, so an observer may add or remove observers of
    // this port from inside the call.
    template <typename F> void forEachObserver(F&& f)
    {
        std::lock_guard lock(m_observersMutex);
        const auto observers = m_observers;
        for (const auto& observer : observers)
            f(*observer);
    }

private:
    std::list<std::shared_ptr<IDeviceObserver_s>> m_observers;
    std::recursive_mutex m_observersMutex;
};

} // namespace QCCompLib
