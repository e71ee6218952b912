#pragma once
#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>

// BST messages and the BEM header. A BST message is: BST id, store length (the bytes that
// follow), data. A BEM message's data starts with a BEM id; BST id x 256 + BEM id is its message
// id, and a message id whose low byte is 0xFF is a plain BST message without BEM id. Requests
// carry only the BEM id; responses (and every 0xA9 message) carry the 14-byte header
//   BST id, store length, BEM id, sequence, model id (16), serial id (32), error code (32)
// little-endian, followed by the payload. All functions are plain: no I/O, no allocation, no
// exceptions; int results are QVNErrorCode_e values (0 success).

constexpr std::size_t kBemResponseHeaderSize = 14;
// Largest request payload: the store length byte must stay below 225.
constexpr std::size_t kBemMaxRequestPayload = 223;
// Largest response payload a store length byte can announce (255 - 12).
constexpr std::size_t kBemMaxResponsePayload = 243;
constexpr std::uint8_t kBemNoBemId = 0xFF;

// The decoded response header.
struct BemHeader {
    std::uint32_t messageId; // BST id x 256 + BEM id
    std::uint32_t sequence; // parts of a multi-part answer count 1, 2, 3 ...
    std::uint32_t modelId;
    std::uint32_t serialId;
    std::int32_t errorCode; // the device's QVNErrorCode_e; 0 = done as asked
};

// The header fields after the message id, for messages that carry the full header from the
// host too (0xA9).
struct BemHostHeader {
    std::uint32_t sequence;
    std::uint32_t modelId;
    std::uint32_t serialId;
    std::int32_t errorCode;
};

// The head of every command's result record.
struct BemResult {
    std::int32_t callerArea[3]; // never written by a decoder
    std::uint32_t elapsedMs; // filled by the command layer
    std::uint32_t responseTime; // filled by the command layer
    BemHeader header;
};

// An offset into the payload (0 = message byte 14). Once a read runs past the message the
// cursor becomes invalid and stays so; every later read gives 0.
using BemCursor = std::uint32_t;
constexpr BemCursor kBemCursorInvalid = 0xFFFFFFFF;

// Requests --------------------------------------------------------------------------------

// Empties the buffer and writes the header for a payload the caller appends next.
// QVN_ERR_BEM_PAYLOAD_TOO_LONG (buffer left empty) when the payload is over kBemMaxRequestPayload.
int bem_putHeader(std::uint16_t messageId, ByteZoz* buffer, std::size_t payloadLength);
// Empties the buffer and writes a whole request: an optional count byte, then count bytes.
// QVN_ERR_BEM_PAYLOAD_TOO_LONG when the payload with its count byte is over kBemMaxRequestPayload; QVN_ERR_BUFFER_DID_NOT_FIT when the bytes
// do not all fit the buffer.
int bem_putMessage(std::uint16_t messageId, ByteZoz* buffer, const void* bytes, std::size_t count, bool withCountByte);
// The 14-byte header form for a payload of payloadLength bytes that the caller appends next.
int bem_putFullHeader(std::uint16_t messageId, ByteZoz* buffer, const BemHostHeader* header, std::size_t payloadLength);

// Responses -------------------------------------------------------------------------------

// At least 14 bytes, a response BST id (0xA0, 0xA2, 0xA3, 0xA5, 0xA7, 0xA9) and all the bytes
// the store length announces.
bool bem_isResponse(const ByteZoz* message);
// The same tests for BST id 0xA7 only: the answers that a link cipher deciphers.
bool bem_isBootCodecResponse(const ByteZoz* message);
// QVN_ERR_NO_OBJECT without message or output, QVN_ERR_BEM_RESPONSE_SHORT under 14 bytes.
int bem_decodeResponseHeader(const ByteZoz* message, BemHeader* header);
// Store length - 12; 0 when the message cannot hold a response header or announces less.
std::uint8_t bem_payloadLength(const ByteZoz* message);
// For responses without payload: QVN_ERR_BEM_NOT_RESPONSE when not a response, else the device's error code.
int bem_decodeHeaderOnly(const ByteZoz* message, BemResult* result);

// Cursor readers (little-endian). A field is read only when it lies wholly inside the message.
std::uint8_t bem_readU8(const ByteZoz* message, BemCursor* cursor);
std::uint16_t bem_readU16(const ByteZoz* message, BemCursor* cursor);
std::uint32_t bem_readU24(const ByteZoz* message, BemCursor* cursor);
std::uint32_t bem_readU32(const ByteZoz* message, BemCursor* cursor);
std::uint64_t bem_readU64(const ByteZoz* message, BemCursor* cursor);
// Copies count bytes; copies nothing and invalidates the cursor when they are not all there.
void bem_readBytes(const ByteZoz* message, BemCursor* cursor, void* destination, std::size_t count);
// Appends count bytes to the destination: QVN_ERR_BEM_PAYLOAD_MISMATCH (cursor invalidated) when the message does not
// hold them, QVN_ERR_BUFFER_DID_NOT_FIT (nothing copied, cursor kept) when the destination has no room for them.
int bem_appendBytes(const ByteZoz* message, BemCursor* cursor, std::size_t count, ByteZoz* destination);
// The payload byte under the cursor; null (cursor invalidated) past the end of the message.
// The pointer is into the message and lives no longer than it.
const std::uint8_t* bem_payloadAt(const ByteZoz* message, BemCursor* cursor);
