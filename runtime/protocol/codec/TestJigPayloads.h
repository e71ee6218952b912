#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/TunnelPayloads.h"

#include <cstddef>
#include <cstdint>

// Test-jig commands: analogue channel settings and sample sequences, the USB port of the device
// under test, and an I2C bus.

struct ChannelSettingResult {
    BemResult head;
    std::uint8_t channelId;
    std::uint8_t setting;
};

// The structure bytes are copied out of the answer, so the record stays whole after the
// message is gone.
struct SampleRequestResult {
    BemResult head;
    std::uint8_t channelType; // 0 samples, 1 frequency
    std::uint8_t channelId;
    std::uint8_t sampleCount;
    std::uint32_t structureLength; // structure variant id and its structure
    std::uint8_t structure[kBemMaxResponsePayload];
};

struct FlagResult {
    BemResult head;
    std::uint8_t flag; // 0 or 1
};

// Get channel range (0xA160) or current-feed level (0xA161).
int bem_encodeGetChannelSetting(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t channelId);
int bem_encodeSetChannelSetting(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t channelId, std::uint8_t setting);
// 0xA162: number of samples 0 off, 1 to 254, 255 until switched off.
int bem_encodeSampleRequest(
    ByteZoz* buffer, std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount);
// The one-byte selections of the USB port (0xA171 to 0xA174).
int bem_encodeSelection(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t selection);
// I2C write (0xA179): a count byte and the bytes.
int bem_encodeI2cWrite(ByteZoz* buffer, const std::uint8_t* bytes, std::size_t count);
// I2C read (0xA17A) of count bytes.
int bem_encodeI2cRead(ByteZoz* buffer, std::uint8_t count);

int bem_decodeChannelSetting(const ByteZoz* message, ChannelSettingResult* result);
// Error-first. Under 4 structure bytes: the header's error code and the result are QVN_ERR_BEM_PAYLOAD_MISMATCH.
int bem_decodeSampleRequest(const ByteZoz* message, SampleRequestResult* result);
// The message must be exactly 15 bytes (else flag 0 and QVN_ERR_BEM_PAYLOAD_MISMATCH); on success the device's error code.
int bem_decodeFlag(const ByteZoz* message, FlagResult* result);
// As bem_decodeByteArray; on success the device's error code.
int bem_decodeI2cRead(const ByteZoz* message, ByteArrayResult* result);
