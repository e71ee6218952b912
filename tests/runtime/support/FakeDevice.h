#pragma once
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "runtime/protocol/framing/ISerialiserObserver.h"
#include "support/TestBytes.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace fake_device {

// A scripted device at the far end of a BDTP link. Register it as an observer of the host's
// serialiser; it reads every frame the host sends and answers, framed again, into the host's
// deserialiser from its own thread (as a port reader thread would).
//
// The script is a table of request id -> the messages to send after the 1st, 2nd, ... request
// with that id. A request beyond the listed ones, or an empty entry, gets no answer.
class FakeDevice : public CommonLib::ISerialiserObserver {
public:
    using Answers = std::vector<std::vector<Bytes>>;

    explicit FakeDevice(CommonLib::IDeserialiser& host);
    ~FakeDevice() override;
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    // The id of a BEM request: BST id x 256 + BEM id.
    static int bemRequestId(std::uint16_t messageId) { return messageId; }
    // The id under which the device files an NMEA 2000 send request (0x94) of the PGN.
    static int n2kRequestId(std::uint32_t pgn) { return static_cast<int>(0x40000000u | pgn); }

    void script(int requestId, Answers answers);
    // Sends the message unasked.
    void send(const Bytes& message);

    // Every request received with that id, as sent (after any cipher).
    std::vector<Bytes> requests(int requestId);
    std::size_t requestCount(int requestId) { return requests(requestId).size(); }
    // Waits until everything queued has been delivered to the host.
    void waitIdle();

    int onSerialised(const std::uint8_t* data, std::size_t length) override;
    void onSerialiseError(int) override { }

private:
    struct RequestReader;
    void onRequest(const Bytes& request);
    void run();

    CommonLib::BDTPSerialiser m_deviceSerialiser;
    std::unique_ptr<RequestReader> m_reader;
    CommonLib::BDTPDeserialiser m_requestDeserialiser;
    std::unique_ptr<CommonLib::ISerialiserObserver> m_toHost;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, Answers> m_script;
    std::map<int, std::vector<Bytes>> m_requests;
    std::deque<Bytes> m_outbox;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// A BEM response: message id, sequence, model id, serial id, error code, payload.
Bytes bemResponse(std::uint16_t messageId, const Bytes& payload = {}, std::int32_t errorCode = 0,
    std::uint8_t sequence = 1, std::uint16_t modelId = 39, std::uint32_t serialId = 0x01020304);
// A received NMEA 2000 message (0x93) from source.
Bytes n2kMessage(std::uint32_t pgn, std::uint8_t source, const Bytes& data, std::uint8_t destination = 0);
// The message as a device behind the gateway sends it: carried in the maker's NMEA 2000 PGN.
Bytes carriedFrom(std::uint8_t source, const Bytes& bst);

} // namespace fake_device
