/*
 * Drives a test jig: channel range and current feed settings, analogue samples, the lid switch,
 * the USB port of the device under test, and an I2C bus. Families that share a payload are
 * templates on the request id, and thin subclasses pick the id and inherit or narrow the
 * constructor. Each command encodes its stored arguments into m_request and has the answer decoded
 * into the caller's result. Answers are awaited under the request's id less 0x100.
 */
#pragma once
#include "runtime/protocol/codec/TestJigPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <vector>

namespace QCCompLib {

// Test-jig commands (0xA160 to 0xA17A).

template <std::uint16_t RequestId>
class GetChannelSettingCommand : public DecodingCommand<ChannelSettingResult, bem_decodeChannelSetting> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The answer id follows from the template argument: 0xA160 - 0x100 is 0xA060, and 0xA161 gives
    // 0xA061. An id outside this spacing would wait for the wrong answer.
    GetChannelSettingCommand(std::shared_ptr<MsgFrontend> frontend, ChannelSettingResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint8_t channel)
        : DecodingCommand<ChannelSettingResult, bem_decodeChannelSetting>(
            std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, retries)
        , m_channel(channel)
    {
    }

protected:
    // The encoder needs RequestId because range and feed requests have the same payload, one
    // channel byte, and are told apart only by their id.
    int encode() override { return bem_encodeGetChannelSetting(RequestId, &this->m_request, m_channel); }

private:
    std::uint8_t m_channel;
};

// Uses the same answer id, result type and decoder as the get for that RequestId, so a set also
// fills a ChannelSettingResult.
template <std::uint16_t RequestId>
class SetChannelSettingCommand : public DecodingCommand<ChannelSettingResult, bem_decodeChannelSetting> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The repeat count is fixed at 1 for sets, so it is not an argument as it is in
    // GetChannelSettingCommand.
    SetChannelSettingCommand(std::shared_ptr<MsgFrontend> frontend, ChannelSettingResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t channel, std::uint8_t setting)
        : DecodingCommand<ChannelSettingResult, bem_decodeChannelSetting>(
            std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, 1)
        , m_channel(channel)
        , m_setting(setting)
    {
    }

protected:
    // Neither the channel nor the setting is range-checked here; both are passed on as the bytes
    // given.
    int encode() override { return bem_encodeSetChannelSetting(RequestId, &this->m_request, m_channel, m_setting); }

private:
    std::uint8_t m_channel;
    std::uint8_t m_setting;
};

// GetChannelRange takes its repetitions from the caller (2 by default); GetChannelIFeed repeats once.
class GetChannelRange : public GetChannelSettingCommand<0xA160> {
public:
    static constexpr std::uint32_t kDefaultRetries = 2;
    using GetChannelSettingCommand::GetChannelSettingCommand;
};
// Shares id 0xA160 with GetChannelRange; the setting byte added by the encoder is what the get
// lacks.
class SetChannelRange : public SetChannelSettingCommand<0xA160> {
    using SetChannelSettingCommand::SetChannelSettingCommand;
};
class GetChannelIFeed : public GetChannelSettingCommand<0xA161> {
public:
    // Narrows the inherited constructor by supplying the repeat count itself. The base takes that
    // count before the channel, so the order of the last two arguments matters: both are integers
    // and a swap would compile.
    GetChannelIFeed(std::shared_ptr<MsgFrontend> frontend, ChannelSettingResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t channel)
        : GetChannelSettingCommand(std::move(frontend), result, cipher, timeoutMs, 1, channel)
    {
    }
};
class SetChannelIFeed : public SetChannelSettingCommand<0xA161> {
    using SetChannelSettingCommand::SetChannelSettingCommand;
};

// Asks for a number of samples from one channel, which is identified by a type and a channel
// number together.
class AnlgSampleRqst : public DecodingCommand<SampleRequestResult, bem_decodeSampleRequest> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    AnlgSampleRqst(std::shared_ptr<MsgFrontend> frontend, SampleRequestResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t channelType, std::uint8_t channel, std::uint8_t sampleCount)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA062, timeoutMs, 1)
        , m_type(channelType)
        , m_channel(channel)
        , m_count(sampleCount)
    {
    }

protected:
    // The three values are single bytes of the same type, so the compiler would not notice if
    // type, channel and count were passed in the wrong order.
    int encode() override { return bem_encodeSampleRequest(&m_request, m_type, m_channel, m_count); }

private:
    std::uint8_t m_type;
    std::uint8_t m_channel;
    std::uint8_t m_count;
};

// The lid, bus-fault and port-power queries have no arguments and share FlagResult and its
// decoder; only their request ids differ.
class GetJigLidMicroswitch : public PlainCommand<0xA170, 300, 1, false, FlagResult, bem_decodeFlag> {
    using PlainCommand::PlainCommand;
};
class GetEutUsbBusFault : public PlainCommand<0xA175, 300, 1, false, FlagResult, bem_decodeFlag> {
    using PlainCommand::PlainCommand;
};
class GetEutUsbPortPwr : public PlainCommand<0xA176, 300, 1, false, FlagResult, bem_decodeFlag> {
    using PlainCommand::PlainCommand;
};
// Start, write, read and stop are separate commands, so the caller puts a bus transfer together by
// executing them in order. Nothing here issues a stop when a step in between fails.
class SetI2C_Start : public PlainCommand<0xA177, 300, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};
class SetI2C_Stop : public PlainCommand<0xA178, 300, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};

// One selection byte for the USB port of the device under test.
template <std::uint16_t RequestId> class SelectionCommand : public DecodingCommand<BemResult, bem_decodeHeaderOnly> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The answer is only a header, so the result shows how the device answered but does not return
    // the selection now in force.
    SelectionCommand(std::shared_ptr<MsgFrontend> frontend, BemResult* result, Encrypt* cipher, std::uint32_t timeoutMs,
        std::uint8_t selection)
        : DecodingCommand<BemResult, bem_decodeHeaderOnly>(
            std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, 1)
        , m_selection(selection)
    {
    }

protected:
    // All four USB selections go through this one encoder, with RequestId deciding which of them
    // the byte applies to.
    int encode() override { return bem_encodeSelection(RequestId, &this->m_request, m_selection); }

private:
    std::uint8_t m_selection;
};
// The meaning of the selection byte depends on the subclass, and the base accepts any value from 0
// to 255.
class SetEutUsbILimitSelect : public SelectionCommand<0xA171> {
    using SelectionCommand::SelectionCommand;
};
class SetEutUsbVBUS : public SelectionCommand<0xA172> {
    using SelectionCommand::SelectionCommand;
};
class SetEutUsbDPDM : public SelectionCommand<0xA173> {
    using SelectionCommand::SelectionCommand;
};
class SetEutUsbOCS : public SelectionCommand<0xA174> {
    using SelectionCommand::SelectionCommand;
};

// Bytes that do not fit one request are refused whole (QVN_ERR_CMD_DATA_TOO_LONG), never cut to a count byte.
class SetI2C_WriteBytes : public DecodingCommand<BemResult, bem_decodeHeaderOnly> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // There is no argument for a device address; the command sends just the bytes it is given.
    SetI2C_WriteBytes(std::shared_ptr<MsgFrontend> frontend, BemResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::size_t count, const std::uint8_t* bytes)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA079, timeoutMs, 1)
    {
        // The copy lets the caller free its buffer before execute. With a null pointer, count is
        // ignored and the write holds no bytes.
        if (bytes != nullptr)
            m_bytes.assign(bytes, bytes + count);
    }

protected:
    int encode() override
    {
        // The count byte travels with the bytes.
        if (!fitsOneRequest(m_bytes.size() + 1))
            return QVN_ERR_CMD_DATA_TOO_LONG;
        // Reached only when the bytes and their count byte fit together: a write of 10 bytes is
        // checked as 11. Checking the size while it is still a std::size_t keeps a large count
        // from being narrowed first.
        return bem_encodeI2cWrite(&m_request, m_bytes.data(), m_bytes.size());
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

// The bytes read come back in a ByteArrayResult, the type the tunnel commands use too, but through
// a decoder of its own.
class GetI2C_ReadBytes : public DecodingCommand<ByteArrayResult, bem_decodeI2cRead> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // The count is one byte wide, so a single command can ask for at most 255 bytes; a longer read
    // takes several commands.
    GetI2C_ReadBytes(std::shared_ptr<MsgFrontend> frontend, ByteArrayResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t count)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA07A, timeoutMs, 1)
        , m_count(count)
    {
    }

protected:
    int encode() override { return bem_encodeI2cRead(&m_request, m_count); }

private:
    std::uint8_t m_count;
};

} // namespace QCCompLib
