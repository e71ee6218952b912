/*
 * Sends one request and blocks the calling thread until a matching reply or the timeout. Incoming
 * messages pass the filter in onN2kMessage and go to the subclass's onReply, which calls complete
 * to fulfil the promise that execute waits on. m_mutex orders replies against the start and end of
 * a wait.
 */
#include "runtime/protocol/commands/N2kCommand.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/TrafficInterfaces.h"

#include <chrono>
#include <exception>

namespace QCCompLib {

N2kCommand::N2kCommand(std::shared_ptr<INMEA2k> n2k, Encrypt* cipher, std::uint32_t messageId, std::uint8_t priority,
    std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data,
    std::uint32_t timeoutMs)
    : m_n2k(std::move(n2k))
    , m_cipher(cipher)
    , m_timeoutMs(timeoutMs)
    , m_messageId(messageId)
    , m_priority(priority)
    , m_pgn(pgn)
    , m_destination(destination)
    , m_length(length)
    , m_data(data)
{
    (void)m_cipher;
    (void)m_messageId;
}

N2kCommand::~N2kCommand()
{
    if (m_n2k != nullptr)
        m_n2k->removeObserver(this);
}

void N2kCommand::onN2kMessage(const N2KMsg_s& record)
{
    if (record.PGN != replyPgn() || record.source != m_destination)
        return;
    std::lock_guard lock(m_mutex);
    if (!m_accepting || m_completed)
        return;
    // Cut to the record's capacity so that onReply never reads beyond the data array.
    const std::size_t length = record.length < kN2KMsgCapacity ? record.length : kN2KMsgCapacity;
    onReply(record.data, length);
}

void N2kCommand::onError(int code)
{
    std::lock_guard lock(m_mutex);
    m_lastResult = code;
}

void N2kCommand::complete(int code)
{
    // A second set_value on the same promise would throw. No lock is taken here because onReply
    // already runs under m_mutex, which is not recursive.
    if (m_completed)
        return;
    m_completed = true;
    m_promise.set_value(code);
}

int N2kCommand::execute()
{
    if (m_n2k == nullptr)
        return QVN_ERR_NO_OBJECT;
    std::future<int> future;
    {
        std::lock_guard lock(m_mutex);
        // A promise can be fulfilled only once, so each run needs a new one, in place before the
        // observer is registered.
        m_promise = std::promise<int>();
        future = m_promise.get_future();
        m_completed = false;
        m_accepting = true;
    }
    const auto finish = [this](int result) {
        std::lock_guard lock(m_mutex);
        m_accepting = false;
        m_lastResult = result;
        return result;
    };
    // Registered before sending, so that a very quick reply is not missed.
    m_n2k->addObserver(this);
    // Leaving the front end before returning keeps a late reply from reaching a command that
    // is being destroyed.
    struct Leave {
        N2kCommand* command;
        ~Leave() { command->m_n2k->removeObserver(command); }
    } leave { this };
    const int sent = m_n2k->send(m_priority, m_pgn, m_destination, m_length, m_data);
    if (sent != 0)
        return finish(sent);
    try {
        const auto status = future.wait_for(std::chrono::milliseconds(m_timeoutMs));
        if (status == std::future_status::deferred)
            return finish(QVN_ERR_CMD_DEFERRED);
        if (status == std::future_status::timeout) {
            std::lock_guard lock(m_mutex);
            m_accepting = false;
            // A reply may complete between the timeout and taking the lock. It then still counts:
            // the lock is released with this block and future.get returns at once.
            if (!m_completed) {
                m_lastResult = QVN_ERR_CMD_TIMEOUT;
                return m_lastResult;
            }
        }
        return finish(future.get());
    } catch (const std::exception&) {
        return finish(QVN_ERR_CMD_EXCEPTION);
    }
}

} // namespace QCCompLib
