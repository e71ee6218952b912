#pragma once
#include <memory>

namespace CommonLib {

class FSMEvent;

// Follows a running state machine. Called on the machine's thread; store what arrives and hand
// it on (post to a window), and never add or remove observers of the same machine from here.
class IFSMEventObserver {
public:
    virtual ~IFSMEventObserver() = default;
    virtual void onEvent(std::shared_ptr<FSMEvent> event) = 0;
};

} // namespace CommonLib
