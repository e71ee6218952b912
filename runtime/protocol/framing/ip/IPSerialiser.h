#pragma once
#include "runtime/protocol/framing/Serialiser.h"

#include <cstddef>
#include <cstdint>

namespace CommonLib {

// The IP frame: "QVN1", version (16-bit big-endian, 1), extension word (16-bit little-endian, 0
// when written), sequence number (16-bit big-endian), a reserved zero word, then one BST
// message.
constexpr std::size_t kIpFrameHeaderSize = 12;
constexpr std::size_t kIpFrameCapacity = 500;

// Frames each message for a TCP link. The sequence number is one counter for the whole
// library, shared by every IP serialiser; each frame takes the next value, also a frame that
// then turns out too long.
class IPSerialiser : public Serialiser {
public:
    // 0 after the observers had the frame (their results are not returned); QVN_ERR_BUFFER_DID_NOT_FIT for a
    // message over 488 bytes, reported to the error observers too.
    int serialise(const ByteZoz* message) override;
};

// Writes each message bare (the legacy form of older devices).
class IPLegacySerialiser : public Serialiser {
public:
    // Always 0.
    int serialise(const ByteZoz* message) override;
};

} // namespace CommonLib
