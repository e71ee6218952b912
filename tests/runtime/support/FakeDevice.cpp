/*
 * Plays the far end of a BDTP link with one thread of its own. Host bytes enter through
 * onSerialised, are deframed on the caller's thread and reach onRequest, which files the request
 * under its id and queues the scripted answers. The thread in run() takes messages from that
 * outbox, frames them and passes them to the host's deserialiser. Script, requests, outbox and
 * flags share m_mutex, and m_wake signals changes to them.
 */
#include "runtime/support/FakeDevice.h"

#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

namespace fake_device {

namespace {

// The device's transmitter: hands its frames to the host's deserialiser.
struct ToHost : CommonLib::ISerialiserObserver {
    explicit ToHost(CommonLib::IDeserialiser& host)
        : host(host)
    {
    }
    CommonLib::IDeserialiser& host;
    int onSerialised(const std::uint8_t* data, std::size_t length) override
    {
        host.deserialise(data, length);
        return 0;
    }
    void onSerialiseError(int) override { }
};

// A BEM request gives its BST id and its third byte: A1 01 41 gives 0xA141. For 0x94 the PGN is
// read low byte first from bytes 3 to 5. Anything shorter is filed under -1.
int requestIdOf(const Bytes& m)
{
    if (m.size() >= 6 && m[0] == 0x94)
        return FakeDevice::n2kRequestId(m[3] | m[4] << 8 | m[5] << 16);
    if (m.size() >= 3)
        return m[0] << 8 | m[2];
    return -1;
}

} // namespace

struct FakeDevice::RequestReader : CommonLib::IDeserialiserObserver {
    explicit RequestReader(FakeDevice& device)
        : device(device)
    {
    }
    FakeDevice& device;
    void onDeserialiseError(int) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        device.onRequest(Bytes(message->data, message->data + message->length));
    }
    void onRaw(const ByteZoz*) override { }
};

FakeDevice::FakeDevice(CommonLib::IDeserialiser& host)
    : m_reader(std::make_unique<RequestReader>(*this))
    , m_toHost(std::make_unique<ToHost>(host))
{
    m_requestDeserialiser.addObserver(m_reader.get());
    m_deviceSerialiser.addObserver(m_toHost.get());
    // Started last, since the thread uses the serialiser and its observer at once.
    m_thread = std::thread([this] { run(); });
}

FakeDevice::~FakeDevice()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FakeDevice::script(int requestId, Answers answers)
{
    std::lock_guard lock(m_mutex);
    m_script[requestId] = std::move(answers);
}

void FakeDevice::send(const Bytes& message)
{
    {
        std::lock_guard lock(m_mutex);
        m_outbox.push_back(message);
    }
    m_wake.notify_all();
}

std::vector<Bytes> FakeDevice::requests(int requestId)
{
    std::lock_guard lock(m_mutex);
    return m_requests[requestId];
}

void FakeDevice::waitIdle()
{
    std::unique_lock lock(m_mutex);
    // An empty outbox is not enough: run() takes a message out before delivering it, and m_busy
    // covers that gap.
    m_wake.wait(lock, [this] { return m_outbox.empty() && !m_busy; });
}

int FakeDevice::onSerialised(const std::uint8_t* data, std::size_t length)
{
    m_requestDeserialiser.deserialise(data, length);
    return 0;
}

void FakeDevice::onRequest(const Bytes& request)
{
    {
        std::lock_guard lock(m_mutex);
        const int id = requestIdOf(request);
        auto& seen = m_requests[id];
        seen.push_back(request);
        const auto found = m_script.find(id);
        // The request just filed counts too, so the second one with an id has size 2 and takes
        // entry 1.
        if (found != m_script.end() && seen.size() <= found->second.size())
            for (const Bytes& answer : found->second[seen.size() - 1])
                m_outbox.push_back(answer);
    }
    m_wake.notify_all();
}

void FakeDevice::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_outbox.empty(); });
        // Stopping comes before sending: messages still queued at destruction are dropped.
        if (m_stop)
            return;
        const Bytes message = m_outbox.front();
        m_outbox.pop_front();
        m_busy = true;
        // Delivery runs unlocked, because the host may send its next request from within it, which
        // comes back to onRequest on this thread and takes m_mutex.
        lock.unlock();
        ByteZoz view = viewOf(message);
        m_deviceSerialiser.serialise(&view);
        lock.lock();
        m_busy = false;
        m_wake.notify_all();
    }
}

Bytes bemResponse(std::uint16_t messageId, const Bytes& payload, std::int32_t errorCode, std::uint8_t sequence,
    std::uint16_t modelId, std::uint32_t serialId)
{
    // The length counts what follows it: BEM id, sequence, model id (2), serial id (4) and error
    // code (4) make 12, then the payload.
    Bytes m = { static_cast<std::uint8_t>(messageId >> 8), static_cast<std::uint8_t>(12 + payload.size()),
        static_cast<std::uint8_t>(messageId), sequence };
    return m + le16(modelId) + le32(serialId) + le32(static_cast<std::uint32_t>(errorCode)) + payload;
}

Bytes n2kMessage(std::uint32_t pgn, std::uint8_t source, const Bytes& data, std::uint8_t destination)
{
    // The 11 are priority, PGN (3), destination, source, time stamp (4) and data length.
    Bytes m = { 0x93, static_cast<std::uint8_t>(11 + data.size()), 0x06, static_cast<std::uint8_t>(pgn),
        static_cast<std::uint8_t>(pgn >> 8), static_cast<std::uint8_t>(pgn >> 16), destination, source, 0x78, 0x56,
        0x34, 0x12, static_cast<std::uint8_t>(data.size()) };
    return m + data;
}

Bytes carriedFrom(std::uint8_t source, const Bytes& bst)
{
    return n2kMessage(0x1EF00, source, le16(kMakerProprietaryHeader) + bst, 0x01);
}

} // namespace fake_device
