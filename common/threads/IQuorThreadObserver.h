#pragma once

namespace DeviceLib {

// The body of a QuorThread. Every operation is called on the thread itself.
class IQuorThreadObserver {
public:
    virtual ~IQuorThreadObserver() = default;
    virtual void threadStart() = 0;
    virtual void threadEnd() = 0;
    // One step of the thread's work.
    virtual void threadRunLoop() = 0;
    // The loop is about to continue after a resume.
    virtual void threadRunLoopStart() = 0;
    // The loop is about to wait until it is resumed.
    virtual void threadRunLoopPause() = 0;
};

} // namespace DeviceLib
