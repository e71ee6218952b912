#pragma once

namespace CommonLib {

// Learns how a task group's run ended. Called on the group's thread with the group's lock held.
class ITaskGroupObserver {
public:
    virtual ~ITaskGroupObserver() = default;
    virtual void onGroupComplete() = 0;
    virtual void onTaskFailed(const char* taskName, int code) = 0;
};

} // namespace CommonLib
