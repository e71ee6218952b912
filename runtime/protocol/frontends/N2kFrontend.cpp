#include "runtime/protocol/frontends/N2kFrontend.h"

#include "model/messages/BstN2KDecode.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <algorithm>
#include <array>

namespace QCCompLib {

N2kFrontend::~N2kFrontend()
{
    m_detach(this);
    m_release();
}

void N2kFrontend::onN2kMessage(ByteZoz* message)
{
    std::lock_guard lock(m_mutex);
    N2KMsg_s record {};
    const int code = bst_decodeN2KMessage(message, &record);
    for (auto* o : m_observers) {
        if (code != 0)
            o->onError(code);
        else
            o->onN2kMessage(record);
    }
}

int N2kFrontend::addObserver(INMEA2kObserver_s* observer)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
    return 0;
}

int N2kFrontend::clearObservers()
{
    std::lock_guard lock(m_mutex);
    m_observers.clear();
    return 0;
}

std::vector<INMEA2kObserver_s*> N2kFrontend::observers()
{
    std::lock_guard lock(m_mutex);
    return { m_observers.begin(), m_observers.end() };
}

int N2kFrontend::removeObserver(INMEA2kObserver_s* observer)
{
    std::lock_guard lock(m_mutex);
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
    byteZozInitView(&payload, data, data != nullptr ? length : 0);
    const int code = bst_encodeN2kSend(&payload, &request, priority & 0x07, pgn & 0x3FFFF, destination, 0);
    if (code != 0) {
        std::lock_guard lock(m_mutex);
        for (auto* o : m_observers)
            o->onError(code);
        return code;
    }
    return m_send(&request);
}

} // namespace QCCompLib
