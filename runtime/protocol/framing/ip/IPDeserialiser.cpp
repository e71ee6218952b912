#include "runtime/protocol/framing/ip/IPDeserialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/ip/BstMessageLength.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace CommonLib {

namespace {

constexpr std::uint8_t kMagic[4] = { 'Q', 'V', 'N', '1' };
constexpr std::size_t kExtensionWordOffset = 6;
constexpr std::size_t kExtensionHeaderSize = 4;

std::uint16_t littleEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Where the next frame may start at or after from: the next magic, or the tail that could be
// the beginning of one.
std::size_t nextMagic(const std::uint8_t* bytes, std::size_t count, std::size_t from)
{
    for (std::size_t i = from; i < count; ++i) {
        const std::size_t n = std::min<std::size_t>(sizeof kMagic, count - i);
        if (std::memcmp(bytes + i, kMagic, n) == 0)
            return i;
    }
    return count;
}

} // namespace

IPDeserialiser::IPDeserialiser()
{
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
}

int IPDeserialiser::addObserver(IDeserialiserObserver* observer)
{
    std::lock_guard lock(m_mutex);
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
    return 0;
}

void IPDeserialiser::removeObserver(IDeserialiserObserver* observer)
{
    std::lock_guard lock(m_mutex);
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

template <typename F> void IPDeserialiser::forEachObserver(F&& f)
{
    std::lock_guard lock(m_mutex);
    const auto observers = m_observers;
    for (IDeserialiserObserver* observer : observers)
        f(*observer);
}

void IPDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    m_pending.feed(data, length, [this](const std::uint8_t* bytes, std::size_t count) { return parse(bytes, count); });
}

std::size_t IPDeserialiser::parse(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t frame = 0;
    while (frame < count) {
        const std::size_t available = count - frame;
        if (std::memcmp(bytes + frame, kMagic, std::min(sizeof kMagic, available)) != 0) {
            frame = nextMagic(bytes, count, frame + 1);
            continue;
        }
        if (available < kIpFrameHeaderSize)
            return frame;

        // Extension blocks, as long as the word asks for one.
        std::uint16_t word = littleEndian16(bytes + frame + kExtensionWordOffset);
        std::size_t position = frame + kIpFrameHeaderSize;
        bool skipFrame = false;
        while (word >= 2) {
            if (word % 2 != 0) {
                skipFrame = true;
                break;
            }
            if (count - position < kExtensionHeaderSize)
                return frame;
            const std::uint16_t next = littleEndian16(bytes + position);
            const std::uint16_t blockLength = littleEndian16(bytes + position + 2);
            if (blockLength < kExtensionHeaderSize) {
                notifyError(QVN_ERR_FRAME_EXTENSION);
                skipFrame = true;
                break;
            }
            if (count - position < blockLength)
                return frame;
            position += blockLength;
            word = next;
        }
        if (skipFrame) {
            frame = nextMagic(bytes, count, frame + 1);
            continue;
        }

        const std::size_t messageLength = bstMessageLength(bytes + position, count - position);
        if (messageLength == kBstLengthInvalid) {
            notifyError(QVN_ERR_FRAMING);
            frame = nextMagic(bytes, count, frame + 1);
            continue;
        }
        if (messageLength == 0 || count - position < messageLength)
            return frame;
        if (messageLength > kMessageCapacity)
            notifyError(QVN_ERR_FRAME_TOO_LONG);
        else
            deliver(bytes + position, messageLength);
        frame = position + messageLength;
    }
    return count;
}

void IPDeserialiser::deliver(const std::uint8_t* message, std::size_t length)
{
    std::memcpy(m_messageBytes.data(), message, length);
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
    m_message.length = length;
    forEachObserver([this](IDeserialiserObserver& o) { o.onMessage(&m_message, 0, false); });
}

void IPDeserialiser::notifyError(int code)
{
    forEachObserver([code](IDeserialiserObserver& o) { o.onDeserialiseError(code); });
}

void IPLegacyDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    m_pending.feed(data, length, [this](const std::uint8_t* bytes, std::size_t count) { return parse(bytes, count); });
}

std::size_t IPLegacyDeserialiser::parse(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t start = 0;
    while (start < count) {
        const std::size_t messageLength = bstMessageLength(bytes + start, count - start);
        if (messageLength == kBstLengthInvalid) {
            // Nothing marks where the next message starts: step over the id and the length
            // field that cannot be right and read on from there.
            notifyError(QVN_ERR_FRAMING);
            start += 3;
            continue;
        }
        if (messageLength == 0 || count - start < messageLength)
            return start;
        ByteZoz view {};
        byteZozInitView(&view, bytes + start, messageLength);
        notifyMessage(&view, 0, false);
        start += messageLength;
    }
    return count;
}

} // namespace CommonLib
