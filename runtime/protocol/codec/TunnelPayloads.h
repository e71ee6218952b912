#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// The echo and JSON-RPC tunnels (both answered under 0xA018) and the non-volatile key-value
// pairs.

constexpr std::size_t kBemMaxTunnelRequest = 222;
constexpr std::size_t kBemMaxByteArray = 223;
struct ByteArrayResult {
    BemResult head;
    std::uint64_t byteCount;
    std::uint8_t bytes[kBemMaxByteArray];
};

constexpr std::uint32_t kKeyValueFirstVariant = 0x500;
constexpr std::uint32_t kKeyValueLastVariant = 0x504;
constexpr std::size_t kBemMaxKeySize = 25;
constexpr std::size_t kBemMaxValueSize = 175;
struct KeyValueResult {
    BemResult head;
    std::uint32_t structureVariantId;
    std::uint8_t keySize;
    std::uint8_t key[kBemMaxKeySize];
    std::uint8_t valueSize;
    std::uint8_t value[kBemMaxValueSize];
};

// Echo (0xA118) of the buffer's bytes; QVN_ERR_BEM_ECHO_TOO_LONG (nothing written) over 222 bytes.
int bem_encodeEcho(ByteZoz* buffer, const ByteZoz* bytes);
// JSON-RPC (0xA119) of length bytes of JSON text; QVN_ERR_BEM_ECHO_TOO_LONG over 222 bytes.
int bem_encodeJsonRpc(ByteZoz* buffer, const char* text, std::size_t length);
// Get (0xA11A) a pair by key. A key over 25 bytes is refused (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never sent shortened.
int bem_encodeGetKeyValue(
    ByteZoz* buffer, std::uint32_t structureVariantId, const std::uint8_t* key, std::size_t keySize);
// Set (0xA11A): with an empty value the request is the get request. A key over 25 or a value
// over 175 bytes is refused (QVN_ERR_BEM_PAYLOAD_TOO_LONG): sent cut, the set would silently become a read.
int bem_encodeSetKeyValue(ByteZoz* buffer, std::uint32_t structureVariantId, const std::uint8_t* key,
    std::size_t keySize, const std::uint8_t* value, std::size_t valueSize);

// Count byte (below 224) and that many bytes.
int bem_decodeByteArray(const ByteZoz* message, ByteArrayResult* result);
// Error-first. QVN_ERR_BEM_NOT_RESPONSE when not a response or the payload is not consumed exactly; QVN_ERR_BEM_PAYLOAD_MISMATCH for a
// structure variant outside 0x500-0x504 (nothing further read), a key over 25 bytes or a value
// over 175 bytes (that size is set to 0).
int bem_decodeKeyValue(const ByteZoz* message, KeyValueResult* result);
