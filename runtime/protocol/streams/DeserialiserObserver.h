#pragma once
#include "runtime/protocol/framing/IDeserialiserObserver.h"

namespace QCCompLib {

class Stream;

// Feeds a link's stream with what the link's deserialiser finds. A message without a given
// kind is stamped with the time base on arrival and classified by its first byte.
class DeserialiserObserver : public CommonLib::IDeserialiserObserver {
public:
    explicit DeserialiserObserver(Stream* stream)
        : m_stream(stream)
    {
    }

    void onDeserialiseError(int code) override;
    void onMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven) override;
    void onRaw(const ByteZoz* view) override;

private:
    Stream* m_stream;
};

} // namespace QCCompLib
