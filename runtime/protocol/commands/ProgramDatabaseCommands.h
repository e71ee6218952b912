/*
 * Encodes the steps of rewriting a flash sector: choose it, erase it, write blocks at offsets,
 * then finalise with a CRC; a read by offset and size is offered as well. Only ProgramDBSetSector
 * carries a sector id, so the others rely on the sector having been set on the device first.
 * Answers are awaited under the request's id less 0x100, for example 0xA300 for 0xA400.
 */
#pragma once
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <vector>

namespace QCCompLib {

// Writing and reading a flash sector such as the configuration database (0xA400 to 0xA404).
// The programming engine repeats a failed step itself, so by default these are sent once.

class ProgramDBSetSector : public DecodingCommand<ProgramSectorResult, bem_decodeProgramSetSector> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 0;
    // The answer has a result type of its own, ProgramSectorResult, where erase and write get back
    // only a header.
    ProgramDBSetSector(std::shared_ptr<MsgFrontend> frontend, ProgramSectorResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t sectorId)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA300, timeoutMs, retries)
        , m_sector(sectorId)
    {
    }

protected:
    int encode() override { return bem_encodeProgramSetSector(&m_request, m_sector); }

private:
    std::uint32_t m_sector;
};

// Carries no sector or range argument, so what is erased depends on the sector chosen beforehand.
class ProgramDBErase : public PlainCommand<0xA401, 500, 0, true, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};

// A block longer than one request holds is refused by the encoder (QVN_ERR_BEM_PAYLOAD_TOO_LONG), never cut.
class ProgramDBWriteVerify : public DecodingCommand<BemResult, bem_decodeHeaderOnly> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 0;
    // Offset and data are not constructor arguments: they come from setOffset and setData, which
    // must be called before the command is executed. Until then the offset is 0 and the block is
    // empty.
    ProgramDBWriteVerify(std::shared_ptr<MsgFrontend> frontend, BemResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA302, timeoutMs, retries)
    {
    }
    // The offset does not advance after a write. A caller sending several blocks through one
    // object must set both offset and data for each.
    void setOffset(std::uint32_t offset) { m_offset = offset; }
    void setData(const std::uint8_t* bytes, std::size_t count)
    {
        // The bytes are copied, so the caller's buffer may be reused once this returns. A null
        // pointer clears the block whatever count says, so bytes from an earlier call are not sent
        // again.
        if (bytes != nullptr)
            m_data.assign(bytes, bytes + count);
        else
            m_data.clear();
    }

protected:
    int encode() override
    {
        // The offset is sent along with the bytes, so a repeated request writes the same block to
        // the same place.
        return bem_encodeProgramWrite(&m_request, m_offset, m_data.data(), static_cast<std::uint32_t>(m_data.size()));
    }

private:
    std::uint32_t m_offset = 0;
    std::vector<std::uint8_t> m_data;
};

class ProgramDBFinalise : public DecodingCommand<ProgramFinaliseResult, bem_decodeProgramFinalise> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 500;
    static constexpr std::uint32_t kDefaultRetries = 0;
    // The CRC comes from the caller; nothing here computes it from the blocks written, so it has
    // to be worked out over the same data that was sent.
    ProgramDBFinalise(std::shared_ptr<MsgFrontend> frontend, ProgramFinaliseResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t sectorCrc)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA303, timeoutMs, retries)
        , m_crc(sectorCrc)
    {
    }

protected:
    int encode() override { return bem_encodeProgramFinalise(&m_request, m_crc); }

private:
    std::uint32_t m_crc;
};

class ProgramDBRead : public DecodingCommand<ProgramReadResult, bem_decodeProgramRead> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 0;
    ProgramDBRead(std::shared_ptr<MsgFrontend> frontend, ProgramReadResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t offset, std::uint32_t size)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA304, timeoutMs, retries)
        , m_offset(offset)
        , m_size(size)
    {
    }

protected:
    // No limit is put on the size here; it goes to the encoder as the caller gave it.
    int encode() override { return bem_encodeProgramRead(&m_request, m_offset, m_size); }

private:
    std::uint32_t m_offset;
    std::uint32_t m_size;
};

} // namespace QCCompLib
