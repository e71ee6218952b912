#pragma once
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>

namespace QCCompLib {

class INMEA2k;
class Encrypt;

// A request sent to another device as an NMEA 2000 message, answered by an NMEA 2000 message
// from the addressed device, of the same PGN unless the command says which. One attempt, no
// repetition.
class N2kCommand : public INMEA2kObserver_s {
public:
    // The data is the caller's and must outlive execute.
    N2kCommand(std::shared_ptr<INMEA2k> n2k, Encrypt* cipher, std::uint32_t messageId, std::uint8_t priority,
        std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data,
        std::uint32_t timeoutMs);
    virtual ~N2kCommand();
    N2kCommand(const N2kCommand&) = delete;
    N2kCommand& operator=(const N2kCommand&) = delete;

    void onN2kMessage(const N2KMsg_s& record) override;
    // Kept as the last result; the wait goes on.
    void onError(int code) override;

    // 0, the reply's code, the send's failure, QVN_ERR_CMD_TIMEOUT without reply,
    // QVN_ERR_CMD_EXCEPTION/QVN_ERR_CMD_DEFERRED wait failures.
    virtual int execute();
    int lastResult() const { return m_lastResult; }

protected:
    // The PGN of the addressed device's answer.
    virtual std::uint32_t replyPgn() const { return m_pgn; }
    // One reply from the addressed device; runs under the command's lock.
    virtual void onReply(const std::uint8_t* /*data*/, std::size_t /*length*/) { }
    // Only the first completion counts.
    void complete(int code);

    const std::uint8_t* requestData() const { return m_data; }
    std::uint32_t requestLength() const { return m_length; }

private:
    // Held for the command's whole life: the link stays while the command waits and leaves.
    std::shared_ptr<INMEA2k> m_n2k;
    Encrypt* m_cipher;
    std::uint32_t m_timeoutMs;
    std::uint32_t m_messageId;
    std::uint8_t m_priority;
    std::uint32_t m_pgn;
    std::uint8_t m_destination;
    std::uint32_t m_length;
    const std::uint8_t* m_data;
    int m_lastResult = 0;

    std::mutex m_mutex;
    std::promise<int> m_promise;
    bool m_accepting = false;
    bool m_completed = false;
};

} // namespace QCCompLib
