#pragma once
#include "common/fsm/FSMEvent.h"

namespace QCCompLib {

// The events of the local device discovery; each post makes a new one.

class OnDeviceIdleEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnDeviceIdle"; }
};

class OnGetOperatingModeEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnGetOperatingMode"; }
};

class OnDeviceDiscoverSuccessEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnDeviceDiscoverSuccess"; }
};

class OnDeviceDiscoverFailedEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnDeviceDiscoverFailed"; }
};

// The wait before a pass, taken on the worker; no state has a transition for it.
class OnDevicePassDelayEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnDevicePassDelay"; }
};

// One round of waiting before the next pass after a failed one; no state has a transition for
// it, so it never moves the machine.
class OnDeviceRetryWaitEvent : public CommonLib::FSMEvent {
public:
    std::string name() const override { return "OnDeviceRetryWait"; }
};

} // namespace QCCompLib
