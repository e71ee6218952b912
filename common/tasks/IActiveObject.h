#pragma once

namespace CommonLib {

class ITaskCommand;

// An object that runs commands on a thread of its own.
class IActiveObject {
public:
    virtual ~IActiveObject() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // True when the command was taken. A refused command stays the caller's.
    virtual bool post(ITaskCommand*) { return false; }
};

} // namespace CommonLib
