#pragma once

namespace CommonLib {

// One unit of queued work. execute runs on the worker thread of the object it was handed to.
class ITaskCommand {
public:
    virtual ~ITaskCommand() = default;
    // 0 on success, otherwise a failure code.
    virtual int execute() = 0;
    virtual const char* name() = 0;
};

} // namespace CommonLib
