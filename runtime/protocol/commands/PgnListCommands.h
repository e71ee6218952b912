/*
 * Builds the requests that read, change, clear, default and activate a device's PGN enable lists,
 * and routes the answers to their decoders. A typical command stores its arguments at
 * construction, writes them into m_request in encode, and leaves the answer to the decoder named
 * in its base class. Answers are awaited under the request's id less 0x100, so 0xA146 is answered
 * under 0xA046. The two full-list commands derive from Command directly and override onResponse,
 * because one answer message may not hold the whole list.
 */
#pragma once
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

namespace QCCompLib {

// The device's receive and transmit PGN enable lists (0xA146 to 0xA14F).

class GetRxPGNEnable : public DecodingCommand<RxPgnEnableResult, bem_decodeRxPgnEnable> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 2;
    // The constructor is given the answer's id, 0xA046; the request's own id is left to the
    // encoder. The caller chooses the repeat count, and kDefaultRetries is only a suggested value
    // that nothing here applies by itself.
    GetRxPGNEnable(std::shared_ptr<MsgFrontend> frontend, RxPgnEnableResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t pgn)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA046, timeoutMs, retries)
        , m_pgn(pgn)
    {
    }

protected:
    int encode() override { return bem_encodeGetRxPgnEnable(&m_request, m_pgn); }

private:
    std::uint32_t m_pgn;
};

// Shares the answer id, result type and decoder of GetRxPGNEnable, so a set fills the same result
// struct as a get. Only the encoder differs.
class SetRxPGNEnable : public DecodingCommand<RxPgnEnableResult, bem_decodeRxPgnEnable> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    // There is no retries argument: the repeat count is fixed at 1, unlike the get, where the
    // caller supplies it.
    SetRxPGNEnable(std::shared_ptr<MsgFrontend> frontend, RxPgnEnableResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t pgn, std::uint8_t enable, std::int64_t receiveMask)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA046, timeoutMs, 1)
        , m_pgn(pgn)
        , m_enable(enable)
        , m_mask(receiveMask)
    {
    }

protected:
    // The PGN, the enable byte and the mask travel in one request, so a caller who wants to change
    // just one of the two settings must still supply the other.
    int encode() override { return bem_encodeSetRxPgnEnable(&m_request, m_pgn, m_enable, m_mask); }

private:
    std::uint32_t m_pgn;
    std::uint8_t m_enable;
    // Held as a signed 64-bit value and handed to the encoder unchanged; no range check is made
    // here.
    std::int64_t m_mask;
};

// The transmit counterpart of GetRxPGNEnable. It has its own answer id, 0xA047, so receive and
// transmit answers cannot be taken for one another.
class GetTxPGNEnable : public DecodingCommand<TxPgnEnableResult, bem_decodeTxPgnEnable> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetTxPGNEnable(std::shared_ptr<MsgFrontend> frontend, TxPgnEnableResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t pgn)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA047, timeoutMs, retries)
        , m_pgn(pgn)
    {
    }

protected:
    int encode() override { return bem_encodeGetTxPgnEnable(&m_request, m_pgn); }

private:
    std::uint32_t m_pgn;
};

class SetTxPGNEnable : public DecodingCommand<TxPgnEnableResult, bem_decodeTxPgnEnable> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 300;
    static constexpr std::uint32_t kDefaultRetries = 2;
    // Unlike SetRxPGNEnable, this set takes its repeat count from the caller. A repeat sends the
    // same PGN, enable byte and rate again.
    SetTxPGNEnable(std::shared_ptr<MsgFrontend> frontend, TxPgnEnableResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries, std::uint32_t pgn, std::uint8_t enable,
        std::uint32_t transmitRate)
        : DecodingCommand(std::move(frontend), result, cipher, 0xA047, timeoutMs, retries)
        , m_pgn(pgn)
        , m_enable(enable)
        , m_rate(transmitRate)
    {
    }

protected:
    int encode() override { return bem_encodeSetTxPgnEnable(&m_request, m_pgn, m_enable, m_rate); }

private:
    std::uint32_t m_pgn;
    std::uint8_t m_enable;
    // Handed to the encoder as given, with no conversion or limit applied here.
    std::uint32_t m_rate;
};

// Clear (0xA14A) or restore the defaults of (0xA14C) one list.
template <std::uint16_t RequestId>
class PgnListIdCommand : public DecodingCommand<PgnListIdResult, bem_decodePgnListId> {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 500;
    // The answer id is worked out from the template argument: 0xA14A - 0x100 gives 0xA04A for
    // clear, and 0xA14C gives 0xA04C for defaults. A new instantiation therefore has to follow the
    // same id spacing.
    PgnListIdCommand(std::shared_ptr<MsgFrontend> frontend, PgnListIdResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint8_t listId)
        : DecodingCommand<PgnListIdResult, bem_decodePgnListId>(
            std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, 1)
        , m_listId(listId)
    {
    }

protected:
    // RequestId goes to the encoder because clear and defaults share one payload, the list id, and
    // differ only in the request id.
    int encode() override { return bem_encodePgnListId(RequestId, &this->m_request, m_listId); }

private:
    std::uint8_t m_listId;
};
// A class of its own rather than an alias, so clear and defaults stay distinct types. The
// inherited constructor takes the list id as its last argument.
class ClearPGNEnableList : public PgnListIdCommand<0xA14A> {
    using PgnListIdCommand::PgnListIdCommand;
};
class DefaultPGNEnableList : public PgnListIdCommand<0xA14C> {
    using PgnListIdCommand::PgnListIdCommand;
};

// Takes no list id, unlike clear and defaults, and its answer is decoded for the header alone.
class ActivatePGNEnableLists : public PlainCommand<0xA14B, 500, 1, false, BemResult, bem_decodeHeaderOnly> {
    using PlainCommand::PlainCommand;
};
// Needs no request arguments; the answer is decoded into a PgnListParamsResult.
class GetParamsPGNEnableLists
    : public PlainCommand<0xA14D, 300, 2, true, PgnListParamsResult, bem_decodePgnListParams> {
    using PlainCommand::PlainCommand;
};

// The receive list, in as many messages as it needs.
class GetRxPGNEnableList : public Command {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 1000;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetRxPGNEnableList(std::shared_ptr<MsgFrontend> frontend, RxPgnListResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries);

protected:
    // The request is a bare header: no PGN or list position is sent, so one request asks for the
    // entire list.
    int encode() override { return bem_putHeader(0xA14E, &m_request, 0); }
    void onResponse(ByteZoz* message) override;

private:
    // The caller's struct is written again as each message arrives, so it must stay alive until
    // the command has completed. A null pointer is reported by onResponse as QVN_ERR_NO_OBJECT.
    RxPgnListResult* m_result;
};

// The transmit list: its entries, then the enable bits; complete when both are in.
class GetTxPGNEnableList : public Command {
public:
    static constexpr std::uint32_t kDefaultTimeoutMs = 500;
    static constexpr std::uint32_t kDefaultRetries = 2;
    GetTxPGNEnableList(std::shared_ptr<MsgFrontend> frontend, TxPgnListResult* result, Encrypt* cipher,
        std::uint32_t timeoutMs, std::uint32_t retries);

protected:
    // One request brings both the entries and the enable bits, which onResponse gathers into the
    // same result.
    int encode() override { return bem_putHeader(0xA14F, &m_request, 0); }
    void onResponse(ByteZoz* message) override;

private:
    TxPgnListResult* m_result;
};

} // namespace QCCompLib
