/*
 * Forwards the bootloader operations to command objects that live on the stack for a single call.
 * Operations without request values go straight through runCommand; the others get their command
 * from makeCommand, fill it in and pass it to run. The caller's result pointer is bound when the
 * command is built, and the code from run is returned unchanged.
 */
#include "runtime/protocol/commands/BootloaderCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

// The bootloader commands take their request parameters through setters after construction.

int EndPoint::bootloaderConnect(std::uint8_t fullAck, BootConnectResult* result)
{
    BootloaderConnect command = makeCommand<BootloaderConnect>(result);
    command.setOption(fullAck);
    return run(command);
}

int EndPoint::bootFinaliseFlash(BemResult* result)
{
    return runCommand<BootFinaliseFlash>(result);
}

int EndPoint::bootReSync(BemResult* result)
{
    return runCommand<BootReSync>(result);
}

int EndPoint::bootEraseFlash(std::uint32_t address, BootEraseResult* result)
{
    BootEraseFlash command = makeCommand<BootEraseFlash>(result);
    command.setAddress(address);
    return run(command);
}

int EndPoint::bootEraseFlashV2(std::uint32_t startAddress, std::uint32_t lastAddress, BootTripleResult* result)
{
    BootEraseFlashV2 command = makeCommand<BootEraseFlashV2>(result);
    command.setAddress(startAddress);
    // Both ends of the range must be set before run; the single-address erase above sends only a
    // start.
    command.setLastAddress(lastAddress);
    return run(command);
}

int EndPoint::bootWriteFlash(
    std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
{
    BootWriteFlash command = makeCommand<BootWriteFlash>(result);
    command.setAddress(address);
    // Pointer and length are handed over together and unchecked here, so data must hold at least
    // length bytes.
    command.setData(data, length);
    return run(command);
}

int EndPoint::bootReadFlash(std::uint32_t address, std::uint8_t count, BootReadResult* result)
{
    BootReadFlash command = makeCommand<BootReadFlash>(result);
    command.setAddress(address);
    // count is one byte wide, so a call can ask for at most 255; a longer range takes several
    // calls with the address moved on.
    command.setSize(count);
    return run(command);
}

int EndPoint::bootCrcFlash(std::uint32_t address, std::uint32_t length, BootTripleResult* result)
{
    BootCrcFlash command = makeCommand<BootCrcFlash>(result);
    command.setAddress(address);
    // Unlike the reads, the length here is 32 bits wide, so one request can span a large range.
    command.setSize(length);
    return run(command);
}

int EndPoint::bootWriteEEPROM(
    std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
{
    BootWriteEEPROM command = makeCommand<BootWriteEEPROM>(result);
    command.setAddress(address);
    command.setData(data, length);
    return run(command);
}

int EndPoint::bootReadEEPROM(std::uint32_t address, std::uint8_t count, BootReadResult* result)
{
    BootReadEEPROM command = makeCommand<BootReadEEPROM>(result);
    command.setAddress(address);
    command.setSize(count);
    return run(command);
}

} // namespace QCCompLib
