/*
 * Records are built first and turned into bytes last: ptr, srv, a and txt fill a Record's rdata in
 * wire form, goodbye may zero its TTL, and response writes the header and then each record in the
 * order given. Names are written in full, never as compression pointers, so tests that need
 * pointers append raw bytes themselves. FakeSocket takes the network's place on the sending side.
 */
#pragma once
#include "runtime/core/mdns/IMulticastSocket.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Builders of multicast DNS responses as a device would send them, and a socket that keeps
// what is sent through it.

namespace mdns_test {

using Bytes = std::vector<std::uint8_t>;

// Writes each label behind its length byte, then a closing zero: "x.local" becomes 1 'x' 5 'local'
// 0, nine bytes. An empty name is the zero alone. Lengths are not checked, so a test can build a
// name over the limit.
inline void putName(Bytes& out, const std::string& name)
{
    std::size_t start = 0;
    while (start < name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos)
            dot = name.size();
        out.push_back(static_cast<std::uint8_t>(dot - start));
        out.insert(out.end(), name.begin() + start, name.begin() + dot);
        start = dot + 1;
    }
    out.push_back(0);
}

inline void put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

struct Record {
    std::string name;
    unsigned type;
    Bytes rdata;
    std::uint32_t ttl = 4500;
};

inline Record ptr(const std::string& owner, const std::string& target)
{
    Record r { owner, 12, {} };
    putName(r.rdata, target);
    return r;
}

inline Record srv(const std::string& owner, const std::string& target, unsigned port)
{
    Record r { owner, 33, { 0, 0, 0, 0 } };
    // Port 50152 goes out as 0xC3 0xE8, after the four zero bytes of priority and weight.
    put16(r.rdata, port);
    putName(r.rdata, target);
    return r;
}

inline Record a(const std::string& owner, Bytes address) { return Record { owner, 1, std::move(address) }; }

inline Record txt(const std::string& owner, const std::vector<Bytes>& strings)
{
    Record r { owner, 16, {} };
    for (const Bytes& s : strings) {
        // One length byte per string, so a string must stay within 255 bytes.
        r.rdata.push_back(static_cast<std::uint8_t>(s.size()));
        r.rdata.insert(r.rdata.end(), s.begin(), s.end());
    }
    return r;
}

// The record as a responder sends it when it withdraws it: with a TTL of 0.
inline Record goodbye(Record r)
{
    r.ttl = 0;
    return r;
}

// A response (QR set) holding the records in its answer section.
inline Bytes response(const std::vector<Record>& records, unsigned answerCount = ~0u)
{
    Bytes out { 0, 0, 0x84, 0, 0, 0 };
    // ~0u means the true count; another value lets a test claim more answers than follow.
    put16(out, answerCount == ~0u ? records.size() : answerCount);
    put16(out, 0);
    put16(out, 0);
    for (const Record& r : records) {
        putName(out, r.name);
        put16(out, r.type);
        // Class IN with the top bit set, the mDNS cache-flush flag.
        put16(out, 0x8001);
        put16(out, r.ttl >> 16);
        put16(out, r.ttl & 0xFFFF);
        put16(out, r.rdata.size());
        out.insert(out.end(), r.rdata.begin(), r.rdata.end());
    }
    return out;
}

// Keeps every datagram sent; never receives.
struct FakeSocket : DeviceLib::IMulticastSocket {
    std::mutex mutex;
    std::vector<Bytes> sent;
    int openResult = 0;
    int send(const void* data, std::size_t length) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto* p = static_cast<const std::uint8_t*>(data);
        sent.emplace_back(p, p + length);
        return 0;
    }
    int close() override { return 0; }
    int open(std::uint16_t, int, std::string, std::string) override { return openResult; }
    bool isOpen() override { return true; }
    // The observer is not kept, so tests hand datagrams to the client directly.
    int addObserver(DeviceLib::IMulticastSocketObserver*) override { return 0; }
    void notifyObservers(std::string, const void*, std::size_t) override { }
};

} // namespace mdns_test
