#pragma once
#include "runtime/protocol/framing/ascii/N2kAsciiLine.h"
#include "runtime/protocol/framing/ascii/RawAsciiLine.h"
#include "runtime/protocol/framing/Deserialiser.h"
#include "runtime/protocol/framing/Serialiser.h"

#include "common/kit/NullEndpoint.h"

namespace CommonLib {

// Writes CAN frames (0x95) and extended NMEA 2000 messages (0xD0) as N2K ASCII lines.
class N2kAsciiSerialiser : public Serialiser {
public:
    // 0 once the line was handed on (the observers' result is not returned); QVN_ERR_NO_LINE_FORM for a
    // message that has no line.
    int serialise(const ByteZoz* message) override;

private:
    StreamSerialiser_N2KAscii m_writer { true };
};

// Writes CAN frames (0x95) as RAW ASCII lines and anything else (a line made elsewhere) as
// it is.
class RawAsciiSerialiser : public Serialiser {
public:
    static constexpr std::size_t kLineCapacity = 256;

    // The observers' result; QVN_ERR_BUFFER_NONE_OR_FULL for a frame whose line does not fit (nothing is sent).
    int serialise(const ByteZoz* message) override;
};

// Delivers each N2K ASCII line as an extended NMEA 2000 message as soon as it ends. Rejected
// lines are not reported.
class N2kAsciiDeserialiser : public Deserialiser {
public:
    N2kAsciiDeserialiser() { m_parser.messages().setEndpoint(&m_endpoint); }

    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    QuorKitLib::NullEndpoint m_endpoint;
    StreamDeserialiser_N2KAscii m_parser;
};

// Delivers each RAW ASCII line as a CAN frame message as soon as it ends, so a chunk of any
// number of lines delivers them all. Rejected lines are not reported.
class RawAsciiDeserialiser : public Deserialiser {
public:
    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    StreamDeserialiser_RawAscii m_parser;
};

} // namespace CommonLib
