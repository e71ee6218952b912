/*
 * Converts between messages and ASCII lines. The serialisers build one line and hand it to their
 * observers; the deserialisers feed a parser byte by byte and report what it queues. The parser is
 * a member, so a line may be split across calls.
 */
#include "runtime/protocol/framing/ascii/AsciiFraming.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <array>

namespace CommonLib {

int N2kAsciiSerialiser::serialise(const ByteZoz* message)
{
    std::unique_ptr<QuorZoz> line;
    m_writer.serialise(line, message);
    if (!line)
        return QVN_ERR_NO_LINE_FORM;
    notifyBytes(line->data(), line->length());
    return 0;
}

int RawAsciiSerialiser::serialise(const ByteZoz* message)
{
    if (message == nullptr)
        return QVN_ERR_NO_OBJECT;
    // Null and empty buffers are ruled out before data[0] is read; null data is passed on with
    // length 0.
    if (message->data == nullptr || message->length == 0 || message->data[0] != 0x95)
        return notifyBytes(message->data, message->data != nullptr ? message->length : 0);
    std::array<std::uint8_t, kLineCapacity> storage;
    ByteZoz line {};
    // The line is built in this stack buffer, so observers must finish with the bytes before they
    // return.
    byteZozInitExternal(&line, storage.data(), storage.size());
    const int rc = rawAsciiLineFromMessage(message, &line);
    if (rc != 0)
        return rc;
    return notifyBytes(line.data, line.length);
}

void N2kAsciiDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        m_parser.putChar(static_cast<char>(data[i]));
        // Drained after every character, so messages go out in the order their lines end.
        while (auto message = m_parser.messages().pop())
            notifyMessage(message->record(), 0, false);
    }
}

void RawAsciiDeserialiser::deserialise(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        m_parser.putChar(static_cast<char>(data[i]));
        while (auto message = m_parser.messages().pop())
            notifyMessage(message->record(), 0, false);
    }
}

} // namespace CommonLib
