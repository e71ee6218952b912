#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// NMEA 2000 identity and address claim: the supported PGN list, product information, the CAN
// configuration and the installation description and manufacturer texts.

constexpr std::uint32_t kSupportedPgnListVariant = 0x1100;
constexpr std::size_t kSupportedPgnEntries = 256;
struct SupportedPgnListResult {
    BemResult head;
    std::uint8_t transferId; // set 0 before the request; the first answer fixes it
    std::uint32_t structureVariantId;
    std::uint16_t databaseVersion;
    std::uint8_t totalCount;
    std::uint8_t receivedCount; // set 0 before the request; complete when equal to totalCount
    std::uint8_t pgnIndex[kSupportedPgnEntries];
    std::uint32_t pgn[kSupportedPgnEntries];
};

constexpr std::uint32_t kProductInfoCompleteFormat = 17;
constexpr std::size_t kProductInfoTextSize = 33; // 32 characters and a terminator
// The product information as the device model reads it (142 bytes of fields, no gaps).
struct ProductInfoRecord {
    std::uint32_t format; // 17 = complete NMEA 2000 product information
    std::uint16_t n2kVersion;
    std::uint16_t productCode;
    std::uint8_t certificationLevel;
    std::uint8_t loadEquivalency;
    char modelId[kProductInfoTextSize];
    char softwareVersion[kProductInfoTextSize];
    char modelVersion[kProductInfoTextSize];
    char modelSerialCode[kProductInfoTextSize];
};
struct ProductInfoResult {
    BemResult head;
    ProductInfoRecord info;
};
// One text part (sequences 2 to 5) of the five-message form.
struct ProductInfoTextResult {
    BemResult head;
    char text[kProductInfoTextSize];
};

struct CanConfigResult {
    BemResult head;
    std::uint8_t preferredAddress;
    std::uint8_t name[8]; // the CAN NAME as it lies on the wire
    std::uint8_t previousAddress;
    std::uint8_t currentAddress; // 252 = none claimed
    std::uint8_t claimStatus;
};

constexpr std::size_t kCanInfoMaxText = 70;
struct CanInfoFieldResult {
    BemResult head;
    std::uint8_t encoding;
    std::uint8_t textLength; // characters in text
    char text[kCanInfoMaxText + 1];
};

// Requests: 0xA140, 0xA141, the get form of 0xA142, 0xA143, 0xA144 and 0xA145 carry no payload.
int bem_encodeSetCanConfig(
    ByteZoz* buffer, std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance);
// Set installation description 1 (0xA143) or 2 (0xA144): the first 70 characters of the text.
// QVN_ERR_BEM_BAD_ID for any other message id.
int bem_encodeSetCanInfoText(std::uint16_t messageId, ByteZoz* buffer, const char* text, std::size_t length);

// One answer of a multi-message list. QVN_ERR_BEM_PAYLOAD_MISMATCH for an answer of another transfer, a wrong
// structure variant, a sub-list that does not fit the record's entries or a payload not
// consumed exactly (no entry is written then). Entries of earlier answers stay.
int bem_decodeSupportedPgnList(const ByteZoz* message, SupportedPgnListResult* result);
// The one-message form; a format other than 17 reads nothing more.
int bem_decodeProductInfo(const ByteZoz* message, ProductInfoResult* result);
// Sequence 1 of the five-message form: version, product code, certification, load.
int bem_decodeProductInfoPart1(const ByteZoz* message, ProductInfoResult* result);
// Sequences 2 to 5: one 32-character text; 0xFF bytes read as 0.
int bem_decodeProductInfoText(const ByteZoz* message, ProductInfoTextResult* result);
int bem_decodeCanConfig(const ByteZoz* message, CanConfigResult* result);
// Error-first (a device error also sets the text length to 0). QVN_ERR_BEM_TEXT_TOO_LONG for a text over 70
// characters.
int bem_decodeCanInfoField(const ByteZoz* message, CanInfoFieldResult* result);
