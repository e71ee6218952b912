/*
 * Forwards the operations that restart, configure and query the device itself, such as its
 * operating mode, port settings and running time. They go through runCommand, except the operating
 * mode query, which builds its command by hand to pass on the caller's repetition count. Setting
 * the mode also holds the calling thread for a pause afterwards.
 */
#include "runtime/protocol/commands/MaintenanceCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

#include <chrono>
#include <thread>

namespace QCCompLib {

namespace {

// Added to the duration of every mode change, so raising it slows each caller of setOperatingMode.
constexpr auto kOperatingModeSettle = std::chrono::milliseconds(250);

} // namespace

int EndPoint::reInitMainApp(BemResult* result)
{
    return runCommand<ReInitMainApp>(result);
}

int EndPoint::commitToEEPROM(BemResult* result)
{
    return runCommand<CommitToEEPROM>(result);
}

int EndPoint::commitToFlash(BemResult* result)
{
    return runCommand<CommitToFlash>(result);
}

int EndPoint::getHardwareInfo(HardwareInfoResult* result)
{
    return runCommand<GetHardwareInfo>(result);
}

// A retries value of zero or below is passed on as 0, which keeps a negative number from becoming
// a huge unsigned count.
int EndPoint::getOperatingMode(OperatingModeResult* result, int retries)
{
    // The only command whose repetitions its caller chooses.
    GetOperatingMode command(frontend(), result, cipher(), timeoutFor(GetOperatingMode::kDefaultTimeoutMs),
        retries > 0 ? static_cast<std::uint32_t>(retries) : 0u);
    return run(command);
}

int EndPoint::setOperatingMode(int mode, OperatingModeResult* result)
{
    // The mode is cut to 16 bits, so 65537 would go out as 1. The code is kept for after the
    // pause, which also takes place when the command failed.
    const int code = runCommand<SetOperatingMode>(result, static_cast<std::uint16_t>(mode));
    // The device restarts its ports in the new mode; give it time before the next request.
    std::this_thread::sleep_for(kOperatingModeSettle);
    return code;
}

int EndPoint::getPortPCode(PortFlagsResult* result)
{
    return runCommand<GetPortPCode>(result);
}

int EndPoint::setPortPCode(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result)
{
    // The braces widen the length to std::size_t before the template deduces its parameter types,
    // and they reject a narrowing conversion at compile time.
    return runCommand<SetPortPCode>(result, std::size_t { length }, bytes);
}

int EndPoint::getPortDupDelete(PortFlagsResult* result)
{
    return runCommand<GetPortDupDelete>(result);
}

int EndPoint::setPortDupDelete(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result)
{
    return runCommand<SetPortDupDelete>(result, std::size_t { length }, bytes);
}

int EndPoint::getTotalTime(TotalTimeResult* result)
{
    return runCommand<GetTotalTime>(result);
}

int EndPoint::setTotalTime(std::uint32_t totalTimeSeconds, std::uint32_t passkeyId, TotalTimeResult* result)
{
    return runCommand<SetTotalTime>(result, totalTimeSeconds, passkeyId);
}

int EndPoint::getPortBaudrate(std::uint8_t port, PortBaudRateResult* result)
{
    return runCommand<GetPortBaudrate>(result, port);
}

int EndPoint::setPortBaudrate(
    std::uint8_t port, std::uint32_t sessionBaud, std::uint32_t storeBaud, PortBaudRateResult* result)
{
    // Both rates have the same type, so swapping them would still compile; the session rate goes
    // first.
    return runCommand<SetPortBaudrate>(result, port, sessionBaud, storeBaud);
}

} // namespace QCCompLib
