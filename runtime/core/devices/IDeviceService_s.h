#pragma once
#include "runtime/core/services/IService_s.h"

namespace QCCompLib {

class IDeviceServiceObserver_s;

// The serial-port arrival and removal service of a runtime; started and stopped through
// IService_s.
class IDeviceService_s : public virtual IService_s {
public:
    // 0, or QVN_ERR_OBSERVER_REGISTERED when the observer is already listed.
    virtual int addObserver(IDeviceServiceObserver_s* observer) = 0;
    // Removes every occurrence; 0, also when it was not listed.
    virtual int removeObserver(IDeviceServiceObserver_s* observer) = 0;
};

} // namespace QCCompLib
