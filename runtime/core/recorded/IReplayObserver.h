#pragma once
#include "runtime/core/recorded/ReplayStatus.h"

namespace QCCompLib {

// Told where a replay stands: once when a log is opened, then after every replayed element, on
// the replay thread. The record is a snapshot that is valid during the call only. An observer
// may seek, change the speed, stop or start the replay from inside the call, but must not open
// another log there (the port that calls it would be released on its own thread).
class IReplayObserver {
public:
    virtual void onReplayStatus(const ReplayStatus* status) = 0;

protected:
    ~IReplayObserver() = default;
};

} // namespace QCCompLib
