#pragma once
// What a deserialiser reported, in order, to compare one way of feeding bytes with another.
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace framing_fuzz {

struct Events : CommonLib::IDeserialiserObserver {
    std::vector<std::vector<std::uint8_t>> log;
    void onDeserialiseError(int code) override { log.push_back({ 0xEE, static_cast<std::uint8_t>(-code) }); }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        std::vector<std::uint8_t> entry = { 0x4D };
        entry.insert(entry.end(), message->data, message->data + message->length);
        log.push_back(std::move(entry));
    }
    // Raw views are the chunk as fed, so they differ with the chunking by design.
    void onRaw(const ByteZoz*) override { }
};

// Feeds data whole into one deserialiser and in chunks (sizes taken from the input itself)
// into another; both must report the same.
template <typename Deserialiser> void feedBothWays(const std::uint8_t* data, std::size_t size)
{
    Deserialiser whole, chunked;
    Events a, b;
    whole.addObserver(&a);
    chunked.addObserver(&b);
    whole.deserialise(data, size);
    std::size_t at = 0;
    for (std::size_t i = 0; at < size; ++i) {
        const std::size_t n = std::min<std::size_t>(1 + data[i % size] % 16, size - at);
        chunked.deserialise(data + at, n);
        at += n;
    }
    if (a.log != b.log)
        __builtin_trap();
}

} // namespace framing_fuzz
