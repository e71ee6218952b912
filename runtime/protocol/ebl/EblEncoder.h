#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QCCompLib {

// Where an EblEncoder puts its bytes: a buffer that its owner may exchange for an empty one
// when it fills. Bytes that find no room are the owner's to count.
class IEblOutput {
public:
    struct Buffer {
        std::vector<std::uint8_t> bytes;
        std::size_t length = 0;
    };

    // True when count more bytes fit in the current buffer; the owner may swap buffers first.
    virtual bool reserve(std::size_t count) = 0;
    // The buffer being filled; valid until the next reserve.
    virtual Buffer& current() = 0;
    // count bytes of the log found no room.
    virtual void lose(std::uint64_t count) = 0;

protected:
    ~IEblOutput() = default;
};

// Turns one direction of a link's traffic into .ebl bytes: the data with the escape byte
// doubled, and a time element (the system tick) before each NMEA 0183 sentence that starts a
// line, before the byte after a BDTP frame's end and after every 500 bytes, each only when the
// tick has moved on. Bytes in, bytes out: the file and the thread that takes them to disk are
// the output's business.
class EblEncoder {
public:
    static constexpr std::uint32_t kTimeByteLimit = 500;
    // The most an element can take escaped: ESC 0x01, type, 8 payload bytes, ESC 0x0A, each data
    // byte possibly doubled.
    static constexpr std::size_t kMaxElementBytes = 2 + 2 * (1 + 8) + 2;

    // Starts a log: a time element and the version element, then the first data byte gets a
    // time element of its own.
    void start(IEblOutput& out);
    void putData(IEblOutput& out, const std::uint8_t* data, std::size_t length);
    // The bytes as one block element pair, escaped, with no time elements inside.
    void putBlock(IEblOutput& out, const std::uint8_t* data, std::size_t length);

    std::uint32_t timeElementCount() const { return m_timeElements; }

private:
    static void putRaw(IEblOutput::Buffer& buffer, std::uint8_t byte) { buffer.bytes[buffer.length++] = byte; }
    static void putEscaped(IEblOutput::Buffer& buffer, std::uint8_t byte);
    void writeElement(IEblOutput& out, std::uint8_t type, const std::uint8_t* payload, std::size_t length);
    void writeElement32(IEblOutput& out, std::uint8_t type, std::uint32_t value);
    void timeStep(IEblOutput& out);

    std::uint64_t m_lastTime = 0;
    bool m_timePending = false;
    std::uint32_t m_bytesSinceTime = 0;
    std::uint32_t m_byteLimit = kTimeByteLimit;
    bool m_dleSeen = false;
    std::uint8_t m_previous = 0;
    // Read from other threads while the log is written.
    std::atomic<std::uint32_t> m_timeElements { 0 };
};

} // namespace QCCompLib
