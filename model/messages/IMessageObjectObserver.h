#pragma once
#include <memory>

class IMessageObject;

// Receives message objects one by one (onMessageObject, on any thread) and is driven
// periodically to take them in (update).
class IMessageObjectObserver {
public:
    virtual ~IMessageObjectObserver() = default;
    virtual void onMessageObject(std::shared_ptr<IMessageObject> message) = 0;
    virtual bool update() = 0;
};
