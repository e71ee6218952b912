#pragma once
#include <cstdint>

// A sentence as it enters the engine: the text starts with "$" or "!" and holds the address
// field, the data fields and optionally the checksum. The text is not owned.
struct ReceivedSentence {
    std::uint32_t stamp; // tick when received
    std::uint64_t length;
    std::uint64_t capacity; // size of the block holding the text
    const char* text;
};

// Longest sentence text the engine takes in.
inline constexpr std::uint32_t kReceivedSentenceMaxLength = 399;
