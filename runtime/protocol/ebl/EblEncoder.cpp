#include "runtime/protocol/ebl/EblEncoder.h"

#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/ebl/EblFormat.h"

namespace QCCompLib {

namespace {

constexpr std::uint8_t kDle = 0x10;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kLf = 0x0A;

} // namespace

void EblEncoder::start(IEblOutput& out)
{
    m_timeElements = 0;
    timeStep(out);
    writeElement32(out, EBL_ELEMENT_VERSION, kEblVersion);
    // Forgetting the time makes the first data of the log get a time element of its own.
    m_lastTime = 0;
    m_dleSeen = false;
    m_previous = 0;
    m_timePending = true;
    m_bytesSinceTime = 0;
    m_byteLimit = kTimeByteLimit;
}

void EblEncoder::putBlock(IEblOutput& out, const std::uint8_t* data, std::size_t length)
{
    timeStep(out);
    writeElement32(out, EBL_ELEMENT_BLOCK_BEGIN, kEblVersion);
    for (std::size_t i = 0; i < length; ++i) {
        if (out.reserve(2))
            putEscaped(out.current(), data[i]);
        else
            out.lose(1);
    }
    writeElement32(out, EBL_ELEMENT_BLOCK_END, kEblVersion);
}

void EblEncoder::putData(IEblOutput& out, const std::uint8_t* data, std::size_t length)
{
    // The placement state lives in locals through the loop: the buffer writes could alias the
    // members and would make the compiler reload them for every byte.
    std::uint8_t previous = m_previous;
    bool dleSeen = m_dleSeen;
    bool timePending = m_timePending;
    std::uint32_t sinceTime = m_bytesSinceTime;
    const std::uint32_t limit = m_byteLimit;
    // Room for one data byte escaped, with a time element before it.
    constexpr std::size_t kPerByte = 2 + kMaxElementBytes;

    std::size_t i = 0;
    while (i < length) {
        if (!out.reserve(kPerByte)) {
            out.lose(length - i);
            // The gap gets a time element once bytes find room again.
            timePending = true;
            break;
        }
        IEblOutput::Buffer& buffer = out.current();
        std::uint8_t* bytes = buffer.bytes.data();
        std::size_t at = buffer.length;
        const std::size_t stop = buffer.bytes.size() - kPerByte;
        for (; i < length && at <= stop; ++i) {
            const std::uint8_t byte = data[i];
            if ((byte == '$' || byte == '!') && previous == kLf)
                timePending = true;
            if (timePending) {
                timePending = false;
                buffer.length = at;
                m_bytesSinceTime = sinceTime;
                timeStep(out);
                at = buffer.length;
                sinceTime = m_bytesSinceTime;
            } else if (++sinceTime > limit && limit != 0) {
                timePending = true;
            }
            if (dleSeen) {
                dleSeen = false;
                if (byte == kEtx)
                    timePending = true;
            } else if (byte == kDle) {
                dleSeen = true;
            }
            previous = byte;
            bytes[at++] = byte;
            if (byte == kEblEscape)
                bytes[at++] = byte;
        }
        buffer.length = at;
    }
    m_previous = previous;
    m_dleSeen = dleSeen;
    m_timePending = timePending;
    m_bytesSinceTime = sinceTime;
}

void EblEncoder::putEscaped(IEblOutput::Buffer& buffer, std::uint8_t byte)
{
    putRaw(buffer, byte);
    if (byte == kEblEscape)
        putRaw(buffer, byte);
}

void EblEncoder::writeElement(IEblOutput& out, std::uint8_t type, const std::uint8_t* payload, std::size_t length)
{
    // An element goes in whole or not at all: half of one would garble the log from there on.
    if (!out.reserve(kMaxElementBytes)) {
        out.lose(4 + 1 + length);
        return;
    }
    IEblOutput::Buffer& buffer = out.current();
    putRaw(buffer, kEblEscape);
    putRaw(buffer, kEblElementStart);
    putEscaped(buffer, type);
    for (std::size_t i = 0; i < length; ++i)
        putEscaped(buffer, payload[i]);
    putRaw(buffer, kEblEscape);
    putRaw(buffer, kEblElementEnd);
}

void EblEncoder::writeElement32(IEblOutput& out, std::uint8_t type, std::uint32_t value)
{
    const std::uint8_t payload[4] = { static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24) };
    writeElement(out, type, payload, sizeof payload);
}

void EblEncoder::timeStep(IEblOutput& out)
{
    const std::uint64_t value = std::uint64_t { getSystemTicks() } * kEblTimeUnitsPerMs;
    if (value == m_lastTime)
        return;
    std::uint8_t payload[8];
    for (int i = 0; i < 8; ++i)
        payload[i] = static_cast<std::uint8_t>(value >> (8 * i));
    writeElement(out, EBL_ELEMENT_TIME, payload, sizeof payload);
    m_lastTime = value;
    ++m_timeElements;
    m_bytesSinceTime = 0;
}

} // namespace QCCompLib
