#pragma once

namespace QCCompLib {

// Told when an end point other than the local one goes away.
class IEndPointLifetimeObserver {
public:
    virtual void onEndPointDestroyed() = 0;

protected:
    ~IEndPointLifetimeObserver() = default;
};

} // namespace QCCompLib
