#pragma once
#include "runtime/protocol/streams/BstStream.h"

namespace QCCompLib {

// The stream of a TCP link to an IP device, in either IP form: as the serial BST stream, and
// extended NMEA 2000 messages (0xD0), which only IP links carry, go to the front ends too.
class IPStream : public BstStream {
public:
    using BstStream::BstStream;

    void onMessage(ByteZoz* message, std::uint8_t kind) override;
};

} // namespace QCCompLib
