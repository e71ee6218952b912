#pragma once
#include <memory>

class N2KMsg;
class N183Msg;

namespace StandardsLib {

// Receives the messages a translation produces, synchronously on the thread that drives it.
class IMessageObserver {
public:
    virtual ~IMessageObserver() = default;
    virtual void onN183Message(const std::shared_ptr<N183Msg>& message) = 0;
    virtual void onN2KMessage(const std::shared_ptr<N2KMsg>& message) = 0;
};

} // namespace StandardsLib
