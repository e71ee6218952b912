#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Hexadecimal digits as the device texts use them: upper case out, either case in.

// 0-15 for 0-9, A-F, a-f; 0 for any other character.
std::uint8_t hexCharValue(char c);
// first * 16 + second, each through hexCharValue.
std::uint8_t hexPairToByte(char first, char second);
// The upper-case digit of the low 4 bits.
char nibbleToHexChar(std::uint8_t value);
// Two upper-case digits and a NUL into out[0..2].
void byteToHexPair(char* out, std::uint8_t byte);
// 0-9 or A-F; lower case does not count.
bool isUpperHexDigit(char c);
// Two upper-case digits per byte, in order, no separators.
std::string hexText(const std::vector<std::uint8_t>& bytes);
// The bytes of such a text (either case); false, and bytes untouched, for an odd length or a
// character that is no digit.
bool bytesOfHexText(const std::string& text, std::vector<std::uint8_t>& bytes);
