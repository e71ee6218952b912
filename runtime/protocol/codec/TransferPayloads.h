#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// Mass data transfer: the transfer control messages (0xA9, full header both ways) and the data
// blocks (0xC0, no BEM header). Every byte a record keeps is copied out of the message, so a
// record may outlive the dispatch of the message it came from.

constexpr std::size_t kMdtMaxRequestPairs = 32;
constexpr std::size_t kMdtMaxBlockData = 215;

struct MdtChannelPair {
    std::uint8_t channelId;
    std::uint8_t sampleRuns;
};

struct MdtRequestResult {
    BemResult head;
    std::uint8_t pairCount;
    MdtChannelPair pairs[kMdtMaxRequestPairs];
};

struct MdtStartResult {
    BemResult head;
    std::uint8_t transferId;
    std::uint8_t channelId;
    std::uint8_t maxBytesPerFrame;
    std::uint32_t totalBytes;
    std::uint8_t defaultValue; // bytes equal to it may be skipped by the device
    std::uint8_t crcSize; // bits: 0, 8, 16 or 32
    std::uint32_t structureLength; // structure variant id and its structure
    std::uint8_t structure[kBemMaxResponsePayload];
};

struct MdtEndResult {
    BemResult head;
    std::uint8_t transferId;
    std::uint8_t channelId;
    std::uint32_t totalBytes;
    std::uint32_t crc;
};

struct MdtDataBlock {
    std::uint8_t transferId;
    std::uint8_t channelId;
    std::uint32_t dataIndex; // where the block belongs in the transfer
    std::uint32_t dataLength;
    std::uint8_t data[kMdtMaxBlockData];
};

// Sequence 1, the given model and serial id, error code 0.
void bem_initHostHeader(BemHostHeader* header, std::uint32_t modelId, std::uint32_t serialId);
// Request transfer (0xA902) with the full header; a pair list that does not fit one message is
// refused (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never cut.
int bem_encodeMdtRequest(
    ByteZoz* buffer, const BemHostHeader* header, std::size_t pairCount, const MdtChannelPair* pairs);

// QVN_ERR_NO_OBJECT without message or record; QVN_ERR_BEM_NOT_RESPONSE for more than 32 pairs.
int bem_decodeMdtRequest(const ByteZoz* message, MdtRequestResult* result);
// The structure is emptied first; QVN_ERR_BEM_PAYLOAD_MISMATCH when fewer than 4 structure bytes follow the fields.
int bem_decodeMdtStart(const ByteZoz* message, MdtStartResult* result);
int bem_decodeMdtEnd(const ByteZoz* message, MdtEndResult* result);
// A 0xC0 block read from byte 2: QVN_ERR_BEM_NOT_RESPONSE unless the message has a known BST id and all the bytes
// its store length announces; QVN_ERR_BEM_PAYLOAD_MISMATCH for more than 215 data bytes.
int bem_decodeMdtDataBlock(const ByteZoz* message, MdtDataBlock* block);
