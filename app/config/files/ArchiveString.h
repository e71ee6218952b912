#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The length-prefixed string form the configuration files were first written in. The length is
// little-endian and as short as it can be: one byte below 255; else 0xFF and 16 bits below
// 0xFFFE; else 0xFF, 0xFFFF and 32 bits below 0xFFFFFFFF; else 0xFF, 0xFFFF, 0xFFFFFFFF and 64
// bits. A wide string carries the marker 0xFF 0xFFFE ahead of that prefix and then counts UTF-16
// code units instead of bytes.
struct ArchiveString {
    bool wide = false;
    std::string narrow;    // the bytes of a narrow string
    std::u16string units;  // the code units of a wide string
};

// The narrow form of text: its length prefix, then its bytes.
std::string encodeArchiveString(std::string_view text);
// The wide form: the marker, the length prefix counting code units, then the units.
std::string encodeWideArchiveString(std::u16string_view units);

// Reads the string at the start of bytes; what follows it is not looked at. Empty bytes give an
// empty narrow string. QVN_ERR_CFG_FILE_TRUNCATED when the bytes end inside the prefix or before
// the announced length.
int decodeArchiveString(std::string_view bytes, ArchiveString& out);
