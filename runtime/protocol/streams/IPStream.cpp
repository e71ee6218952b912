/*
 * Handles extended NMEA 2000 messages itself, front ends first and BST observers after, and leaves
 * the other kinds to the serial BST handling.
 */
#include "runtime/protocol/streams/IPStream.h"

#include "runtime/protocol/streams/MessageKind.h"

namespace QCCompLib {

void IPStream::onMessage(ByteZoz* message, std::uint8_t kind)
{
    if (kind != MSG_KIND_N2K_EXTENDED) {
        BstStream::onMessage(message, kind);
        return;
    }
    forEachStreamObserver([&](IStreamObserver_s& o) { o.onN2kExtendedMessage(message); });
    m_bstObservers.forEach([&](IBstObserver& o) { o.onBstMessage(message); });
}

} // namespace QCCompLib
