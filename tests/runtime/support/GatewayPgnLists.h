#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

// The NMEA 2000 PGN lists of the simulated gateway: the PGNs it supports and, of those, the
// ones it receives (with a receive mask) and transmits (with a priority and a rate). Every
// supported PGN starts on both ways; the lists then follow what the host sends, as a gateway's
// do: a get-or-set of one PGN's receive or transmit enable, or a configuration database, whose
// PGN block names the PGNs that are on and how they are sent.
class GatewayPgnLists {
public:
    using Bytes = std::vector<std::uint8_t>;

    GatewayPgnLists();

    // The payloads that answer the list requests: the supported PGNs (0xA140), the receive list
    // (0xA14E) and the transmit list (0xA14F: its entries, then its enable bits).
    Bytes supportedList() const;
    Bytes receiveList() const;
    std::vector<Bytes> transmitList() const;

    // A get (PGN) or set (PGN, enable[, receive mask]) of one PGN's receive enable (0xA146), and
    // a get (PGN) or set (PGN, enable, rate) of its transmit enable (0xA147): the answer's
    // payload, or false for a PGN the gateway does not support (nothing changes).
    bool receiveEnable(const Bytes& request, Bytes& answer);
    bool transmitEnable(const Bytes& request, Bytes& answer);

    // Takes the NMEA 2000 settings of a configuration database image, as the gateway does when
    // the host has written and finalised one: a supported PGN is on where the image's PGN block
    // enables it, and off where the block does not hold it. An image without a database or a
    // PGN block (a blank sector) changes nothing and gives false.
    bool takeDatabase(const Bytes& image);

private:
    struct Entry {
        std::uint32_t pgn;
        bool receive;
        std::uint8_t receiveMask;
        bool transmit;
        std::uint8_t priority;
        std::uint16_t rate; // milliseconds; 0xFFFF: not periodic
    };
    Entry* find(std::uint32_t pgn);

    mutable std::mutex m_mutex; // guards m_entries
    std::vector<Entry> m_entries; // in the order of the supported list (its indices)
};
