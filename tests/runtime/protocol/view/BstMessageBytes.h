#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

// BEM messages as they arrive on the link, for the view tests.
namespace bst_test {

inline void putLE(std::vector<std::uint8_t>& out, std::uint64_t value, unsigned width)
{
    for (unsigned i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// BST id, store length, BEM id, sequence, model id, serial id, error code, payload.
inline std::vector<std::uint8_t> bemResponse(std::uint16_t id, std::uint8_t sequence, std::uint16_t model,
    std::uint32_t serial, std::int32_t error, const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> out { static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(12 + payload.size()),
        static_cast<std::uint8_t>(id & 0xFF), sequence };
    putLE(out, model, 2);
    putLE(out, serial, 4);
    putLE(out, static_cast<std::uint32_t>(error), 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline std::vector<std::uint8_t> bemCommand(std::uint16_t id, const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> out { static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(1 + payload.size()),
        static_cast<std::uint8_t>(id & 0xFF) };
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Hardware information: bootloader v1.23 of day 2 at 12:00:00, application v2.345 at 06:00:00,
// hardware v2.00, 90061 s of operation, sub id 3, operating mode 2.
inline std::vector<std::uint8_t> hardwareInfoPayload()
{
    std::vector<std::uint8_t> p;
    for (auto [value, width] : std::initializer_list<std::pair<std::uint64_t, unsigned>> { { 123, 2 }, { 2, 2 },
             { 32768, 2 }, { 2345, 2 }, { 2, 2 }, { 16384, 2 }, { 200, 2 }, { 90061, 4 }, { 3, 2 }, { 2, 2 } })
        putLE(p, value, width);
    return p;
}

} // namespace bst_test
