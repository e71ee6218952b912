#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"
#include "runtime/protocol/framing/ISerialiserObserver.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Builders and recording observers shared by the framing tests.

namespace framing_test {

using Bytes = std::vector<std::uint8_t>;

// "10 02 a0" -> {0x10, 0x02, 0xA0}
inline Bytes hex(const std::string& text)
{
    Bytes out;
    std::istringstream in(text);
    std::string pair;
    while (in >> pair)
        out.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
    return out;
}

inline Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

inline ByteZoz view(const Bytes& bytes)
{
    ByteZoz z {};
    byteZozInitView(&z, bytes.data(), bytes.size());
    return z;
}

inline Bytes bytesOf(const ByteZoz* z)
{
    return Bytes(z->data, z->data + z->length);
}

// Everything a deserialiser reports, in order of arrival.
struct RecordingDeserialiserObserver : CommonLib::IDeserialiserObserver {
    std::vector<Bytes> messages;
    std::vector<int> errors;
    std::vector<Bytes> raws;
    // Messages and errors in one sequence, errors as {0xEE, code bytes}.
    std::vector<std::string> events;

    void onDeserialiseError(int code) override
    {
        errors.push_back(code);
        events.push_back("error " + std::to_string(code));
    }
    void onMessage(ByteZoz* message, std::uint8_t, bool kindGiven) override
    {
        EXPECT_FALSE(kindGiven);
        messages.push_back(bytesOf(message));
        events.push_back("message " + std::to_string(message->length));
    }
    void onRaw(const ByteZoz* view) override { raws.push_back(bytesOf(view)); }
};

// Frames handed on by a serialiser; answers each with result.
struct RecordingSerialiserObserver : CommonLib::ISerialiserObserver {
    int result = 0;
    std::vector<Bytes> frames;
    std::vector<int> errors;

    int onSerialised(const std::uint8_t* data, std::size_t length) override
    {
        frames.emplace_back(data, data + length);
        return result;
    }
    void onSerialiseError(int code) override { errors.push_back(code); }
};

// Feeds the bytes in chunks of the given sizes, cycling through them.
template <typename Deserialiser>
void feedInChunks(Deserialiser& d, const Bytes& bytes, const std::vector<std::size_t>& sizes)
{
    std::size_t at = 0;
    for (std::size_t i = 0; at < bytes.size(); ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], bytes.size() - at);
        d.deserialise(bytes.data() + at, n);
        at += n;
    }
}

} // namespace framing_test
