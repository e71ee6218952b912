#pragma once
#include <memory>

class QuorZoz;
struct ByteZoz;

namespace CommonLib {

class BstMessageQueue;

// Writes the text line of one message.
class IStreamSerialise {
public:
    virtual ~IStreamSerialise() = default;
    // The line in a new buffer, or null when the message is not of a form the writer handles
    // or its line cannot be built.
    virtual void serialise(std::unique_ptr<QuorZoz>& out, const ByteZoz* message) = 0;
};

// Parses text lines one character at a time into messages.
class IStreamDeserialise {
public:
    virtual ~IStreamDeserialise() = default;
    // 0, or the error of a line that was rejected.
    virtual int putChar(char c) = 0;
    // The completed messages, oldest first.
    virtual BstMessageQueue& messages() = 0;
};

} // namespace CommonLib
