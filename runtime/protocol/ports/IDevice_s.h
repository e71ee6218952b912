#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/observers/ObserverList.h"
#include "runtime/protocol/ports/IDeviceObserver_s.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace QCCompLib {

// Base of every byte source of a runtime (serial port, TCP port, recorded-log replay). Each
// kind overrides the operations it supports; the rest answer -3. The observers follow the walk
// policy of CommonLib::ObserverList: once removeObserver has returned, the observer is not
// called again (a call in progress on a port's thread is waited for).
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
    // The system's error number that made the last open fail; 0 when none or not known.
    virtual int lastOpenError() { return 0; }
    virtual std::string infoText(std::uint8_t /*index*/) { return {}; }
    virtual int close() { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual bool isOpen() { return false; }
    // A port on a real link (serial line or TCP) rather than a replayed recording.
    virtual bool isLive() { return false; }
    virtual int getBaudRate() { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual int write(const void* /*data*/, std::size_t /*length*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }
    virtual int getReceiveLoad(char* /*percent*/) { return QVN_ERR_PORT_NOT_SUPPORTED; }

    // 0; QVN_ERR_OBSERVER_REGISTERED when the same observer is already listed, QVN_ERR_NO_OBJECT
    // for none.
    int addObserver(std::shared_ptr<IDeviceObserver_s> observer);
    // Removes every entry equal to it; 0.
    int removeObserver(const std::shared_ptr<IDeviceObserver_s>& observer);

protected:
    // Calls f on every observer in registration order. An observer may add or remove observers
    // of this port from inside the call.
    template <typename F> void forEachObserver(F&& f) { m_observers.forEach(std::forward<F>(f)); }

private:
    CommonLib::ObserverList<IDeviceObserver_s, std::shared_ptr<IDeviceObserver_s>> m_observers;
};

} // namespace QCCompLib
