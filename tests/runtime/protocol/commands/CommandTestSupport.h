#pragma once
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/support/FakeLink.h"

#include <cstdint>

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
    QCCompLib::MsgFrontend front { &stream };
};

} // namespace command_test
