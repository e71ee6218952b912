#pragma once
#include <cstdint>

namespace DeviceLib {

class IQuorThreadObserver;

// A named worker thread whose body is an observer. Made by QuorThread::create.
class IQuorThread {
public:
    virtual ~IQuorThread() = default;
    virtual int start() = 0;
    virtual int stop() = 0;
    // Blocks the calling thread.
    virtual void sleep(std::uint32_t milliseconds) = 0;
    virtual int pause() = 0;
    virtual int resume() = 0;
    virtual int yield() = 0;
    virtual void setName(const char* name) = 0;
    virtual const char* name() const = 0;
    virtual bool isRunning() const = 0;
    // Asks the worker to end after its current step; neither wakes nor joins it.
    virtual void requestStop() = 0;
    virtual int setObserver(IQuorThreadObserver* observer) = 0;
    virtual int clearObserver() = 0;
};

} // namespace DeviceLib
