/*
 * Translates between bytes and hexadecimal text, one nibble at a time; the pair and text functions
 * build on the single-digit ones, and only bytesOfHexText rejects bad input.
 */
#include "common/support/HexDigits.h"

std::uint8_t hexCharValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    // The same result as for '0', so a caller that must tell them apart has to check the character
    // first.
    return 0;
}

std::uint8_t hexPairToByte(char first, char second)
{
    return static_cast<std::uint8_t>(hexCharValue(first) * 16 + hexCharValue(second));
}

char nibbleToHexChar(std::uint8_t value)
{
    // The mask lets callers pass a whole byte for its low digit: 0xA7 gives '7' here, and 'A' once
    // shifted right by 4.
    return "0123456789ABCDEF"[value & 0x0F];
}

void byteToHexPair(char* out, std::uint8_t byte)
{
    out[0] = nibbleToHexChar(static_cast<std::uint8_t>(byte >> 4));
    out[1] = nibbleToHexChar(byte);
    out[2] = '\0';
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string hexText(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(nibbleToHexChar(static_cast<std::uint8_t>(byte >> 4)));
        text.push_back(nibbleToHexChar(byte));
    }
    return text;
}

bool bytesOfHexText(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    // Tested before bytes is cleared, so a refusal leaves the caller's data alone. An empty text
    // passes and gives no bytes.
    if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(hexPairToByte(text[i], text[i + 1]));
    return true;
}
