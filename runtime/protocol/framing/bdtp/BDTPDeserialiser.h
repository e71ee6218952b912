#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/Deserialiser.h"

#include <array>
#include <cstdint>

namespace CommonLib {

// Finds BDTP frames in the received bytes, whatever the chunking. Noise between frames is
// skipped; a DLE followed by anything but STX, ETX or DLE reports QVN_ERR_FRAMING (and ends a frame in
// progress); a bad checksum QVN_ERR_BAD_CHECKSUM; a frame body over 472 bytes QVN_ERR_FRAME_TOO_LONG, the rest of it skipped
// until the next DLE STX; a frame whose message is longer than the 237 bytes that can be
// delivered QVN_ERR_FRAME_TOO_LONG as well. A DLE STX inside a frame abandons it and starts a new one.
class BDTPDeserialiser : public Deserialiser {
public:
    static constexpr std::size_t kFillCapacity = 472; // frame body: message and checksum
    static constexpr std::size_t kMessageCapacity = 237; // largest message delivered

    // With onlyExtended set, only messages whose first byte is 0xD0 are delivered.
    explicit BDTPDeserialiser(bool onlyExtended = false);

    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    void onEscaped(std::uint8_t byte);
    // Stores one body byte; false (frame ended, error reported) when the body is full.
    bool store(std::uint8_t byte);
    void frameTooLong();
    void completeFrame();

    const bool m_onlyExtended;
    bool m_escapePending = false;
    bool m_inFrame = false;
    std::array<std::uint8_t, kFillCapacity> m_fill {};
    std::size_t m_fillLength = 0;
    std::array<std::uint8_t, kMessageCapacity> m_messageBytes {};
    ByteZoz m_message {};
};

} // namespace CommonLib
