#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BootloaderPayloads.h"

#include <cstddef>
#include <cstdint>

// The program-database commands (0xA4, answered under 0xA3) with which a flash sector such as
// the configuration database is written and read back.

// A write request carries the offset, the size byte and the data: what one message can hold.
constexpr std::size_t kProgramMaxWriteBlock = kBemMaxRequestPayload - 5;
constexpr std::uint32_t kProgramSectorUnset = 0x100000;

struct ProgramSectorResult {
    BemResult head;
    std::uint32_t sectorId; // kProgramSectorUnset until an answer is decoded
    std::uint32_t sectorSize;
    std::uint8_t blockCapacity; // largest transfer data block
};

struct ProgramFinaliseResult {
    BemResult head;
    std::uint32_t sectorId;
    std::uint32_t sectorCrc;
};

struct ProgramReadResult {
    BemResult head;
    std::uint32_t sectorId;
    std::uint32_t addressOffset;
    std::uint32_t size;
    std::uint8_t data[kBootMaxBlock];
};

// 0xA401 (erase the sector) carries no payload.
int bem_encodeProgramSetSector(ByteZoz* buffer, std::uint32_t sectorId);
// 0xA402; a block over kProgramMaxWriteBlock bytes is refused (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never cut.
int bem_encodeProgramWrite(ByteZoz* buffer, std::uint32_t addressOffset, const std::uint8_t* data, std::uint32_t size);
int bem_encodeProgramFinalise(ByteZoz* buffer, std::uint32_t crc);
// 0xA404; over 128 bytes (more than an answer carries): QVN_ERR_BEM_BLOCK_TOO_LONG.
int bem_encodeProgramRead(ByteZoz* buffer, std::uint32_t addressOffset, std::uint32_t size);

// Sets the sector id to kProgramSectorUnset before anything is checked.
int bem_decodeProgramSetSector(const ByteZoz* message, ProgramSectorResult* result);
// The device's error code first; then the two fields, which must be there (bytes after them are
// allowed).
int bem_decodeProgramFinalise(const ByteZoz* message, ProgramFinaliseResult* result);
// QVN_ERR_BEM_NOT_RESPONSE for an answer that is not a response, carries a device error or more than 128 bytes.
int bem_decodeProgramRead(const ByteZoz* message, ProgramReadResult* result);
