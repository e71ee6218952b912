/*
 * Writes serialised frames to the port and reports a missing port as an error code instead of
 * dereferencing it.
 */
#include "runtime/protocol/streams/SerialiserObserver.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/ports/IDevice_s.h"

namespace QCCompLib {

int SerialiserObserver::onSerialised(const std::uint8_t* data, std::size_t length)
{
    if (!m_port)
        return QVN_ERR_NO_OBJECT;
    return m_port->write(data, length);
}

} // namespace QCCompLib
