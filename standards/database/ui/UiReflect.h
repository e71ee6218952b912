#pragma once
#include "standards/database/ui/IUiReflect.h"

namespace QuorKitLib {

// The base of every reflector: remembers the client it is attached to (not owned). A reflector
// that goes before its client leaves the client's list.
class UiReflect : public IUiReflect {
public:
    UiReflect() = default;
    UiReflect(const UiReflect&) = delete;
    UiReflect& operator=(const UiReflect&) = delete;
    ~UiReflect() override;
    void attach(IUiClient* client) override { attached_ = client; }
    void detach() override { attached_ = nullptr; }
    IUiClient* attachedClient() const { return attached_; }

private:
    IUiClient* attached_ = nullptr;
};

} // namespace QuorKitLib
