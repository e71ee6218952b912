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

} // namespace QCCompLib
