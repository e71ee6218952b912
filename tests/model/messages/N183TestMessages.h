/*
 * Turns plain text into the records and messages that the sentence tests start from.
 */
#pragma once
// Builders of NMEA 0183 test messages.

#include <cstring>
#include <string>

#include "model/messages/N183Msg.h"

namespace n183test {

inline N183SentenceRecord record(const std::string& text, std::uint32_t timestamp = 0)
{
    // Zeroed first, because the memcpy below copies no terminator; text beyond kN183MaxSentence is
    // silently dropped.
    N183SentenceRecord r {};
    r.timestamp = timestamp;
    r.length = static_cast<std::uint32_t>(text.size() < kN183MaxSentence ? text.size() : kN183MaxSentence);
    std::memcpy(r.text, text.data(), r.length);
    return r;
}

inline N183Msg message(const std::string& text, std::uint32_t timestamp = 0)
{
    return N183Msg(record(text, timestamp));
}

} // namespace n183test
