/*
 * Forwards the program database operations. The write fills its command through setters, while the
 * others pass their values through the constructor.
 */
#include "runtime/protocol/commands/ProgramDatabaseCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

int EndPoint::programDBSetSector(std::uint32_t sectorId, ProgramSectorResult* result)
{
    return runCommand<ProgramDBSetSector>(result, sectorId);
}

int EndPoint::programDBErase(BemResult* result)
{
    return runCommand<ProgramDBErase>(result);
}

int EndPoint::programDBWriteVerify(std::uint32_t addressOffset, int length, const std::uint8_t* data, BemResult* result)
{
    ProgramDBWriteVerify command = makeCommand<ProgramDBWriteVerify>(result);
    command.setOffset(addressOffset);
    // A negative length becomes 0, since a direct cast of -1 would give the largest std::size_t
    // value.
    command.setData(data, length > 0 ? static_cast<std::size_t>(length) : 0u);
    return run(command);
}

int EndPoint::programDBFinalise(std::uint32_t sectorCrc, ProgramFinaliseResult* result)
{
    return runCommand<ProgramDBFinalise>(result, sectorCrc);
}

int EndPoint::programDBRead(std::uint32_t addressOffset, std::uint8_t blockSize, ProgramReadResult* result)
{
    // The command gets a 32-bit size, but the byte-wide parameter limits one read to 255.
    return runCommand<ProgramDBRead>(result, addressOffset, std::uint32_t { blockSize });
}

} // namespace QCCompLib
