/*
 * Runs a request and its answer across two threads. The caller's thread, in execute, opens an
 * attempt, registers the observer, encodes, sends and waits on a future. The delivering thread
 * enters through MsgObserver into handleResponse, where onResponse decodes and completes the
 * promise. The attempt's flags are shared under m_mutex, and a failed send or a timeout repeats
 * the round until the retries are used up.
 */
#include "runtime/protocol/commands/Command.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/commands/ICommandEndPoint.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/endpoint/SenderCheck.h"
#include "runtime/protocol/frontends/MsgFrontend.h"

#include <algorithm>
#include <chrono>
#include <exception>

namespace QCCompLib {

namespace {
constexpr std::uint64_t kRequestCapacity = 1024;
// How often a wait for an answer looks whether the link is still open.
constexpr std::chrono::milliseconds kLinkLook { 50 };
} // namespace

// Passed on without the bem flag, so no answer header is kept for it.
void MsgObserver::onN2kMessage(ByteZoz* message)
{
    m_command->handleResponse(message);
}
void MsgObserver::onBemResponse(ByteZoz* message)
{
    m_command->handleResponse(message, true);
}

Command::Command(std::shared_ptr<MsgFrontend> frontend, Encrypt* cipher, std::uint32_t responseId,
    std::uint32_t timeoutMs, std::uint32_t retries)
    : m_frontend(std::move(frontend))
    , m_cipher(cipher)
    , m_observer(this)
    , m_responseId(responseId)
    , m_timeoutMs(timeoutMs)
    , m_retries(retries)
{
    byteZozAlloc(&m_request, kRequestCapacity);
}

// Unregisters before the buffer and the members go, as the front end holds a plain pointer to
// m_observer.
Command::~Command()
{
    if (m_frontend != nullptr)
        m_frontend->unregisterObserver(static_cast<int>(m_responseId), &m_observer);
    byteZozFree(&m_request);
}

void Command::setDevice(bool behindGateway, std::uint8_t address)
{
    std::lock_guard lock(m_mutex);
    m_behindGateway = behindGateway;
    m_deviceAddress = address;
}

// A promise can be fulfilled only once, so each attempt gets a new one. Clearing m_answered makes
// answerHeader speak for the latest attempt only.
void Command::openAttempt(std::future<int>& future)
{
    std::lock_guard lock(m_mutex);
    m_promise = std::promise<int>();
    future = m_promise.get_future();
    m_completed = false;
    m_answered = false;
    m_accepting = true;
}

bool Command::closeAttempt()
{
    std::lock_guard lock(m_mutex);
    m_accepting = false;
    return m_completed;
}

// The lock is held through onResponse and is not recursive: an override must not call answerHeader
// or setDevice. Messages outside an open attempt, after its completion or from another device are
// dropped.
void Command::handleResponse(ByteZoz* message, bool bem)
{
    std::lock_guard lock(m_mutex);
    if (!m_accepting || m_completed)
        return;
    if (!isOwnDeviceSender(m_behindGateway, m_deviceAddress, carriedSenderOfDelivery()))
        return;
    if (bem && bem_decodeResponseHeader(message, &m_answerHeader) == 0)
        m_answered = true;
    onResponse(message);
}

bool Command::answerHeader(BemHeader& header)
{
    std::lock_guard lock(m_mutex);
    if (m_answered)
        header = m_answerHeader;
    return m_answered;
}

// A decoder failure outranks the device: code 0 with a header error of 5 completes with 5, while a
// non-zero code stands.
void Command::complete(int code, const BemHeader& header)
{
    completeWith(code != 0 ? code : header.errorCode);
}

void Command::completeWith(int code)
{
    // A second set_value on the same promise would throw.
    if (m_completed)
        return;
    m_completed = true;
    m_promise.set_value(code);
}

// Counts from the latest attempt's start, so time lost on earlier attempts is not included.
void Command::stampTimes(BemResult& result) const
{
    result.responseTime = getSystemTicks();
    result.elapsedMs = result.responseTime - m_startTime;
}

// Waits in slices of at most 50 ms, the last one cut to the time left. A closed link also comes
// back as timeout; execute tells the two apart by asking the front end again.
std::future_status Command::waitForAnswer(std::future<int>& future)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timeoutMs);
    for (;;) {
        const auto left = end - std::chrono::steady_clock::now();
        const std::future_status status
            = future.wait_for(std::min<std::chrono::steady_clock::duration>(left, kLinkLook));
        if (status != std::future_status::timeout || m_frontend->isTransportClosed()
            || std::chrono::steady_clock::now() >= end)
            return status;
    }
}

int Command::execute(std::shared_ptr<ICommandEndPoint> endpoint)
{
    if (m_frontend == nullptr)
        return QVN_ERR_NO_OBJECT;
    const int id = static_cast<int>(m_responseId);
    // No answer is taken once the run is over, so the observer leaves with it: a command being
    // destroyed must not be reached by a late answer.
    struct Leave {
        MsgFrontend* frontend;
        int id;
        IStreamObserver_s* observer;
        ~Leave() { frontend->unregisterObserver(id, observer); }
    } leave { m_frontend.get(), id, &m_observer };
    try {
        for (;;) {
            std::future<int> future;
            openAttempt(future);
            // Registered before the send, so that even an immediate answer finds the observer and
            // an open attempt.
            m_frontend->registerObserver(id, &m_observer);
            const int encoded = encode();
            if (encoded != 0) {
                closeAttempt();
                return encoded;
            }
            // Taken before the send, since the answer may be stamped on the other thread before
            // send returns.
            m_startTime = getSystemTicks();
            int sent = 0;
            if (m_cipher != nullptr && m_cipher->hasCipher())
                sent = m_cipher->encrypt(m_request);
            // A failed encryption leaves sent non-zero, so the request does not go out in clear.
            if (sent == 0)
                sent = m_frontend->send(&m_request);
            // The next attempt encodes into the same buffer, so it is rewound even after a failed
            // send.
            byteZozRewind(&m_request);

            if (m_frontend->isTransportClosed()) {
                closeAttempt();
                m_frontend->unregisterObserver(id, &m_observer);
                return QVN_ERR_CMD_TRANSPORT_CLOSED;
            }
            std::future_status status = std::future_status::timeout;
            // A request that never left cannot be answered: waiting the full time would only
            // hide the failure.
            if (sent == 0)
                status = waitForAnswer(future);
            if (status == std::future_status::deferred) {
                closeAttempt();
                return QVN_ERR_CMD_DEFERRED;
            }
            // An answer that landed between the wait's end and the close still counts.
            if (status == std::future_status::ready || closeAttempt()) {
                // Needed when the future was ready, as the condition then skipped its own close.
                // Taking the lock also waits until the decoding thread has left handleResponse and
                // stopped writing to the result.
                closeAttempt();
                if (endpoint)
                    endpoint->markReplyReceived();
                return future.get();
            }
            if (m_frontend->isTransportClosed()) {
                m_frontend->unregisterObserver(id, &m_observer);
                return QVN_ERR_CMD_TRANSPORT_CLOSED;
            }
            // With m_retries at 1, the first failure raises m_attempts to 1 and sends again; the
            // second ends here with the send's code or a timeout.
            if (m_attempts >= m_retries)
                return sent != 0 ? sent : static_cast<int>(QVN_ERR_CMD_TIMEOUT);
            ++m_attempts;
            // The loop registers the observer again, so it is taken out first.
            m_frontend->unregisterObserver(id, &m_observer);
        }
    } catch (const std::exception&) {
        // Closed here too, so that a late answer cannot write to the caller's record.
        closeAttempt();
        return QVN_ERR_CMD_EXCEPTION;
    }
}

} // namespace QCCompLib
