#pragma once
#include "runtime/protocol/framing/ISerialiserObserver.h"

#include <memory>

namespace QCCompLib {

class IDevice_s;

// Writes each frame of a link's serialiser to the link's port.
class SerialiserObserver : public CommonLib::ISerialiserObserver {
public:
    explicit SerialiserObserver(std::shared_ptr<IDevice_s> port)
        : m_port(std::move(port))
    {
    }

    // The port's write result; QVN_ERR_NO_OBJECT without a port.
    int onSerialised(const std::uint8_t* data, std::size_t length) override;
    void onSerialiseError(int) override { }

private:
    std::shared_ptr<IDevice_s> m_port;
};

} // namespace QCCompLib
