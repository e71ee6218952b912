#pragma once
#include <cstddef>

namespace QuorKitLib {

class IUiClient;

// Something that follows a UI client: refreshed every time the client's text is set. A selector
// that depends on another one (the baud rate on the base configuration, the instance range on
// the parameter) is attached to it as a reflector.
class IUiReflect {
public:
    virtual ~IUiReflect() = default;
    // The attached client's text was set; index is this reflector's place in its list.
    virtual void refresh(std::size_t index) = 0;
    virtual void attach(IUiClient* client) = 0;
    virtual void detach() = 0;
};

} // namespace QuorKitLib
