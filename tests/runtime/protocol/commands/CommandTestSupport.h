#pragma once
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/support/FakeLink.h"

#include <cstdint>
#include <memory>

namespace command_test {

using namespace fake_device;

// Short enough to keep silent-device cases quick; long enough for a loaded machine to deliver
// an answer that is on its way.
constexpr std::uint32_t kTimeoutMs = 400;

// A serial link whose message front end the commands use, with the fake device behind it.
struct CommandLink : FakeLink {
    CommandLink() { stream.addObserver(&front); }
    ~CommandLink()
    {
        device.waitIdle();
        stream.removeObserver(&front);
    }
    // The front end as the commands hold it; the link owns it and outlives them.
    std::shared_ptr<QCCompLib::MsgFrontend> frontend() { return { std::shared_ptr<void>(), &front }; }

    QCCompLib::MsgFrontend front { &stream };
};

} // namespace command_test
