#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// Reports that devices send unasked (0xA0F0 to 0xA0F4, 0xA5F0, 0xA7F0). 0xA0F3 uses the port
// baud rate layout (bem_decodePortBaudRate) and 0xA5F0 has no payload (bem_decodeHeaderOnly).

struct StartupStatusReport {
    BemResult head;
    std::uint16_t firmwareVersion;
    std::uint32_t resetCauses;
};

constexpr std::size_t kErrorReportMaxBytes = 209;
struct ErrorReport {
    BemResult head;
    std::uint8_t byteCount;
    std::uint8_t bytes[kErrorReportMaxBytes];
};

// Percentages.
struct IndividualBufferStatus {
    std::uint8_t rxBandwidth;
    std::uint8_t rxLoading;
    std::uint8_t rxFiltered;
    std::uint8_t rxDropped;
    std::uint8_t txBandwidth;
    std::uint8_t txLoading;
};
struct UnifiedBufferStatus {
    std::uint8_t bandwidth;
    std::uint8_t deleted;
    std::uint8_t loading;
    std::uint8_t pointerLoading;
};
constexpr std::size_t kMaxIndividualBuffers = 16;
constexpr std::size_t kMaxUnifiedBuffers = 8;
struct SystemStatusReport {
    BemResult head;
    std::uint32_t individualCount;
    IndividualBufferStatus individual[kMaxIndividualBuffers];
    std::uint32_t unifiedCount;
    UnifiedBufferStatus unified[kMaxUnifiedBuffers];
    std::uint8_t canRxErrors;
    std::uint8_t canTxErrors;
    std::uint8_t canStatus;
    std::uint16_t operatingMode;
};

struct NegativeAckReport {
    BemResult head;
    std::uint32_t uniqueId; // e.g. the message id of the refused command; the header says why
};

struct EraseReport {
    BemResult head;
    std::uint32_t step;
    std::uint32_t steps;
    std::uint32_t sectorStart;
    std::uint32_t sectorLast;
    std::uint32_t sectionSize;
};

// The reset causes are one byte in a 17-byte message and 32 bits otherwise.
int bem_decodeStartupStatus(const ByteZoz* message, StartupStatusReport* report);
// QVN_ERR_BEM_PAYLOAD_MISMATCH for 210 bytes or more.
int bem_decodeErrorReport(const ByteZoz* message, ErrorReport* report);
// More than 16 individual or 8 unified buffers: both counts 0 and QVN_ERR_BEM_PAYLOAD_MISMATCH. The CAN bytes and the
// operating mode are read only when the message still holds them.
int bem_decodeSystemStatus(const ByteZoz* message, SystemStatusReport* report);
int bem_decodeNegativeAck(const ByteZoz* message, NegativeAckReport* report);
int bem_decodeEraseReport(const ByteZoz* message, EraseReport* report);
