#pragma once
#include <cstdint>

// A received NMEA 0183 sentence cut into its fields. The text is copied, so the fields are
// NUL-terminated and stay valid while the record lives.
inline constexpr std::uint32_t kSentenceMaxFields = 24;
inline constexpr std::uint32_t kSentenceMaxText = 400;

struct SentenceFields {
    char text[kSentenceMaxText + 1];
    const char* fields[kSentenceMaxFields]; // data fields after the address field
    std::uint32_t count;
    char start; // '$' or '!'
    char talker[3]; // two characters, or "P" and NUL for a proprietary sentence
    char formatter[4]; // three characters after the talker
    bool proprietary;
};

// Splits "$TTFFF,f0,f1,...*hh" (or starting with '!'). A checksum, when present, must match the
// exclusive-or of the characters between the start character and '*': sentences enter the
// engine here, so a corrupted sentence stops here (QVN_ERR_BAD_CHECKSUM). Trailing CR and LF are
// ignored, and so is whatever a receiver appends after the checksum (",d-109,S2105,...").
// QVN_ERR_TR_MALFORMED_FIELD for a text without a start character or address field,
// QVN_ERR_TR_TEXT_TOO_LONG beyond kSentenceMaxText characters. Fields beyond the 24th are
// dropped.
int SentenceFields_split(SentenceFields* out, const char* text, std::uint32_t length);
// The field at that position, or "" beyond the fields received.
const char* SentenceFields_at(const SentenceFields* s, std::uint32_t position);
