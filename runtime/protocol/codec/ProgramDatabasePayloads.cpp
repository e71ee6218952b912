/*
 * Builds the requests that select, write, finalise and read a flash sector, and decodes the
 * answers. Block sizes are checked before a request is built, and again before answer data is
 * copied. The decoders differ in strictness: set-sector and read finish with endDecode, while
 * finalise only asks that its two fields could be read.
 */
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

using namespace codec_detail;

int bem_encodeProgramSetSector(ByteZoz* buffer, std::uint32_t sectorId)
{
    return putRequest(0xA400, buffer, { { sectorId, 4 } });
}

int bem_encodeProgramWrite(ByteZoz* buffer, std::uint32_t addressOffset, const std::uint8_t* data, std::uint32_t size)
{
    // Checked before the size is put into its single byte.
    if (size > kProgramMaxWriteBlock)
        return refuse(buffer, QVN_ERR_BEM_PAYLOAD_TOO_LONG);
    // The data size is passed along with the two fields, and putTail adds the data itself only
    // once they have been put successfully.
    const int rc = putRequest(0xA402, buffer, { { addressOffset, 4 }, { size, 1 } }, size);
    return rc == QVN_SUCCESS ? putTail(buffer, data, size) : rc;
}

int bem_encodeProgramFinalise(ByteZoz* buffer, std::uint32_t crc)
{
    return putRequest(0xA403, buffer, { { crc, 4 } });
}

int bem_encodeProgramRead(ByteZoz* buffer, std::uint32_t addressOffset, std::uint32_t size)
{
    if (size > kBootMaxBlock)
        return refuse(buffer, QVN_ERR_BEM_BLOCK_TOO_LONG);
    return putRequest(0xA404, buffer, { { addressOffset, 4 }, { size, 1 } });
}

int bem_decodeProgramSetSector(const ByteZoz* message, ProgramSectorResult* result)
{
    // Done first so that an answer refused by beginDecode does not leave the sector id of an
    // earlier one in the record.
    if (result != nullptr)
        result->sectorId = kProgramSectorUnset;
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->sectorId = bem_readU32(message, &c);
    result->sectorSize = bem_readU32(message, &c);
    result->blockCapacity = bem_readU8(message, &c);
    return endDecode(message, c);
}

int bem_decodeProgramFinalise(const ByteZoz* message, ProgramFinaliseResult* result)
{
    const int rc = bem_decodeHeaderOnly(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->sectorId = bem_readU32(message, &c);
    result->sectorCrc = bem_readU32(message, &c);
    // A read past the end leaves the cursor invalid, so one test covers both fields.
    return c == kBemCursorInvalid ? QVN_ERR_BEM_PAYLOAD_MISMATCH : QVN_SUCCESS;
}

int bem_decodeProgramRead(const ByteZoz* message, ProgramReadResult* result)
{
    int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // The device's own code stays readable in head, though the caller gets
    // QVN_ERR_BEM_NOT_RESPONSE.
    if (result->head.header.errorCode != 0)
        return QVN_ERR_BEM_NOT_RESPONSE;
    BemCursor c = 0;
    result->sectorId = bem_readU32(message, &c);
    result->addressOffset = bem_readU32(message, &c);
    const std::uint8_t size = bem_readU8(message, &c);
    // Must precede the copy: data holds kBootMaxBlock bytes, and size is stored only once it is
    // known to fit.
    if (size > kBootMaxBlock)
        return QVN_ERR_BEM_NOT_RESPONSE;
    result->size = size;
    bem_readBytes(message, &c, result->data, size);
    return endDecode(message, c);
}
