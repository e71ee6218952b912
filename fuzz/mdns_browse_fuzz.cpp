// A browse reads every multicast DNS response on the network, from any host, and builds its
// instances across datagrams: a PTR in one, the SRV in the next, the address in a third, from
// senders that may answer for each other. The input is a series of datagrams, each a sender
// byte (one of four hosts), a two-byte length and that many bytes; between datagrams the
// browse ticks and time moves on, so instances also expire while answers arrive.
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/mdns/DiscoveryExplorer.h"
#include "runtime/core/mdns/IMulticastSocket.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Sends go nowhere; nothing is received but what the fuzzer hands over.
struct SilentSocket : DeviceLib::IMulticastSocket {
    int send(const void*, std::size_t) override { return 0; }
    int close() override { return 0; }
    int open(std::uint16_t, int, std::string, std::string) override { return 0; }
    bool isOpen() override { return true; }
    int addObserver(DeviceLib::IMulticastSocketObserver*) override { return 0; }
    void notifyObservers(std::string, const void*, std::size_t) override { }
};

struct Tally : Discovery::IMdnsServiceObserver {
    void onServiceFound(const std::string& sender, std::uint16_t port, const std::string& instance) override
    {
        total += sender.size() + port + instance.size();
    }
    void onServiceText(const std::string& sender, const QuorKitLib::NMEADeviceInfo& device) override
    {
        total += sender.size() + device.key().size() + device.displayName().size();
    }
    std::size_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const kSenders[] = { "10.0.0.5", "10.0.0.6", "192.168.1.20", "fe80::1" };
    Tally tally;
    std::uint64_t now = 1000;
    Discovery::Explorer explorer(&tally, ServiceBrowse { "_bst._tcp", 0 }, 7);
    explorer.client().setSocketFactory([] { return new SilentSocket; });
    explorer.setClock([&now] { return now; });
    explorer.start();
    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t head = data[at];
        const std::string sender = kSenders[head % 4];
        const std::size_t length = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        // A copy of the datagram's own size, as the socket hands it over.
        const std::vector<std::uint8_t> datagram(data + at + 3, data + at + 3 + length);
        at += 3 + length;
        explorer.client().onDatagram(sender, datagram.data(), datagram.size());
        now += (head >> 2) * 250;
        explorer.tick();
    }
    const std::size_t instances = explorer.instanceCount();
    explorer.stop();
    return tally.total + instances == static_cast<std::size_t>(-1);
}
