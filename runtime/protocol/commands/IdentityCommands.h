#pragma once
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

#include <string>

namespace QCCompLib {

// The device's NMEA 2000 identity (0xA140 to 0xA145).

// Answered in as many messages as the list needs; complete once every entry has arrived.
class GetSupportedPGNList : public Command {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 500;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetSupportedPGNList(std::shared_ptr<MsgFrontend> frontend, SupportedPgnListResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries);

protected:
    int encode() override { return bem_putHeader(0xA140, &m_request, 0); }
    void onResponse(ByteZoz* message) override;

private:
    SupportedPgnListResult* m_result;
};

// Answered either in one message or in five parts (fixed fields, then four texts) that may
// arrive in any order; complete once all five are in.
class GetNMEAProductInfo : public Command {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 500;
    static constexpr std::uint32_t kDefaultRetries = 3;
    static constexpr std::size_t kParts = 5;
    GetNMEAProductInfo(std::shared_ptr<MsgFrontend> frontend, ProductInfoResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries);

protected:
    int encode() override;
    void onResponse(ByteZoz* message) override;

private:
    bool allPartsIn() const;

    ProductInfoResult* m_result;
    bool m_parts[kParts] = {};
};

class GetCANConfig : public PlainCommand<0xA142, 300, 3, true, CanConfigResult, bem_decodeCanConfig> {
    using PlainCommand::PlainCommand;
};
class GetCANInfoField1 : public PlainCommand<0xA143, 300, 2, true, CanInfoFieldResult, bem_decodeCanInfoField> {
    using PlainCommand::PlainCommand;
};
class GetCANInfoField2 : public PlainCommand<0xA144, 300, 2, true, CanInfoFieldResult, bem_decodeCanInfoField> {
    using PlainCommand::PlainCommand;
};
class GetCANInfoField3 : public PlainCommand<0xA145, 300, 2, true, CanInfoFieldResult, bem_decodeCanInfoField> {
    using PlainCommand::PlainCommand;
};

class SetCANConfig : public DecodingCommand<CanConfigResult, bem_decodeCanConfig> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    SetCANConfig(std::shared_ptr<MsgFrontend> frontend, CanConfigResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t preferredAddress, std::uint8_t systemInstance,
        std::uint8_t deviceInstance)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA042, timeoutMs, 1)
        , m_address(preferredAddress)
        , m_system(systemInstance)
        , m_device(deviceInstance)
    {
    }

protected:
    int encode() override { return bem_encodeSetCanConfig(&m_request, m_address, m_system, m_device); }

private:
    std::uint8_t m_address;
    std::uint8_t m_system;
    std::uint8_t m_device;
};

// Sets installation description 1 (ResponseId 41027, 0xA043) or 2 (41028, 0xA044). An answer
// that does not decode is not taken as the answer: the command keeps waiting and repeats.
// A refusal by the device is an answer and ends the command with the device's code.
template <std::uint16_t ResponseId> class SetCANInfoField : public Command {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    SetCANInfoField(std::shared_ptr<MsgFrontend> frontend, CanInfoFieldResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::string text)
        : Command(std::move(frontend), cipher, ResponseId, timeoutMs, 1)
        , m_result(result)
        , m_text(std::move(text))
    {
    }

protected:
    int encode() override
    {
        return bem_encodeSetCanInfoText(ResponseId + 0x100, &m_request, m_text.data(), m_text.size());
    }
    void onResponse(ByteZoz* message) override
    {
        if (m_result == nullptr)
            return;
        const int code = bem_decodeCanInfoField(message, m_result);
        // The decoder reports a device's refusal as its error code: that is an answer too.
        const bool refused = code != 0 && code == m_result->head.header.errorCode;
        if (code != 0 && !refused)
            return;
        stampTimes(m_result->head);
        complete(0, m_result->head.header);
    }

private:
    CanInfoFieldResult* m_result;
    std::string m_text;
};

extern template class SetCANInfoField<41027>;
extern template class SetCANInfoField<41028>;

} // namespace QCCompLib
