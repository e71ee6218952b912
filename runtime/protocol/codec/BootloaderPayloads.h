#pragma once
#include "common/support/ByteZoz.h"
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>
#include <cstdint>

// The bootloader's base commands (0xA6, answered under 0xA5) and codec commands (0xA8, answered
// under 0xA7) with which firmware and EEPROM are erased, written, read and checked.

// Largest data block of one bootloader read or write.
constexpr std::size_t kBootMaxBlock = 128;

// The request parameters that every bootloader command carries.
struct Bootloader {
    std::uint8_t option = 0; // connect: 1 = send the full information, 0 = header only
    std::uint32_t size = 0; // bytes to read, write or check
    std::uint32_t address = 0; // start address
    std::uint32_t lastAddress = 0; // last address of an erase-section operation
    std::uint8_t data[kBootMaxBlock] = {};

    // Takes the bytes to write and their count as the size. More than one block is refused
    // with QVN_ERR_BEM_BLOCK_TOO_LONG and nothing is taken: firmware is never cut short.
    int setData(const void* bytes, std::uint32_t count);
};

// The answer to connect, as the device model's bootloader information record reads it: 40
// bytes of head, the bootloader part from byte 44 and the main application part from byte 132.
struct BootConnectResult {
    BemResult head;
    std::uint8_t fullResponse; // 1 once a payload was decoded
    std::uint32_t structureId; // 1 or 4
    std::uint32_t serialId;
    std::uint32_t hardwareId; // PCB and bill-of-materials revision
    std::uint32_t bootloaderCrcId;
    std::uint16_t bootloaderVersion;
    CalendarDate bootloaderDate;
    ClockTime bootloaderTime;
    std::uint32_t bootloaderSize; // bytes
    std::uint8_t codecIdDeviceToHost;
    std::uint8_t codecIdHostToDevice;
    std::uint8_t architectureId;
    std::uint8_t blockCapacity; // largest data block per message
    std::uint32_t flashSize;
    std::uint8_t uniqueId[12];
    std::uint8_t macAddress[8]; // all 0xFF when not sent
    std::uint8_t mainApplication; // 1 when the main application block was decoded
    std::uint32_t mainStructureId;
    std::uint32_t mainCrcId;
    std::uint16_t mainVersion;
    CalendarDate mainDate;
    ClockTime mainTime;
    std::uint16_t modelId;
    std::uint16_t modelSubId;
};
static_assert(sizeof(BootConnectResult) == 180);

struct BootEraseResult {
    BemResult head;
    std::uint32_t startAddress;
    std::uint32_t size;
};

// Erase section: start address, last address, section size. Check: start address, size, CRC.
struct BootTripleResult {
    BemResult head;
    std::uint32_t values[3];
};

struct BootReadResult {
    BemResult head;
    std::uint32_t address;
    std::uint32_t size;
    std::uint8_t data[kBootMaxBlock];
};

struct BootWriteResult {
    BemResult head;
    std::uint32_t address;
    std::uint32_t size;
};

// Connect (0xA600). Finalise flash (0xA603) and re-synchronise the codec (0xA610) carry no payload.
int bem_encodeBootConnect(ByteZoz* buffer, std::uint8_t fullAcknowledge);
int bem_encodeBootErasePage(ByteZoz* buffer, std::uint32_t pageAddress);
// Write and verify flash (0xA802) or EEPROM (0xA806); over 128 bytes: QVN_ERR_BEM_BLOCK_TOO_LONG, nothing written.
int bem_encodeBootWrite(
    std::uint16_t messageId, ByteZoz* buffer, std::uint32_t address, const std::uint8_t* data, std::uint32_t size);
int bem_encodeBootEraseSection(ByteZoz* buffer, std::uint32_t startAddress, std::uint32_t lastAddress);
// Read flash (0xA804) or EEPROM (0xA807); over 128 bytes: QVN_ERR_BEM_BLOCK_TOO_LONG, nothing written.
int bem_encodeBootRead(std::uint16_t messageId, ByteZoz* buffer, std::uint32_t address, std::uint32_t size);
// CRC of a flash block (0xA805); the size is a full 32-bit field.
int bem_encodeBootCrc(ByteZoz* buffer, std::uint32_t address, std::uint32_t size);

// Clears the record first. A header-only answer gives 0 with the full-response flag 0.
// Payloads: 44 (structure 1 or 4), 52 (structure 4 with MAC), 62 and 70 (the same with the main
// application block). QVN_ERR_BEM_BAD_ID for a structure id other than 1 or 4, QVN_ERR_BEM_NOT_RESPONSE for a payload below its
// structure's minimum, QVN_ERR_BOOT_MAIN_APP_STRUCTURE for a main application block whose structure id is not 2 (the
// bootloader fields stay filled), QVN_ERR_BEM_PAYLOAD_MISMATCH for a payload not consumed exactly.
int bem_decodeBootConnect(const ByteZoz* message, BootConnectResult* result);
int bem_decodeBootErase(const ByteZoz* message, BootEraseResult* result);
int bem_decodeBootTriple(const ByteZoz* message, BootTripleResult* result);
// QVN_ERR_BEM_PAYLOAD_MISMATCH for more than 128 data bytes.
int bem_decodeBootRead(const ByteZoz* message, BootReadResult* result);
int bem_decodeBootWrite(const ByteZoz* message, BootWriteResult* result);
