/*
 * Turns NMEA 2000 messages delivered by a link's stream into records for the registered observers,
 * and turns send calls into BST requests for the medium bound at construction. Decoding and
 * encoding failures both reach the observers through onError. What the medium answers is simply
 * returned to the caller of send.
 */
#include "runtime/protocol/frontends/N2kFrontend.h"

#include "model/messages/BstN2KDecode.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <array>

namespace QCCompLib {

N2kFrontend::~N2kFrontend()
{
    // Detaching comes first, because the release deletes the binder this callable was taken from.
    m_detach(this);
    m_release();
}

void N2kFrontend::onN2kMessage(ByteZoz* message)
{
    N2KMsg_s record {};
    const int code = bst_decodeN2KMessage(message, &record);
    m_observers.forEach([&](INMEA2kObserver_s& o) {
        if (code != 0)
            o.onError(code);
        else
            o.onN2kMessage(record);
    });
}

int N2kFrontend::addObserver(INMEA2kObserver_s* observer)
{
    m_observers.add(observer);
    return 0;
}

int N2kFrontend::clearObservers()
{
    m_observers.clear();
    return 0;
}

std::vector<INMEA2kObserver_s*> N2kFrontend::observers()
{
    return m_observers.snapshot();
}

int N2kFrontend::removeObserver(INMEA2kObserver_s* observer)
{
    m_observers.remove(observer);
    return 0;
}

int N2kFrontend::send(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    std::array<std::uint8_t, 1024> storage;
    ByteZoz request {};
    byteZozInitExternal(&request, storage.data(), storage.size());
    ByteZoz payload {};
    // Null data is sent as an empty payload, whatever length says.
    byteZozInitView(&payload, data, data != nullptr ? length : 0);
    // Values too large are masked, not refused: priority 9 goes out as 1, and the PGN keeps its
    // low 18 bits.
    const int code = bst_encodeN2kSend(&payload, &request, priority & 0x07, pgn & 0x3FFFF, destination, 0);
    if (code != 0) {
        m_observers.forEach([code](INMEA2kObserver_s& o) { o.onError(code); });
        return code;
    }
    return m_send(&request);
}

} // namespace QCCompLib
