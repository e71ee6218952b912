#pragma once
#include <cstdint>

#include "standards/tables/AISCursor.h"
#include "standards/tables/FieldValue.h"

// An ITU-R M.1371 payload built from the values of an AIS stream, field by field at the bit
// positions the AIS tables give, then armoured into VDM or VDO sentences.
inline constexpr std::uint32_t kAISBuilderBytes = 200;
inline constexpr std::uint32_t kAISCharactersPerSentence = 60;
inline constexpr std::uint32_t kAISBytesPerSentence = 45;

struct AISPayloadBuilder {
    std::uint8_t bytes[kAISBuilderBytes];
    std::uint32_t bits; // highest bit written + 1
    AISCursor cursor;
    std::int32_t skipFirst; // map rows of the variant left out (broadcast radio messages)
    std::int32_t skipLast;
    std::uint32_t binaryBits; // of the binary data inserted; the fields after it follow it
    std::int64_t length; // bow + stern, waiting for the stern
    std::int64_t beam; // port + starboard, waiting for starboard
    std::int64_t aft;
    std::int64_t starboard;
    std::uint8_t dimensionsSeen; // 1 length, 2 aft, 4 beam, 8 starboard
    std::uint8_t transceiver; // 128 when not given
    bool open;
};

void AISPayloadBuilder_begin(AISPayloadBuilder* b, std::uint8_t messageId, std::uint8_t part);
void AISPayloadBuilder_value(AISPayloadBuilder* b, std::uint32_t type, const FieldValue* value);
void AISPayloadBuilder_bytes(AISPayloadBuilder* b, std::uint32_t type, const std::uint8_t* bytes, std::uint64_t n);
// Armour characters of the whole payload, (bytes x 8 + 5) / 6.
std::uint32_t AISPayloadBuilder_characters(const AISPayloadBuilder* b);
std::uint32_t AISPayloadBuilder_byteLength(const AISPayloadBuilder* b);
