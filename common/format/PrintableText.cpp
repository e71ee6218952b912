/*
 * Escapes a text byte by byte in one pass, so the result can be up to four times as long as the
 * input.
 */
#include "common/format/PrintableText.h"

namespace CommonLib {

std::string printableText(std::string_view text)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative; the unsigned copy keeps the range
        // test and the table indexes right.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            shown += "\\\\";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\r':
            shown += "\\r";
            break;
        case '\t':
            shown += "\\t";
            break;
        default:
            if (byte >= 0x20 && byte < 0x7F) {
                shown += c;
            } else {
                shown += "\\x";
                // High half first: byte 0xE9 gives E, then 9.
                shown += hexDigits[byte >> 4];
                shown += hexDigits[byte & 0x0F];
            }
        }
    }
    return shown;
}

} // namespace CommonLib
