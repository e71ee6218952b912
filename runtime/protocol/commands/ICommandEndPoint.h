#pragma once

namespace QCCompLib {

// What a running command tells the end point it was started from.
class ICommandEndPoint {
public:
    // A command got its answer: the device is there.
    virtual void markReplyReceived() = 0;

protected:
    ~ICommandEndPoint() = default;
};

} // namespace QCCompLib
