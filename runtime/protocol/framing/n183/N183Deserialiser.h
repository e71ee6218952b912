#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/Deserialiser.h"

#include <array>
#include <cstdint>

namespace CommonLib {

// Finds NMEA 0183 sentences in the received bytes, whatever the chunking, and delivers each
// as a container [0x9D][text length][text from "$" or "!" up to the "*"]. A sentence ends at
// LF, with or without CR before it (receivers that write bare LF lines are common). The
// checksum, when there is one, is verified; characters after it (receiver fields) are
// skipped. Reported: a bad or incomplete checksum (QVN_ERR_BAD_CHECKSUM, then the whole chunk to the raw
// observers), a character outside 0x20-0x7D (QVN_ERR_FRAMING, the sentence is dropped), a sentence too long
// to hold or to deliver (QVN_ERR_FRAME_TOO_LONG). A "$" or "!" inside a sentence starts a new one.
class N183Deserialiser : public Deserialiser {
public:
    static constexpr std::size_t kFillCapacity = 468;
    static constexpr std::size_t kMessageCapacity = 234; // container: a text of up to 232

    N183Deserialiser();

    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    void startSentence(char start);
    void endSentence(const std::uint8_t* chunk, std::size_t chunkLength);
    void dropSentence(int code);

    bool m_inSentence = false;
    std::uint8_t m_checksumPhase = 0; // 0 none, 1 after "*", 2 after one digit, 3 after both
    std::uint8_t m_xor = 0;
    std::uint8_t m_received = 0;
    std::array<std::uint8_t, kFillCapacity> m_fill {};
    std::size_t m_fillLength = 0;
    std::array<std::uint8_t, kMessageCapacity> m_messageBytes {};
    ByteZoz m_message {};
};

} // namespace CommonLib
