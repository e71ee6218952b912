#pragma once
#include "standards/tables/AgedState.h"

#include <cstddef>
#include <cstdint>
#include <list>

namespace QuorKitLib {

// Sends an ISO request for a PGN to one address on the bus (255 = every device). The network
// behind the attached gateway implements it.
class IIsoRequester {
public:
    virtual ~IIsoRequester() = default;
    virtual void request(std::uint32_t pgn, std::uint8_t destination) = 0;
};

// The ISO requests a device map wants to send, in the order they were asked for, each at most
// once per (PGN, address). Requests go out one at a time and are repeated until answered or
// given up, so that discovery never floods the bus.
class PendingRequests {
public:
    static constexpr std::size_t kCapacity = 100;
    static constexpr std::uint32_t kInFlightTicks = 200;
    static constexpr std::uint32_t kRepeatTicks = 2000;
    static constexpr std::uint32_t kMaxSendings = 5;
    static constexpr std::uint32_t kGivenUp = 6;

    // False for a (PGN, address) already listed, or when the list is full.
    bool add(std::uint32_t pgn, std::uint32_t address);
    bool remove(std::uint32_t pgn, std::uint32_t address);
    void clear() { m_entries.clear(); }
    std::size_t size() const { return m_entries.size(); }
    bool contains(std::uint32_t pgn, std::uint32_t address) const;
    // KeyStamp: number = PGN, byte = address, stamp = last sending (or insertion), reserved =
    // sendings so far (6 = given up).
    const std::list<KeyStamp>& entries() const { return m_entries; }

    // At most one request per call: nothing while one sent within 200 ticks awaits its answer,
    // else the oldest never sent, else the first unanswered for over 2000 ticks.
    void sendNext(IIsoRequester& sender);

private:
    std::list<KeyStamp> m_entries;
};

} // namespace QuorKitLib
