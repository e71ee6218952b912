#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace CommonLib {

class ITaskCommand;

// What a task queue tells about itself; any thread may ask.
class ITaskInfo {
public:
    virtual bool isBusy() const = 0;
    virtual std::size_t pendingCount() const = 0;
    virtual std::uint64_t pushedCount() const = 0;
    virtual std::uint64_t poppedCount() const = 0;
    virtual std::uint64_t elapsedTicks() const = 0;
    // The name of the last command started (kept after it has ended). A copy, because the
    // worker replaces it while others read.
    virtual std::string currentName() const = 0;
    virtual bool isQueued(const ITaskCommand* command) const = 0;

protected:
    ~ITaskInfo() = default;
};

} // namespace CommonLib
