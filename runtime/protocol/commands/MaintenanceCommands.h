/*
 * Builds the requests for restart, storage, operating mode, port settings and total time, and
 * decodes each answer into the caller's record. Requests without parameters are PlainCommand
 * instances described by an id, default timings and a decoder. Those with parameters derive from
 * DecodingCommand, keep the values as members and write them into the request in encode. Each
 * setter that has a getter here uses the same response id and decoder as that getter, so the
 * record is filled from the device's reply and not from the values sent.
 */
#pragma once
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <cstring>
#include <vector>

namespace QCCompLib {

// Restart, storage and the device's own settings (0xA1xx, answered under 0xA0xx).

class ReInitMainApp : public PlainCommand<0xA100, 300, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};
// With CallerRetries false the constructor takes no retries argument and passes 1. The answer is
// expected under 0xA101 - 0x100 = 0xA001.
class CommitToEEPROM : public PlainCommand<0xA101, 300, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};
class CommitToFlash : public PlainCommand<0xA102, 300, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};
// With CallerRetries true the caller must pass the retries; the 400 ms and 2 given here are only
// published as constants and are not applied by the constructor.
class GetHardwareInfo : public PlainCommand<0xA110, 400, 2, true, HardwareInfoResult, bem_decodeHardwareInfo> {
    using PlainCommand::PlainCommand;
};
class GetOperatingMode : public PlainCommand<0xA111, 300, 1, true, OperatingModeResult, bem_decodeOperatingMode> {
    using PlainCommand::PlainCommand;
};
// Shares the record type with GetPortDupDelete but not the decoder, so the two must not be
// interchanged.
class GetPortPCode : public PlainCommand<0xA113, 300, 2, true, PortFlagsResult, bem_decodePortPCodes> {
    using PlainCommand::PlainCommand;
};
class GetPortDupDelete : public PlainCommand<0xA114, 300, 2, true, PortFlagsResult, bem_decodePortFlags> {
    using PlainCommand::PlainCommand;
};
class GetTotalTime : public PlainCommand<0xA115, 300, 2, true, TotalTimeResult, bem_decodeTotalTime> {
    using PlainCommand::PlainCommand;
};

// Waits for 0xA011, the id GetOperatingMode also gets from 0xA111 - 0x100.
class SetOperatingMode : public DecodingCommand<OperatingModeResult, bem_decodeOperatingMode> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    SetOperatingMode(std::shared_ptr<MsgFrontend> frontend, OperatingModeResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint16_t mode)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA011, timeoutMs, 1)
        , m_mode(mode)
    {
    }

protected:
    int encode() override { return bem_encodeSetOperatingMode(&m_request, m_mode); }

private:
    std::uint16_t m_mode;
};

// Sets the P-code (0xA113) or duplicate-deletion (0xA114) enables of the ports.
template <std::uint16_t RequestId, int (*Decode)(const ByteZoz*, PortFlagsResult*)>
class SetPortFlagsCommand : public DecodingCommand<PortFlagsResult, Decode> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The flags are copied during construction, so the caller's array need not live until execute;
    // the result record must.
    SetPortFlagsCommand(std::shared_ptr<MsgFrontend> frontend, PortFlagsResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::size_t flagCount, const std::uint8_t* flags)
        : DecodingCommand<PortFlagsResult, Decode>(std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, 1)
    {
        // A null array leaves m_flags empty whatever flagCount says, so the encoder is then handed
        // a count of 0.
        if (flags != nullptr)
            m_flags.assign(flags, flags + flagCount);
    }

protected:
    int encode() override
    {
        // The base class depends on Decode, so m_request is found only through this->.
        return bem_encodeSetPortFlags(RequestId, &this->m_request, m_flags.data(), m_flags.size());
    }

private:
    std::vector<std::uint8_t> m_flags;
};
class SetPortPCode : public SetPortFlagsCommand<0xA113, bem_decodePortPCodes> {
    using SetPortFlagsCommand::SetPortFlagsCommand;
};
class SetPortDupDelete : public SetPortFlagsCommand<0xA114, bem_decodePortFlags> {
    using SetPortFlagsCommand::SetPortFlagsCommand;
};

// Answered under 0xA015, as GetTotalTime is (0xA115 - 0x100).
class SetTotalTime : public DecodingCommand<TotalTimeResult, bem_decodeTotalTime> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    SetTotalTime(std::shared_ptr<MsgFrontend> frontend, TotalTimeResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t seconds, std::uint32_t passKey)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA015, timeoutMs, 1)
        , m_seconds(seconds)
        , m_passKey(passKey)
    {
    }

protected:
    int encode() override { return bem_encodeSetTotalTime(&m_request, m_seconds, m_passKey); }

private:
    std::uint32_t m_seconds;
    // Passed to the encoder together with the seconds; nothing is checked on the host side here.
    std::uint32_t m_passKey;
};

// Not a PlainCommand because the request carries the port number; the caller still chooses the
// repetitions.
class GetPortBaudrate : public DecodingCommand<PortBaudRateResult, bem_decodePortBaudRate> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetPortBaudrate(std::shared_ptr<MsgFrontend> frontend, PortBaudRateResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint8_t port)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA017, timeoutMs, retries)
        , m_port(port)
    {
    }

protected:
    int encode() override { return bem_encodeGetPortBaudRate(&m_request, m_port); }

private:
    std::uint8_t m_port;
};

// Shares response id 0xA017 with GetPortBaudrate, so the id alone does not tell which of the two
// requests an answer belongs to.
class SetPortBaudrate : public DecodingCommand<PortBaudRateResult, bem_decodePortBaudRate> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    SetPortBaudrate(std::shared_ptr<MsgFrontend> frontend, PortBaudRateResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t port, std::uint32_t sessionBaudRate, std::uint32_t storeBaudRate)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA017, timeoutMs, 1)
        , m_port(port)
        , m_session(sessionBaudRate)
        , m_store(storeBaudRate)
    {
    }

protected:
    // Session rate comes before store rate. Both are 32-bit integers, so swapping them would
    // compile without complaint.
    int encode() override { return bem_encodeSetPortBaudRate(&m_request, m_port, m_session, m_store); }

private:
    std::uint8_t m_port;
    std::uint32_t m_session;
    std::uint32_t m_store;
};

} // namespace QCCompLib
