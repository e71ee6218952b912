#include "common/support/HexDigits.h"

std::uint8_t hexCharValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    return 0;
}

std::uint8_t hexPairToByte(char first, char second)
{
    return static_cast<std::uint8_t>(hexCharValue(first) * 16 + hexCharValue(second));
}

char nibbleToHexChar(std::uint8_t value)
{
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
