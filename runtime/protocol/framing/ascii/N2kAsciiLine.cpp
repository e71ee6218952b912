/*
 * Converts between binary messages and N2K ASCII text lines. The writer picks the fields out of a
 * 0x95 or 0xD0 message and builds the line from them in one pass. The parser is a state machine
 * fed one character at a time: the time and header states collect a token that is decoded into
 * members when it ends, and the data state packs hex digits into bytes. At the end of the data
 * those members are assembled into a message on the queue. The result is in the 0xD0 form, so a
 * 0x95 message written out and read back changes form.
 */
#include "runtime/protocol/framing/ascii/N2kAsciiLine.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/codec/ByteZozOps.h"
#include "runtime/protocol/framing/ascii/LineTime.h"

#include <cctype>

namespace CommonLib {

namespace {

constexpr std::size_t kCanFrameHeader = 8;
constexpr std::size_t kExtendedHeader = 13;
constexpr std::size_t kTimeTokenMax = 10;
// Two source digits, two destination digits, one priority digit, a space and five PGN digits.
constexpr std::size_t kHeaderToken = 11;

std::uint16_t littleEndian16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool isHexDigit(char c)
{
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// PGN, priority and destination from the CAN identifier bytes 4-7 (0x95) or the same place
// of the extended form.
std::uint32_t pgnOf(const std::uint8_t* b)
{
    // From 240 up in b[6], b[5] is the low byte of the PGN; below that b[5] is a destination and
    // the low PGN byte is 0. With b[5] to b[7] of 0x01, 0xF8 and 0x09 the PGN is 0x1F801.
    return (b[7] & 3u) << 16 | static_cast<std::uint32_t>(b[6]) << 8 | (b[6] >= 240 ? b[5] : 0u);
}

std::uint8_t canDestination(const std::uint8_t* b)
{
    // A PGN with 240 or more in b[6] has no room for an address, so the global address 255 is
    // given.
    return b[6] >= 240 ? 255 : b[5];
}

struct LineFields {
    std::uint32_t time;
    std::uint8_t source;
    std::uint8_t destination;
    std::uint8_t priority;
    std::uint32_t pgn;
    const std::uint8_t* data;
    std::size_t dataLength;
};

std::unique_ptr<QuorZoz> writeLine(const LineFields& f, std::size_t capacity, bool lineEnd)
{
    auto line = std::make_unique<QuorZoz>(capacity);
    ByteZoz* b = line->record();
    // rc keeps the first error: once it is non-zero the remaining appends are skipped, and the
    // partial line is discarded at the end.
    int rc = byteZozPutByte(b, 'A');
    rc = rc != 0 ? rc : byteZozAppendTime(b, f.time, false);
    rc = rc != 0 ? rc : byteZozPutByte(b, ' ');
    rc = rc != 0 ? rc : byteZozAppendHexDigits(b, f.source, 2);
    rc = rc != 0 ? rc : byteZozAppendHexDigits(b, f.destination, 2);
    rc = rc != 0 ? rc : byteZozAppendHexDigits(b, f.priority, 1);
    rc = rc != 0 ? rc : byteZozPutByte(b, ' ');
    rc = rc != 0 ? rc : byteZozAppendHexDigits(b, f.pgn, 5);
    // Without data the separating space is left out too.
    if (f.dataLength > 0) {
        rc = rc != 0 ? rc : byteZozPutByte(b, ' ');
        rc = rc != 0 ? rc : byteZozAppendHex(b, f.data, f.dataLength);
    }
    if (lineEnd) {
        rc = rc != 0 ? rc : byteZozPutByte(b, '\r');
        rc = rc != 0 ? rc : byteZozPutByte(b, '\n');
    }
    if (rc != 0)
        line.reset();
    return line;
}

} // namespace

void StreamSerialiser_N2KAscii::serialise(std::unique_ptr<QuorZoz>& out, const ByteZoz* message)
{
    out.reset();
    if (message == nullptr || message->data == nullptr || message->length == 0)
        return;
    const std::uint8_t* b = message->data;
    const std::size_t length = message->length;
    const std::size_t lineEndBytes = m_lineEnd ? 2 : 0;

    if (b[0] == 0x95) {
        if (length < kCanFrameHeader)
            return;
        // The time is the message's stamp; bytes 2 and 3 of the frame are not used.
        const LineFields fields { message->stamp, b[4], canDestination(b), static_cast<std::uint8_t>((b[7] >> 2) & 7),
            pgnOf(b), b + kCanFrameHeader, length - kCanFrameHeader };
        // Around the data pairs stand 1 + 10 + 1 + 5 + 1 + 5 + 1 = 24 characters. As length
        // includes the 8 header bytes, 2 * length already counts 16 of them, which leaves 8 to
        // add.
        out = writeLine(fields, 2 * length + 8 + lineEndBytes, m_lineEnd);
        return;
    }
    if (b[0] == 0xD0) {
        if (length < kExtendedHeader)
            return;
        // The length field must describe bytes that are there: a field below 13 would wrap, one
        // beyond the message would read past it.
        const std::size_t total = littleEndian16(b + 1);
        if (total <= kExtendedHeader || total > length)
            return;
        const std::size_t n = total - kExtendedHeader;
        // When the low two bits of b[8] are 2 the destination is b[3] as it stands; otherwise it
        // is derived from the PGN bytes. Messages made by the parser below carry 3 there and so
        // take the second way.
        const std::uint8_t destination = (b[8] & 3) == 2 ? b[3] : canDestination(b);
        const LineFields fields { littleEndian32(b + 9), b[4], destination, static_cast<std::uint8_t>((b[7] >> 2) & 7),
            pgnOf(b), b + kExtendedHeader, n };
        out = writeLine(fields, 2 * n + 24 + lineEndBytes, m_lineEnd);
    }
}

void StreamDeserialiser_N2KAscii::enter(State state)
{
    // Every change of state also empties the token, so a new token never starts with characters of
    // the one before.
    m_state = state;
    m_token.clear();
}

int StreamDeserialiser_N2KAscii::reject()
{
    enter(Idle);
    return QVN_ERR_LINE_REJECTED;
}

int StreamDeserialiser_N2KAscii::putChar(char c)
{
    switch (m_state) {
    case Idle:
        if (c == 'A')
            enter(AfterA);
        return 0;
    case AfterA:
        if (c == ' ')
            return 0;
        // The first character that is not a space already belongs to the time, so it must be
        // handled by the next case as well.
        enter(Time);
        [[fallthrough]];
    case Time:
        if (c == ' ')
            return endTimeToken();
        if ((c == '.' || (c >= '0' && c <= '9')) && m_token.size() < kTimeTokenMax) {
            m_token.push_back(c);
            return 0;
        }
        return reject();
    case Header:
        if (c != ' ' && !isHexDigit(c))
            return reject();
        if (m_token.size() < kHeaderToken) {
            m_token.push_back(c);
            return 0;
        }
        // The character after the eleventh only ends the token and is not stored.
        endHeaderToken();
        return 0;
    case BeforeData:
        if (c == ' ')
            return 0;
        enter(Data);
        m_nibbles = 0;
        [[fallthrough]];
    case Data:
        return dataCharacter(c);
    }
    return 0;
}

int StreamDeserialiser_N2KAscii::endTimeToken()
{
    const std::string& t = m_token;
    // Milliseconds are read only from a full hhmmss.ddd token. Any other token of at least six
    // characters is read by its first six, and a shorter one is an error.
    const bool withMillis = t.size() == 10 && t[6] == '.';
    const int rc
        = t.size() < 6 ? QVN_ERR_TIME_TEXT : timeFromFields(&t[0], &t[2], &t[4], withMillis ? &t[7] : nullptr, &m_time);
    if (rc != 0) {
        enter(Idle);
        return rc;
    }
    enter(Header);
    return 0;
}

void StreamDeserialiser_N2KAscii::endHeaderToken()
{
    const std::string& t = m_token;
    // The token 01FF2 1F801 gives source 0x01, destination 0xFF, priority 2 and PGN 0x1F801; t[5]
    // is the separator and is passed over.
    m_source = hexPairToByte(t[0], t[1]);
    m_destination = hexPairToByte(t[2], t[3]);
    m_priority = hexCharValue(t[4]);
    m_pgn = static_cast<std::uint32_t>(hexCharValue(t[6])) << 16 | hexPairToByte(t[7], t[8]) << 8
        | hexPairToByte(t[9], t[10]);
    enter(BeforeData);
}

int StreamDeserialiser_N2KAscii::dataCharacter(char c)
{
    if (isHexDigit(c)) {
        if (m_nibbles % 2 == 0) {
            // Tested on the first digit of a pair, so a 225th byte rejects the line before
            // anything could be written past m_data.
            if (m_nibbles / 2 == kMaxDataBytes)
                return reject();
            m_highNibble = hexCharValue(c);
        } else {
            m_data[m_nibbles / 2] = static_cast<std::uint8_t>(m_highNibble << 4 | hexCharValue(c));
        }
        ++m_nibbles;
        return 0;
    }
    // A space ends the data just as CR or LF does, so the pairs must follow each other directly.
    // If no digit came before it, the message is queued without data.
    if (c == '\r' || c == '\n' || c == ' ')
        completeMessage();
    enter(Idle);
    return 0;
}

void StreamDeserialiser_N2KAscii::completeMessage()
{
    const std::size_t n = m_nibbles / 2; // an unpaired last digit is lost
    auto message = std::make_shared<BstMessage>(n + kExtendedHeader, m_queue.endpoint());
    const std::uint8_t pgnMiddle = static_cast<std::uint8_t>(m_pgn >> 8);
    const bool broadcast = pgnMiddle >= 240;
    const std::size_t total = n + kExtendedHeader;
    // Multi-byte values are little-endian, and total includes these 13 bytes: 8 data bytes give
    // 21, stored as 0x15, 0x00. With a middle PGN byte below 240 the destination takes the place
    // of the low PGN byte, so that byte of the line's PGN is not kept.
    const std::uint8_t header[kExtendedHeader] = {
        0xD0,
        static_cast<std::uint8_t>(total),
        static_cast<std::uint8_t>(total >> 8),
        broadcast ? std::uint8_t { 255 } : m_destination,
        m_source,
        broadcast ? static_cast<std::uint8_t>(m_pgn) : m_destination,
        pgnMiddle,
        static_cast<std::uint8_t>(((m_pgn >> 16) & 3) + m_priority * 4),
        3,
        static_cast<std::uint8_t>(m_time),
        static_cast<std::uint8_t>(m_time >> 8),
        static_cast<std::uint8_t>(m_time >> 16),
        static_cast<std::uint8_t>(m_time >> 24),
    };
    QuorZoz& buffer = message->buffer();
    buffer.append(header, sizeof header);
    if (n > 0)
        buffer.append(m_data.data(), n);
    buffer.record()->stamp = m_time;
    m_queue.push(std::move(message));
}

} // namespace CommonLib
