#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// The PGN enable lists of a gateway: single receive and transmit enables, the lists read in
// parts, and list deletion, activation, revert and parameters.

struct RxPgnEnableResult {
    BemResult head;
    std::uint32_t pgn;
    std::uint32_t enabled; // 0 or 1
    std::uint32_t receiveMask;
};

struct TxPgnEnableResult {
    BemResult head;
    std::uint32_t pgn;
    std::uint32_t enabled; // 0 or 1
    std::uint32_t transmitRate;
    std::uint32_t transmitPriority;
};

constexpr std::uint32_t kRxPgnListVariant = 0x1101;
constexpr std::uint32_t kTxPgnListVariant = 0x1102;
constexpr std::uint32_t kTxPgnEnableBitsVariant = 0x1103;
constexpr std::size_t kPgnEnableListEntries = 255;
constexpr std::size_t kPgnEnableBitBytes = 32;
constexpr std::uint16_t kEnabledPgnCountUnknown = 0xFFFF;

struct RxPgnListResult {
    BemResult head;
    std::uint8_t transferId; // set 0 before the request; the first answer fixes it
    std::uint32_t structureVariantId;
    std::uint8_t totalCount;
    std::uint8_t receivedCount;
    std::uint8_t pgnIndex[kPgnEnableListEntries];
    std::uint8_t receiveMask[kPgnEnableListEntries];
};

struct TxPgnListResult {
    BemResult head;
    std::uint8_t transferId;
    std::uint32_t structureVariantId;
    std::uint8_t totalCount;
    std::uint8_t receivedCount;
    std::uint8_t pgnIndex[kPgnEnableListEntries];
    std::uint8_t priority[kPgnEnableListEntries];
    std::uint16_t transmitRate[kPgnEnableListEntries];
    std::uint16_t enabledPgnCount; // kEnabledPgnCountUnknown until the enable bits arrive
    std::uint8_t dataPage0Enables[kPgnEnableBitBytes];
    std::uint8_t dataPage1Enables[kPgnEnableBitBytes];
};

struct PgnListIdResult {
    BemResult head;
    std::uint8_t listId;
};

struct PgnListParamsResult {
    BemResult head;
    std::uint16_t realRxInUse;
    std::uint16_t realRxMax;
    std::uint16_t virtualRxInUse;
    std::uint16_t virtualRxMax;
    std::uint16_t virtualTxInUse;
    std::uint16_t virtualTxMax;
    std::uint8_t listToHardwareSynchronised;
    std::uint8_t memoryToListSynchronised;
};

// Passed as the receive mask of a set request to leave the mask out.
constexpr std::int64_t kRxMaskOmitted = -2;

int bem_encodeGetRxPgnEnable(ByteZoz* buffer, std::uint32_t pgn);
int bem_encodeSetRxPgnEnable(ByteZoz* buffer, std::uint32_t pgn, std::uint8_t enable, std::int64_t receiveMask);
int bem_encodeGetTxPgnEnable(ByteZoz* buffer, std::uint32_t pgn);
int bem_encodeSetTxPgnEnable(ByteZoz* buffer, std::uint32_t pgn, std::uint8_t enable, std::uint32_t transmitRate);
// Delete (0xA14A) or revert (0xA14C) a list: id 0, 1 or 2, else QVN_ERR_BEM_BAD_ID and nothing to send.
// 0xA14B, 0xA14D, 0xA14E and 0xA14F carry no payload.
int bem_encodePgnListId(std::uint16_t messageId, ByteZoz* buffer, std::uint8_t listId);

int bem_decodeRxPgnEnable(const ByteZoz* message, RxPgnEnableResult* result);
int bem_decodeTxPgnEnable(const ByteZoz* message, TxPgnEnableResult* result);
// One answer of a multi-message list, under the rules of the supported PGN list: QVN_ERR_BEM_PAYLOAD_MISMATCH for an
// answer of another transfer, a wrong variant, a short answer, a sub-list past the record's 255
// entries or an enable array over 32 bytes; nothing is written then.
int bem_decodeRxPgnList(const ByteZoz* message, RxPgnListResult* result);
int bem_decodeTxPgnList(const ByteZoz* message, TxPgnListResult* result);
int bem_decodePgnListId(const ByteZoz* message, PgnListIdResult* result);
int bem_decodePgnListParams(const ByteZoz* message, PgnListParamsResult* result);
