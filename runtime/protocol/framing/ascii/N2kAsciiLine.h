#pragma once
#include "runtime/protocol/framing/ascii/BstMessage.h"
#include "runtime/protocol/framing/ascii/IStreamLineCodec.h"

#include <array>
#include <cstdint>
#include <string>

namespace CommonLib {

// The N2K ASCII line of a CAN frame (0x95) or an extended NMEA 2000 message (0xD0):
//   A<hhmmss.ddd> <source><destination><priority> <PGN, 5 digits> <data as hex pairs>
// upper-case hexadecimal, CR LF when the line end is wanted.
class StreamSerialiser_N2KAscii : public IStreamSerialise {
public:
    explicit StreamSerialiser_N2KAscii(bool lineEnd)
        : m_lineEnd(lineEnd)
    {
    }

    // Null for any other form, a CAN frame under 8 bytes, an extended message without data or
    // whose length field does not match the bytes present.
    void serialise(std::unique_ptr<QuorZoz>& out, const ByteZoz* message) override;

private:
    const bool m_lineEnd;
};

// Parses N2K ASCII lines into extended NMEA 2000 messages (0xD0) on its queue. Malformed lines
// give no message: QVN_ERR_BEM_PAYLOAD_MISMATCH for a line not of the form (also one with more than 224 data bytes),
// QVN_ERR_TIME_TEXT for a time that is not digits.
class StreamDeserialiser_N2KAscii : public IStreamDeserialise {
public:
    static constexpr std::size_t kMaxDataBytes = 224;

    int putChar(char c) override;
    BstMessageQueue& messages() override { return m_queue; }

private:
    enum State : std::uint8_t { Idle = 0, Time = 1, AfterA = 2, Header = 3, BeforeData = 4, Data = 5 };

    void enter(State state);
    int reject();
    int endTimeToken();
    void endHeaderToken();
    int dataCharacter(char c);
    void completeMessage();

    State m_state = Idle;
    std::string m_token;
    std::uint8_t m_source = 0;
    std::uint8_t m_destination = 0;
    std::uint8_t m_priority = 0;
    std::uint32_t m_pgn = 0;
    std::uint32_t m_time = 0;
    std::size_t m_nibbles = 0;
    std::uint8_t m_highNibble = 0;
    std::array<std::uint8_t, kMaxDataBytes> m_data {};
    BstMessageQueue m_queue;
};

} // namespace CommonLib
