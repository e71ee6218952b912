/*
 * Passes received text lines to the program's observers and turns CAN frames into RAW ASCII lines
 * for sending.
 */
#include "runtime/protocol/streams/AsciiStreams.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/ascii/CanFrameRecord.h"
#include "runtime/protocol/framing/ascii/RawAsciiLine.h"

#include <array>

namespace QCCompLib {

void N2kAsciiStream::onMessage(ByteZoz* message, std::uint8_t /*kind*/)
{
    m_observers.forEach([&](IBstObserver& o) { o.onBstMessage(message); });
}

int RawAsciiStream::sendFrame(std::shared_ptr<CanFrameRecord> frame)
{
    if (!frame)
        return QVN_ERR_NO_OBJECT;
    // The line is built in this stack buffer of 256 bytes, which is gone once sendFrame returns.
    std::array<std::uint8_t, kLineCapacity> storage;
    ByteZoz line {};
    byteZozInitExternal(&line, storage.data(), storage.size());
    const int rc = CommonLib::rawAsciiLineFromFrame(*frame, &line);
    // A frame that cannot be formatted is not written at all.
    if (rc != 0)
        return rc;
    return Stream::write(&line);
}

void RawAsciiStream::onMessage(ByteZoz* message, std::uint8_t /*kind*/)
{
    m_observers.forEach([&](IBstObserver& o) { o.onBstMessage(message); });
}

} // namespace QCCompLib
