#pragma once

namespace QCCompLib {

class IReplayObserver;

// The face of a runtime that replays a recorded .ebl log instead of talking to a device: the
// recorded bytes go through the same receive path as live traffic, paced by the log's time
// stamps divided by the speed factor. The library never deletes through this interface.
class IFileConnection {
public:
    // Loads the log; 0, or the loader's error (file errors are thrown as CommonLib::QuorErr).
    virtual int open(const char* path) = 0;
    // Replays from the current position. A stop and a start are a pause and a resume.
    virtual int start() = 0;
    virtual int stop() = 0;
    // A factor of 2 halves every pause; a factor that is not above 0 is ignored.
    virtual int setSpeed(double factor) = 0;
    // The element to replay next; an index at or past the end leaves nothing to replay.
    virtual int seek(unsigned index) = 0;
    // 0, or QVN_ERR_OBSERVER_REGISTERED when the observer is already listed.
    virtual int addObserver(IReplayObserver* observer) = 0;
    // Removes every occurrence; 0.
    virtual int removeObserver(IReplayObserver* observer) = 0;

protected:
    ~IFileConnection() = default;
};

} // namespace QCCompLib
