#pragma once
#include "common/support/ByteZoz.h"
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// Device maintenance of the main application: restart and commits (header-only answers),
// hardware information, operating mode, port flag sets, total operating time, port baud rates.

struct HardwareInfoResult {
    BemResult head;
    std::uint32_t bootloaderVersion; // hundredths
    CalendarDate bootloaderDate;
    ClockTime bootloaderTime;
    std::uint32_t applicationVersion; // thousandths
    CalendarDate applicationDate;
    ClockTime applicationTime;
    std::uint32_t hardwareVersion; // hundredths
    ClockTime totalOperatingTime;
    std::uint16_t modelSubId;
    std::uint16_t operatingMode;
};
// The device model keeps this record byte for byte under the name of a reply record.
using HardwareInfoReply = HardwareInfoResult;
static_assert(sizeof(HardwareInfoResult) == 140);

struct OperatingModeResult {
    BemResult head;
    std::uint32_t operatingMode;
};

constexpr std::size_t kBemMaxPortFlags = 16;
struct PortFlagsResult {
    BemResult head;
    std::uint64_t flagCount;
    std::uint8_t flags[kBemMaxPortFlags]; // one per port, 0 or 1
};

struct TotalTimeResult {
    BemResult head;
    std::uint32_t valid; // 1 once decoded
    std::uint32_t seconds;
};

struct PortBaudRateResult {
    BemResult head;
    std::uint8_t portCount;
    std::uint8_t port;
    std::uint8_t hardwareProtocol;
    std::uint32_t sessionBaudRate; // in use
    std::uint32_t storeBaudRate; // kept in non-volatile memory
};

// Requests (0xA100, 0xA101, 0xA102, 0xA110, the get forms of 0xA111, 0xA113, 0xA114 and 0xA115
// carry no payload: bem_putHeader with length 0).
int bem_encodeSetOperatingMode(ByteZoz* buffer, std::uint16_t mode);
// Set P-code enables (0xA113) or duplicate-deletion enables (0xA114): a count byte and the flags.
int bem_encodeSetPortFlags(std::uint16_t messageId, ByteZoz* buffer, const std::uint8_t* flags, std::size_t count);
int bem_encodeSetTotalTime(ByteZoz* buffer, std::uint32_t seconds, std::uint32_t passKey);
int bem_encodeGetPortBaudRate(ByteZoz* buffer, std::uint8_t port);
int bem_encodeSetPortBaudRate(
    ByteZoz* buffer, std::uint8_t port, std::uint32_t sessionBaudRate, std::uint32_t storeBaudRate);

// Error-first: a device error is returned before any field is read, leaving the record as it was.
int bem_decodeHardwareInfo(const ByteZoz* message, HardwareInfoResult* result);
int bem_decodeOperatingMode(const ByteZoz* message, OperatingModeResult* result);
// More than 16 flags: QVN_ERR_BEM_PAYLOAD_MISMATCH. A payload not consumed exactly: QVN_ERR_BEM_NOT_RESPONSE for P-codes, QVN_ERR_BEM_PAYLOAD_MISMATCH for
// duplicate deletion (the devices' own convention).
int bem_decodePortPCodes(const ByteZoz* message, PortFlagsResult* result);
int bem_decodePortFlags(const ByteZoz* message, PortFlagsResult* result);
// The message must be exactly 18 bytes; otherwise valid and seconds are 0 and the result QVN_ERR_BEM_PAYLOAD_MISMATCH.
int bem_decodeTotalTime(const ByteZoz* message, TotalTimeResult* result);
int bem_decodePortBaudRate(const ByteZoz* message, PortBaudRateResult* result);
