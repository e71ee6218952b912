#include "runtime/protocol/timeouts/CommandTimeout.h"

namespace QCCompLib {

void CommandTimeout::setBaudRate(std::uint32_t baud)
{
    m_baudRate = baud;
    if (baud == 0) {
        m_baudFactor = 1;
        return;
    }
    const double x = 57600.0 / baud;
    if (x < 1.0)
        m_baudFactor = 1;
    else if (x < 2.0)
        m_baudFactor = 2;
    else
        m_baudFactor = static_cast<std::uint32_t>(x);
}

void RemoteCommandTimeout::setLoad(std::uint32_t busLoad)
{
    m_busLoad = busLoad;
    const double y = busLoad / 20.0 + 1.0;
    // A nearly saturated bus loses frames, so the wait jumps rather than growing step by step.
    m_remoteFactor = y > 5.0 ? 8 : static_cast<std::uint32_t>(y);
}

} // namespace QCCompLib
