#pragma once
#include "runtime/protocol/view/BstDataKinds.h"
#include "standards/tables/FieldValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace QuorKitLib {

// Texts of the fields of BST messages. Every read stays inside the bytes it is given.

// The first bytes of a field of the kind, at most its size and at most 8, as a field value:
// little-endian, all 0xFF "Data not available", one less "Out of range", two less "RESERVED".
// Signed kinds are sign-extended. A field cut short by the end of the payload is read from the
// bytes that exist. Kinds without a fixed size of 1 to 8 bytes give a value that is not
// available.
FieldValue bstFieldValue(const BstDataKind& kind, const std::uint8_t* bytes, std::size_t count);

// The text of the field of the kind at offset in the payload. modelId names operating modes.
std::string bstFieldText(BstDataKind_e kind, const std::uint8_t* payload, std::size_t payloadLength, std::size_t offset,
    std::uint16_t modelId);

// Bytes as chunks of at most 332: a chunk of text shows as "text" (hex pairs), any other as
// hex pairs.
std::string bstArrayText(const std::uint8_t* bytes, std::size_t count);

// True when every byte but the last is 0x20 to 0x7D, CR or LF (true for no bytes).
bool isPrintableText(const std::uint8_t* bytes, std::size_t count);
// Printable bytes as they are, control characters by their ASCII names and bytes from 0x80 as
// two hexadecimal digits, each in angle brackets.
std::string bytesToDisplayText(const std::uint8_t* bytes, std::size_t count);
// Two-digit upper-case hexadecimal pairs joined by the separator.
std::string hexPairsText(const std::uint8_t* bytes, std::size_t count, const char* separator);

} // namespace QuorKitLib
