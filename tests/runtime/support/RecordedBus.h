#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The NMEA 2000 bus of a gateway recording (.ebl): the messages the gateway delivered, in order
// with their time stamps, and the devices that sent them. The devices answer ISO requests the
// way they do on a real bus, with the message of the requested PGN they sent in the recording,
// so a host that asks for address claims and product information learns every device at once
// instead of waiting for the recording to repeat them.
class RecordedBus {
public:
    struct Message {
        std::uint64_t timestamp; // the recording's time, in units of 100 ns
        std::uint32_t gatewayTime; // the time stamp the gateway gave the message
        GatewaySimulator::N2kMessage message;
    };

    // 0 and the messages read; else the negative code of the failed read (the bus is then empty).
    int load(const std::string& path);
    // The NMEA 2000 messages of recorded gateway bytes (BDTP frames holding 0x93 messages).
    void addRecordedBytes(std::uint64_t timestamp, const std::uint8_t* data, std::size_t length);

    const std::vector<Message>& messages() const { return m_messages; }

    // What the devices answer to a message the host sent: for an ISO request (PGN 59904) to one
    // address, that device's recorded message of the requested PGN; to the global address, the
    // one of every device that sent it. Nothing for any other message or an unknown PGN.
    std::vector<GatewaySimulator::N2kMessage> answer(const GatewaySimulator::N2kMessage& sent) const;

    // The CAN frames a message takes on the bus: one up to 8 data bytes, else a fast packet
    // of 6 bytes in its first frame and 7 in each further one.
    static unsigned canFrames(const GatewaySimulator::N2kMessage& message);

private:
    std::vector<Message> m_messages;
    // (source address, PGN) -> index in m_messages of the first such message.
    std::map<std::pair<std::uint8_t, std::uint32_t>, std::size_t> m_firstOf;
};
