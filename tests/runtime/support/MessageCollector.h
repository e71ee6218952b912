#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

// Collects the messages a deserialiser finds, for tests that wait on another thread's bytes.
class MessageCollector : public CommonLib::IDeserialiserObserver {
public:
    using Bytes = std::vector<std::uint8_t>;

    void onDeserialiseError(int) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.emplace_back(message->data, message->data + message->length);
        m_changed.notify_all();
    }
    void onRaw(const ByteZoz*) override { }

    // Whether count messages arrived within a few seconds.
    bool waitForMessages(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_messages.size() >= count; });
    }
    std::vector<Bytes> taken()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Bytes> m_messages;
};
