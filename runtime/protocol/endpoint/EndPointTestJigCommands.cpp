/*
 * Forwards the test jig operations: analogue channel settings and samples, the USB lines of the
 * unit under test, and raw I2C steps. Each call runs one command through runCommand and keeps
 * nothing afterwards. An I2C exchange is therefore made up by the caller, who issues start, write,
 * read and stop as separate operations.
 */
#include "runtime/protocol/commands/TestJigCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

int EndPoint::getChannelRange(std::uint8_t channelId, ChannelSettingResult* result)
{
    return runCommand<GetChannelRange>(result, channelId);
}

int EndPoint::setChannelRange(std::uint8_t channelId, std::uint8_t range, ChannelSettingResult* result)
{
    // Channel and range are both single bytes, so the compiler would not notice them swapped; the
    // channel goes first, as in the feed setter.
    return runCommand<SetChannelRange>(result, channelId, range);
}

int EndPoint::getChannelIFeed(std::uint8_t channelId, ChannelSettingResult* result)
{
    return runCommand<GetChannelIFeed>(result, channelId);
}

int EndPoint::setChannelIFeed(std::uint8_t channelId, std::uint8_t iFeedLevel, ChannelSettingResult* result)
{
    return runCommand<SetChannelIFeed>(result, channelId, iFeedLevel);
}

int EndPoint::anlgSampleRqst(
    std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount, SampleRequestResult* result)
{
    // Three arguments of the same type are matched by position alone: type, then channel, then
    // sample count.
    return runCommand<AnlgSampleRqst>(result, channelType, channelId, sampleCount);
}

int EndPoint::getJigLidMicroswitch(FlagResult* result)
{
    return runCommand<GetJigLidMicroswitch>(result);
}

int EndPoint::setEutUsbILimitSelect(std::uint8_t select, BemResult* result)
{
    return runCommand<SetEutUsbILimitSelect>(result, select);
}

int EndPoint::setEutUsbVBUS(std::uint8_t enable, BemResult* result)
{
    return runCommand<SetEutUsbVBUS>(result, enable);
}

int EndPoint::setEutUsbDPDM(std::uint8_t enable, BemResult* result)
{
    return runCommand<SetEutUsbDPDM>(result, enable);
}

int EndPoint::setEutUsbOCS(std::uint8_t input, BemResult* result)
{
    return runCommand<SetEutUsbOCS>(result, input);
}

int EndPoint::getEutUsbBusFault(FlagResult* result)
{
    return runCommand<GetEutUsbBusFault>(result);
}

int EndPoint::getEutUsbPortPwr(FlagResult* result)
{
    return runCommand<GetEutUsbPortPwr>(result);
}

int EndPoint::setI2C_Start(BemResult* result)
{
    return runCommand<SetI2C_Start>(result);
}

int EndPoint::setI2C_Stop(BemResult* result)
{
    return runCommand<SetI2C_Stop>(result);
}

int EndPoint::setI2C_WriteBytes(std::uint8_t length, const std::uint8_t* bytes, BemResult* result)
{
    // The length is widened to std::size_t before deduction. Being one byte in the signature, it
    // limits a single write to 255 bytes.
    return runCommand<SetI2C_WriteBytes>(result, std::size_t { length }, bytes);
}

int EndPoint::getI2C_ReadBytes(std::uint8_t byteCount, ByteArrayResult* result)
{
    // Here the count stays a single byte, so no more than 255 bytes can be asked for at once.
    return runCommand<GetI2C_ReadBytes>(result, byteCount);
}

} // namespace QCCompLib
