#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/commands/MsgObserver.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>

namespace QCCompLib {

class MsgFrontend;
class Encrypt;
class ICommandEndPoint;

// One request/response exchange with a device: registers for the answer, sends the request,
// and blocks the caller until the answer is decoded, the wait times out (after the given
// number of repetitions) or the link closes. It holds the link's front end alive from its
// construction to its destruction.
//
// The answer is decoded on the front end's dispatching thread. The command's lock covers the
// decode and the completion, and an attempt is closed under it, so once execute returns nothing
// writes to the caller's result record any more.
class Command {
public:
    Command(std::shared_ptr<MsgFrontend> frontend, Encrypt* cipher, std::uint32_t responseId, std::uint32_t timeoutMs,
        std::uint32_t retries);
    virtual ~Command();
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // 0, the device's error code, or a negative code (encoder, decoder, QVN_ERR_CMD_TRANSPORT_CLOSED link closed,
    // QVN_ERR_CMD_TIMEOUT no answer, QVN_ERR_CMD_EXCEPTION/QVN_ERR_CMD_DEFERRED wait failures, or the send's own
    // failure). The end point may be null.
    virtual int execute(std::shared_ptr<ICommandEndPoint> endpoint);

    // The link the command runs on, in place of the one it was built on: the end point hands it
    // the link current when the command starts. Only before execute.
    void runOn(std::shared_ptr<MsgFrontend> frontend) { m_frontend = std::move(frontend); }

    // Which device may answer: by default the link's own device (an answer carried in NMEA 2000
    // from any bus address is not it); a device behind the gateway answers only from its address.
    void setDevice(bool behindGateway, std::uint8_t address);

    std::uint32_t responseId() const { return m_responseId; }
    std::uint32_t attempts() const { return m_attempts; }

    // Called by the response observer; bem: the message is a BEM response (its header is kept as
    // the answer's).
    void handleResponse(ByteZoz* message, bool bem = false);

    // The header of the BEM message the last attempt took as (part of) its answer: false when it
    // took none.
    bool answerHeader(BemHeader& header);

protected:
    // Writes the request into m_request. A non-zero result is returned without sending.
    virtual int encode() = 0;
    // Decodes the answer and completes; runs under the command's lock.
    virtual void onResponse(ByteZoz* /*message*/) { }
    // The value is code, or the header's error code when code is 0. Only the first completion
    // of an attempt counts.
    void complete(int code, const BemHeader& header);
    void completeWith(int code);
    // Sets the record's response time to now and its elapsed time since the request went.
    void stampTimes(BemResult& result) const;
    MsgFrontend* frontend() const { return m_frontend.get(); }

    ByteZoz m_request {};

private:
    void openAttempt(std::future<int>& future);
    // Closes the attempt; true when its value was set before it closed.
    bool closeAttempt();
    // Waits for the attempt's answer for the command's time; a link that closes meanwhile ends
    // the wait at once, as nothing can answer on it any more.
    std::future_status waitForAnswer(std::future<int>& future);

    // Held for the command's whole life, so that the link stays while the command registers,
    // waits and leaves, whatever replaces or drops it meanwhile.
    std::shared_ptr<MsgFrontend> m_frontend;
    Encrypt* m_cipher;
    MsgObserver m_observer;
    std::uint32_t m_responseId;
    std::uint32_t m_timeoutMs;
    std::uint32_t m_retries;
    std::uint32_t m_attempts = 0;
    // Written on the caller's thread, read by the dispatching thread's decode.
    std::atomic<std::uint32_t> m_startTime { 0 };
    bool m_behindGateway = false;
    std::uint8_t m_deviceAddress = 0;

    std::mutex m_mutex;
    std::promise<int> m_promise;
    bool m_accepting = false;
    bool m_completed = false;
    bool m_answered = false;
    BemHeader m_answerHeader {};
};

} // namespace QCCompLib
