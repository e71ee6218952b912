/*
 * Writes CAN frames as RAW ASCII lines and parses such lines into 0x95 messages. Both writing
 * functions reduce their input to a time, an identifier and a run of data bytes for writeRawLine,
 * which does the formatting. The parser gathers the characters of a line, without spaces, in
 * m_line. At CR or LF parseLine decodes the whole line at once and queues the message.
 */
#include "runtime/protocol/framing/ascii/RawAsciiLine.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/codec/ByteZozOps.h"
#include "runtime/protocol/framing/ascii/CanFrameRecord.h"
#include "runtime/protocol/framing/ascii/LineTime.h"

namespace CommonLib {

namespace {

constexpr std::size_t kRawCanFrameHeader = 8;
constexpr std::uint32_t kCanIdMask = 0x1FFFFFFF;
// Lies above the 29 identifier bits, so it can share a word with them.
constexpr std::uint32_t kTransmittedBit = 0x80000000;
constexpr std::size_t kMaxDataBytes = 8;

// Time, " R ", identifier, data, CR LF; all or nothing.
int writeRawLine(ByteZoz* out, std::uint32_t time, std::uint32_t canId, const std::uint8_t* data, std::size_t count)
{
    byteZozRewind(out);
    int rc = byteZozAppendTime(out, time, true);
    rc = rc != 0 ? rc : byteZozAppendText(out, " R ");
    rc = rc != 0 ? rc : byteZozAppendHexDigits(out, canId, 8);
    for (std::size_t i = 0; rc == 0 && i < count; ++i) {
        rc = byteZozPutByte(out, ' ');
        rc = rc != 0 ? rc : byteZozAppendHexDigits(out, data[i], 2);
    }
    rc = rc != 0 ? rc : byteZozAppendText(out, "\r\n");
    if (rc != 0) {
        byteZozRewind(out);
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    }
    return 0;
}

std::uint32_t rawLittleEndian32(const std::uint8_t* p)
{
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

} // namespace

int rawAsciiLineFromMessage(const ByteZoz* message, ByteZoz* out)
{
    // A message with null data or fewer than 8 bytes still gives a line, with identifier 00000000
    // and no data.
    const std::size_t length = message->data != nullptr ? message->length : 0;
    // The mask removes the top three bits, so a transmitted mark does not show up in the written
    // identifier.
    const std::uint32_t canId = length >= kRawCanFrameHeader ? rawLittleEndian32(message->data + 4) & kCanIdMask : 0;
    const std::size_t count = length > kRawCanFrameHeader ? length - kRawCanFrameHeader : 0;
    return writeRawLine(
        out, QCCompLib::getSystemTicks(), canId, count > 0 ? message->data + kRawCanFrameHeader : nullptr, count);
}

int rawAsciiLineFromFrame(const QCCompLib::CanFrameRecord& frame, ByteZoz* out)
{
    // The record holds 8 data bytes; a store length that claims more (or less than none) would
    // have the writer read outside it.
    if (frame.storeLength < 6 || frame.storeLength - 6u > kMaxDataBytes) {
        // Emptied here too, so that this error does not leave an earlier line in the output.
        byteZozRewind(out);
        return QVN_ERR_N2K_FORM_LENGTH;
    }
    // The store length counts 6 bytes besides the data: 14 means 8 data bytes, 6 means none. The
    // test above keeps the subtraction from wrapping.
    return writeRawLine(out, frame.stamp, frame.canId, frame.data, frame.storeLength - 6u);
}

int StreamDeserialiser_RawAscii::putChar(char c)
{
    // As an unsigned value, a byte of 0x80 or more counts as an ordinary character even where char
    // is signed.
    const auto code = static_cast<unsigned char>(c);
    if (code > 0x20) {
        if (m_line.size() < kMaxLine) {
            m_line.push_back(c);
            return 0;
        }
        m_line.clear();
        return QVN_ERR_LINE_REJECTED;
    }
    if (code == ' ')
        return 0;
    // Empty lines pass without an error, which also lets the LF of a CR LF pair go by after the CR
    // has ended the line.
    if (m_line.empty())
        return 0;
    if (c == '\r' || c == '\n') {
        const bool parsed = parseLine();
        m_line.clear();
        if (parsed)
            return 0;
        // Counts lines that reached their CR or LF but did not parse.
        ++m_rejected;
        return QVN_ERR_LINE_REJECTED;
    }
    m_line.clear();
    return QVN_ERR_LINE_REJECTED;
}

bool StreamDeserialiser_RawAscii::parseLine()
{
    const std::string& l = m_line;
    // Nine characters are needed before l[8], the highest index tested directly below, may be
    // read.
    if (l.size() < 9)
        return false;

    // With the spaces gone, the time is hh:mm:ss.ddd, hhmmss.ddd or hhmmss.
    std::uint32_t time = 0;
    // Index of the direction character just after the time: 12, 10 or 6 depending on the time
    // form.
    std::size_t next = 0;
    if (l[2] == ':' && l[5] == ':') {
        if (l.size() <= 11 || l[8] != '.')
            return false;
        if (timeFromFields(&l[0], &l[3], &l[6], &l[9], &time) != 0)
            return false;
        next = 12;
    } else if (l.size() >= 10 && l[6] == '.') {
        if (timeFromFields(&l[0], &l[2], &l[4], &l[7], &time) != 0)
            return false;
        next = 10;
    } else {
        if (timeFromFields(&l[0], &l[2], &l[4], nullptr, &time) != 0)
            return false;
        next = 6;
    }

    // Direction, identifier and at least one whole data byte.
    if (l.size() < next + 1 + 8 + 2)
        return false;
    // Any character other than T counts as received.
    const bool transmitted = l[next] == 'T';
    std::uint32_t canId = 0;
    for (std::size_t i = 0; i < 8; ++i)
        canId = canId << 4 | hexCharValue(l[next + 1 + i]);
    // Masked before the direction is applied, so bit 31 can come only from the T.
    canId &= kCanIdMask;
    if (transmitted)
        canId |= kTransmittedBit;

    // In 12:00:00.000R09F8010001FF the direction is at 12, the identifier at 13 to 20 and the data
    // starts at 21; the 4 digits left make 2 bytes.
    const std::size_t dataStart = next + 9;
    const std::size_t digits = l.size() - dataStart;
    if (digits % 2 != 0 || digits / 2 > kMaxDataBytes)
        return false;
    const std::size_t count = digits / 2;

    auto message = std::make_shared<BstMessage>(kRawCanFrameHeader + kMaxDataBytes, m_queue.endpoint());
    // The length byte counts two time bytes, four identifier bytes and the data, so 8 data bytes
    // give 14. Only the low 16 bits of the time fit here; the whole time goes into the stamp.
    std::uint8_t bytes[kRawCanFrameHeader + kMaxDataBytes] = {
        0x95,
        static_cast<std::uint8_t>(count + 6),
        static_cast<std::uint8_t>(time),
        static_cast<std::uint8_t>(time >> 8),
        static_cast<std::uint8_t>(canId),
        static_cast<std::uint8_t>(canId >> 8),
        static_cast<std::uint8_t>(canId >> 16),
        static_cast<std::uint8_t>(canId >> 24),
    };
    for (std::size_t i = 0; i < count; ++i)
        bytes[kRawCanFrameHeader + i] = hexPairToByte(l[dataStart + 2 * i], l[dataStart + 2 * i + 1]);
    // Only the bytes in use are appended, so the zeros left at the end of the array stay out of
    // the message.
    message->buffer().append(bytes, kRawCanFrameHeader + count);
    message->record()->stamp = time;
    m_queue.push(std::move(message));
    return true;
}

} // namespace CommonLib
