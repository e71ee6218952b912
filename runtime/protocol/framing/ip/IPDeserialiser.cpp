#include "runtime/protocol/framing/ip/IPDeserialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/framing/ip/BstMessageLength.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"

#include <algorithm>
#include <cstring>

namespace CommonLib {

namespace {

constexpr std::uint8_t kMagic[4] = { 'Q', 'V', 'N', '1' };
constexpr std::size_t kExtensionWordOffset = 6;
constexpr std::size_t kExtensionHeaderSize = 4;

std::uint16_t ipLittleEndian16(const std::uint8_t* p)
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
    // One already listed stays listed once, as the other deserialisers answer.
    const int rc = m_observers.add(observer);
    return rc == QVN_ERR_OBSERVER_REGISTERED ? 0 : rc;
}

void IPDeserialiser::removeObserver(IDeserialiserObserver* observer)
{
    m_observers.remove(observer);
}

void IPDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    m_pending.feed(data, length, [this](const std::uint8_t* bytes, std::size_t count) { return parse(bytes, count); });
}

std::size_t IPDeserialiser::parse(const std::uint8_t* bytes, std::size_t count)
{
    std::size_t frame = 0;
    while (frame < count) {
        if (!m_inFrame) {
            const std::size_t magic = nextMagic(bytes, count, frame);
            if (magic != frame)
                skipGarbage();
            frame = magic;
            if (count - frame < kIpFrameHeaderSize)
                return frame;
            m_inFrame = true;
            m_offset = kIpFrameHeaderSize;
            m_word = ipLittleEndian16(bytes + frame + kExtensionWordOffset);
        }
        const int step = walkFrame(bytes + frame, count - frame);
        if (step == kWaitForMore)
            return frame;
        m_inFrame = false;
        if (step < 0) {
            // Look for the next frame from the byte after this one's magic: the claimed
            // lengths cannot be trusted to say where it ends.
            notifyError(step);
            m_skipping = true;
            ++frame;
            continue;
        }
        m_skipping = false;
        frame += static_cast<std::size_t>(step);
    }
    return count;
}

int IPDeserialiser::walkFrame(const std::uint8_t* bytes, std::size_t available)
{
    // Extension blocks, as long as the word asks for one. Where the walk got to is kept, so a
    // frame cut by segment boundaries is read once, not again from its start with each chunk.
    while (m_word >= 2) {
        if (m_word % 2 != 0)
            return QVN_ERR_FRAME_EXTENSION;
        if (available - m_offset < kExtensionHeaderSize)
            return kWaitForMore;
        const std::uint16_t next = ipLittleEndian16(bytes + m_offset);
        const std::uint16_t blockLength = ipLittleEndian16(bytes + m_offset + 2);
        if (blockLength < kExtensionHeaderSize)
            return QVN_ERR_FRAME_EXTENSION;
        if (m_offset - kIpFrameHeaderSize + blockLength > kMessageCapacity)
            return QVN_ERR_FRAME_TOO_LONG;
        if (available - m_offset < blockLength)
            return kWaitForMore;
        m_offset += blockLength;
        m_word = next;
    }

    const std::uint8_t* message = bytes + m_offset;
    const std::size_t rest = available - m_offset;
    // A frame with no message: the next frame's magic follows at once.
    if (rest > 0 && message[0] == kMagic[0]) {
        const std::size_t n = std::min(sizeof kMagic, rest);
        if (std::memcmp(message, kMagic, n) == 0) {
            if (n < sizeof kMagic)
                return kWaitForMore;
            deliver(message, 0);
            return static_cast<int>(m_offset);
        }
    }
    const std::size_t messageLength = bstMessageLength(message, rest);
    if (messageLength == kBstLengthInvalid)
        return QVN_ERR_FRAMING;
    if (messageLength == 0)
        return kWaitForMore;
    if (m_offset - kIpFrameHeaderSize + messageLength > kMessageCapacity)
        return QVN_ERR_FRAME_TOO_LONG;
    if (rest < messageLength)
        return kWaitForMore;
    deliver(message, messageLength);
    return static_cast<int>(m_offset + messageLength);
}

void IPDeserialiser::skipGarbage()
{
    // One report for each run of bytes between frames, however it was segmented.
    if (!m_skipping)
        notifyError(QVN_ERR_FRAMING);
    m_skipping = true;
}

void IPDeserialiser::deliver(const std::uint8_t* message, std::size_t length)
{
    std::memcpy(m_messageBytes.data(), message, length);
    byteZozInitExternal(&m_message, m_messageBytes.data(), m_messageBytes.size());
    m_message.length = length;
    m_observers.forEach([this](IDeserialiserObserver& o) { o.onMessage(&m_message, 0, false); });
}

void IPDeserialiser::notifyError(int code)
{
    m_observers.forEach([code](IDeserialiserObserver& o) { o.onDeserialiseError(code); });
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
