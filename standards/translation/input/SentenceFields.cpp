/*
 * Checks a received sentence and cuts it into fields. SentenceFields_split first trims the line
 * end and the text behind the checksum, then verifies length, start character and checksum on the
 * caller's text, and only then copies it and puts NULs in place of commas. The count stays 0 on
 * each failing path, so SentenceFields_at then gives "" for every position.
 */
#include "standards/translation/input/SentenceFields.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

int SentenceFields_split(SentenceFields* out, const char* text, std::uint32_t length)
{
    out->count = 0;
    out->talker[0] = out->talker[1] = out->talker[2] = '\0';
    out->formatter[0] = out->formatter[3] = '\0';
    out->proprietary = false;
    if (text == nullptr)
        return QVN_ERR_TR_MISSING;
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    const void* star = std::memchr(text, '*', length);
    std::uint32_t end = length;
    if (star != nullptr) {
        end = static_cast<std::uint32_t>(static_cast<const char*>(star) - text);
        // Receivers append text of their own behind the checksum (",d-109,S2105,..." or a
        // backslash-led block); it is no part of the sentence and is left unread. A third hex
        // digit is no such text but a checksum of the wrong length.
        if (length - end > 3 && hexDigit(text[end + 3]) < 0)
            length = end + 3;
    }
    // The limit is tested after the trimming, so appended receiver text does not count towards it.
    // It also keeps the copy and its NUL inside out->text.
    if (length > kSentenceMaxText)
        return QVN_ERR_TR_TEXT_TOO_LONG;
    if (length < 2 || (text[0] != '$' && text[0] != '!'))
        return QVN_ERR_TR_MALFORMED_FIELD;
    if (star != nullptr) {
        if (length - end != 3)
            return QVN_ERR_BAD_CHECKSUM;
        const int high = hexDigit(text[end + 1]);
        const int low = hexDigit(text[end + 2]);
        std::uint8_t sum = 0;
        for (std::uint32_t i = 1; i < end; ++i)
            sum ^= static_cast<std::uint8_t>(text[i]);
        if (high < 0 || low < 0 || sum != (high << 4 | low))
            return QVN_ERR_BAD_CHECKSUM;
    }
    // The fields will point into out->text, so a SentenceFields copied by assignment would still
    // refer to the text of the original.
    std::memcpy(out->text, text, end);
    out->text[end] = '\0';
    out->start = text[0];
    char* p = out->text + 1;
    char* comma = std::strchr(p, ',');
    const std::uint32_t addressLength = comma != nullptr ? static_cast<std::uint32_t>(comma - p) : end - 1;
    if (addressLength >= 1 && p[0] == 'P') {
        // Proprietary: "P" followed by the maker's code and the sentence's own letters.
        out->proprietary = true;
        out->talker[0] = 'P';
        for (std::uint32_t i = 0; i < 3 && 1 + i < addressLength; ++i)
            out->formatter[i] = p[1 + i];
        // A short address ends the code early: "$PAB" has address length 3, so formatter becomes
        // "AB" with its NUL at index 2.
        out->formatter[addressLength - 1 < 3 ? addressLength - 1 : 3] = '\0';
    } else {
        if (addressLength != 5)
            return QVN_ERR_TR_MALFORMED_FIELD;
        out->talker[0] = p[0];
        out->talker[1] = p[1];
        std::memcpy(out->formatter, p + 2, 3);
        out->formatter[3] = '\0';
    }
    // Each comma becomes the NUL of the text before it, the address included, so two adjacent
    // commas give an empty field that keeps its position.
    while (comma != nullptr && out->count < kSentenceMaxFields) {
        *comma = '\0';
        char* field = comma + 1;
        out->fields[out->count++] = field;
        comma = std::strchr(field, ',');
    }
    return 0;
}

const char* SentenceFields_at(const SentenceFields* s, std::uint32_t position)
{
    return position < s->count ? s->fields[position] : "";
}
