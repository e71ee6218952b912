#pragma once
#include <cstdint>

struct ByteZoz;

namespace CommonLib {

// Receives what a deserialiser finds in the received bytes. Buffers belong to the caller and
// are valid only during the call.
class IDeserialiserObserver {
public:
    virtual ~IDeserialiserObserver() = default;
    virtual void onDeserialiseError(int code) = 0;
    // One complete message. The deserialisers of the framings pass kind 0 and kindGiven false,
    // leaving the classification to the observer.
    virtual void onMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven) = 0;
    // A read view of received bytes (the NMEA 0183 reader passes the chunk that held a
    // sentence with a bad checksum).
    virtual void onRaw(const ByteZoz* view) = 0;
};

} // namespace CommonLib
