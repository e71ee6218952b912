#pragma once
#include "../mdns/MdnsTestSupport.h"
#include "common/format/SafeFormat.h"
#include "common/logging/ILogger.h"
#include "runtime/core/ipnet/IIpDiscoveryHost.h"
#include "runtime/core/network/INetworkObserver_s.h"
#include "runtime/protocol/timeouts/CommandTimeout.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/support/FakeDevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The surroundings of an IP network in tests: multicast sockets that the test speaks through,
// devices that answer the link check from a script, and a log and observer to look at.

namespace ipnet_test {

using mdns_test::Bytes;

// Waits for something other threads bring about; false if it never happens.
inline bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 5000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

struct LogRecorder : CommonLib::NullLogger {
    using CommonLib::NullLogger::logf;
    struct Row {
        int code;
        std::string text;
    };
    void logf(int code, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        std::string text = vformatString(format, args);
        va_end(args);
        std::lock_guard lock(mutex);
        rows.push_back({ code, std::move(text) });
    }
    std::size_t count(const std::string& text)
    {
        std::lock_guard lock(mutex);
        std::size_t n = 0;
        for (const Row& row : rows)
            n += row.text == text ? 1 : 0;
        return n;
    }
    std::vector<Row> snapshot()
    {
        std::lock_guard lock(mutex);
        return rows;
    }
    std::mutex mutex;
    std::vector<Row> rows;
};

// A multicast socket whose "network" is the test: whatever notifyObservers is given reaches
// the browse as a received datagram.
struct LoopSocket : DeviceLib::IMulticastSocket {
    int send(const void*, std::size_t) override { return 0; }
    int close() override
    {
        std::lock_guard lock(mutex);
        observer = nullptr;
        return 0;
    }
    int open(std::uint16_t, int, std::string, std::string) override { return 0; }
    bool isOpen() override { return true; }
    int addObserver(DeviceLib::IMulticastSocketObserver* o) override
    {
        std::lock_guard lock(mutex);
        observer = o;
        return 0;
    }
    void notifyObservers(std::string sender, const void* data, std::size_t length) override
    {
        std::lock_guard lock(mutex);
        if (observer != nullptr)
            observer->onDatagram(std::move(sender), data, length);
    }
    std::mutex mutex;
    DeviceLib::IMulticastSocketObserver* observer = nullptr;
};

// A multicast socket whose "network" is the test, threaded as the real one is: what
// notifyObservers is given reaches the browse on a receive thread of the socket's own, and close
// joins that thread. closes counts the closes begun, for a test that waits for one.
class ThreadedLoopSocket : public DeviceLib::IMulticastSocket {
public:
    explicit ThreadedLoopSocket(std::atomic<int>& closes)
        : m_closes(closes)
        , m_thread([this] { receive(); })
    {
    }
    ~ThreadedLoopSocket() override { close(); }

    int send(const void*, std::size_t) override { return 0; }
    int close() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closing)
                return 0;
            m_closing = true;
        }
        ++m_closes;
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return 0;
    }
    int open(std::uint16_t, int, std::string, std::string) override { return 0; }
    bool isOpen() override { return true; }
    int addObserver(DeviceLib::IMulticastSocketObserver* observer) override
    {
        std::lock_guard lock(m_mutex);
        m_observer = observer;
        return 0;
    }
    void notifyObservers(std::string sender, const void* data, std::size_t length) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Woken under the lock: the browse may close and destroy the socket as soon as it has it.
        std::lock_guard lock(m_mutex);
        m_received.push_back({ std::move(sender), Bytes(bytes, bytes + length) });
        m_wake.notify_all();
    }

private:
    struct Datagram {
        std::string sender;
        Bytes bytes;
    };

    void receive()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || !m_received.empty(); });
            if (m_closing)
                return;
            const Datagram datagram = std::move(m_received.front());
            m_received.pop_front();
            DeviceLib::IMulticastSocketObserver* observer = m_observer;
            lock.unlock();
            if (observer != nullptr)
                observer->onDatagram(datagram.sender, datagram.bytes.data(), datagram.bytes.size());
            lock.lock();
        }
    }

    std::atomic<int>& m_closes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Datagram> m_received;
    DeviceLib::IMulticastSocketObserver* m_observer = nullptr;
    bool m_closing = false;
    std::thread m_thread;
};

// What a device answers to the link check. A non-zero error makes that query fail with it.
struct DeviceScript {
    std::uint64_t name = 0xC0328700'22212345ull;
    std::string model = "IP gateway";
    std::string software = "2.001";
    std::string version = "IP gateway";
    std::string installation1 = "Nav station";
    std::string installation2 = "Mast";
    std::string manufacturer = "Maker info";
    std::int32_t canConfigError = 0;
    std::int32_t productError = 0;
    std::int32_t hardwareError = 0;
    bool silent = false; // answers nothing at all
};

inline Bytes text32(const std::string& text)
{
    Bytes out(32, 0);
    std::copy(text.begin(), text.end(), out.begin());
    return out;
}

inline Bytes infoField(const std::string& text)
{
    Bytes out { static_cast<std::uint8_t>(text.size() + 2), 0x01 };
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

inline Bytes canConfigPayload(std::uint64_t name)
{
    Bytes p { 35 };
    for (int i = 0; i < 8; ++i)
        p.push_back(static_cast<std::uint8_t>(name >> (8 * i)));
    return p + Bytes { 35, 35, 1 };
}

inline Bytes productPayload(const DeviceScript& d)
{
    return le32(17) + le16(2100) + le16(1234) + text32(d.model) + text32(d.software) + text32(d.version)
        + text32("445566") + Bytes { 1, 2 };
}

inline Bytes hardwarePayload()
{
    return le16(210) + le16(45000) + le16(32768) + le16(1234) + le16(45100) + le16(16384) + le16(300) + le32(3600 * 42)
        + le16(1) + le16(1);
}

inline void applyScript(fake_device::FakeDevice& device, const DeviceScript& d)
{
    using fake_device::bemResponse;
    if (d.silent)
        return;
    device.script(
        0xA142, { { bemResponse(0xA042, d.canConfigError ? Bytes {} : canConfigPayload(d.name), d.canConfigError) } });
    device.script(
        0xA141, { { bemResponse(0xA041, d.productError ? Bytes {} : productPayload(d), d.productError, 6) } });
    device.script(0xA143, { { bemResponse(0xA043, infoField(d.installation1)) } });
    device.script(0xA144, { { bemResponse(0xA044, infoField(d.installation2)) } });
    device.script(0xA145, { { bemResponse(0xA045, infoField(d.manufacturer)) } });
    device.script(0xA110, { { bemResponse(0xA010, d.hardwareError ? Bytes {} : hardwarePayload(), d.hardwareError) } });
}

struct FixedTimeout : QCCompLib::CommandTimeout {
    std::uint32_t ms = 2000;
    std::uint32_t timeoutFor(std::uint32_t) override { return ms; }
};

// The runtime side of the network: each link goes to a scripted device of that address; an
// address without a script cannot be reached.
class FakeHost : public QCCompLib::IIpDiscoveryHost {
public:
    struct Connect {
        std::string address;
        std::uint16_t port;
    };

    ~FakeHost()
    {
        for (Link& link : m_links)
            link.device->waitIdle();
    }

    void script(const std::string& address, DeviceScript d)
    {
        std::lock_guard lock(m_mutex);
        m_scripts[address] = std::move(d);
    }

    std::shared_ptr<QCCompLib::EndPoint> connectIpDevice(const std::string& address, std::uint16_t port) override
    {
        std::lock_guard lock(m_mutex);
        m_connects.push_back({ address, port });
        const auto it = m_scripts.find(address);
        if (it == m_scripts.end())
            return nullptr;
        auto endPoint = std::make_shared<QCCompLib::EndPoint>(&policy, address, port);
        // The check does not care how the commands travel: a serial framing lets a scripted
        // device answer them.
        endPoint->createBDTPSerial();
        auto protocol = endPoint->getProtocol();
        protocol->attach(nullptr, "");
        auto device = std::make_unique<fake_device::FakeDevice>(*protocol->getDeserialiser());
        protocol->getSerialiser()->addObserver(device.get());
        applyScript(*device, it->second);
        m_links.push_back({ endPoint, std::move(device) });
        return endPoint;
    }

    void disconnectIpDevice(std::shared_ptr<QCCompLib::EndPoint> endPoint) override
    {
        std::lock_guard lock(m_mutex);
        m_disconnects.push_back(endPoint->getIpAddress());
    }

    std::shared_ptr<CommonLib::ILogger> logger() override { return log; }

    std::vector<Connect> connects()
    {
        std::lock_guard lock(m_mutex);
        return m_connects;
    }
    std::size_t connectsTo(const std::string& address)
    {
        std::size_t n = 0;
        for (const Connect& c : connects())
            n += c.address == address ? 1 : 0;
        return n;
    }
    std::size_t disconnects()
    {
        std::lock_guard lock(m_mutex);
        return m_disconnects.size();
    }
    // Requests the latest link's device received with that id.
    std::size_t lastDeviceRequests(int requestId)
    {
        std::lock_guard lock(m_mutex);
        return m_links.empty() ? 0 : m_links.back().device->requestCount(requestId);
    }

    FixedTimeout policy;
    std::shared_ptr<LogRecorder> log = std::make_shared<LogRecorder>();

private:
    struct Link {
        std::shared_ptr<QCCompLib::EndPoint> endPoint;
        std::unique_ptr<fake_device::FakeDevice> device;
    };
    std::mutex m_mutex;
    std::map<std::string, DeviceScript> m_scripts;
    std::vector<Connect> m_connects;
    std::vector<std::string> m_disconnects;
    std::vector<Link> m_links;
};

struct ChangeCounter : QCCompLib::INetworkObserver_s {
    void onNetworkChanged() override { ++changes; }
    std::atomic<int> changes { 0 };
};

// A device's whole answer to a browse of "_bst._tcp": PTR, SRV and A in one datagram.
inline Bytes serviceAnswer(const std::string& instance, std::uint16_t port)
{
    const std::string service = "_bst._tcp.local";
    return mdns_test::response({ mdns_test::ptr(service, instance + "." + service),
        mdns_test::srv(instance + "." + service, instance + ".local", port),
        mdns_test::a(instance + ".local", { 10, 0, 0, 1 }) });
}

// A "BST" text record publishing the CAN configuration and product information of d.
inline Bytes identityText(const DeviceScript& d)
{
    using fake_device::bemResponse;
    return mdns_test::response({ mdns_test::txt(
        "BST", { bemResponse(0xA042, canConfigPayload(d.name)), bemResponse(0xA041, productPayload(d), 0, 6) }) });
}

} // namespace ipnet_test
