#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// The receiving side of a KVR-1 file transfer, standing in for the device: as the attached
// gateway (it takes the link's BST messages before the simulator's own answers) or as a device
// on the bus at an address (it takes the maker's PGN 126720 messages sent to it). It keeps the
// start record, every data block at its offset and the end record, and answers each block
// with an ACK; tests can make it send an XOFF instead at one offset (then an XON once the
// XOFF was acknowledged), fall silent after some blocks, or have another sender chime in.
class KvrPeer {
public:
    using Bytes = GatewaySimulator::Bytes;

    // On the link of the attached gateway.
    explicit KvrPeer(GatewaySimulator& gateway);
    // On the bus at address.
    KvrPeer(GatewaySimulator& gateway, std::uint8_t address);
    ~KvrPeer();
    KvrPeer(const KvrPeer&) = delete;
    KvrPeer& operator=(const KvrPeer&) = delete;

    // When the block at offset arrives the first time, XOFF with resumeAt instead of an ACK.
    void xoffAt(std::uint32_t offset, std::uint32_t resumeAt);
    // Answers no block after the first count.
    void silentAfter(int count);
    // Before answering each block, senders that are not the device send an XOFF of resumeAt: a
    // device at address other on the bus, and for a device on the bus the gateway's own link.
    void interfereFrom(std::uint8_t other, std::uint32_t resumeAt);

    // The offsets of the data blocks in the order they arrived.
    std::vector<std::uint32_t> blockOffsets() const;
    // The file as the blocks put it together.
    Bytes file() const;
    std::string startName() const;
    std::uint32_t startSize() const;
    bool ended() const;
    std::uint32_t endCount() const;
    std::uint32_t endChecksum() const;
    int xoffAcks() const;
    bool waitForEnd(int limitMs = 10000) const;

private:
    bool onLink(const Bytes& request);
    std::vector<GatewaySimulator::N2kMessage> onBus(const GatewaySimulator::N2kMessage& sent);
    // Takes one message of the transfer; the flow-control payloads to answer with.
    std::vector<Bytes> take(std::uint8_t id, const Bytes& payload);
    void sendFlow(const Bytes& payload);
    GatewaySimulator::N2kMessage busMessage(std::uint8_t source, const Bytes& payload) const;

    GatewaySimulator& m_gateway;
    const bool m_onBus;
    const std::uint8_t m_address;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::uint32_t> m_offsets;
    std::map<std::uint32_t, Bytes> m_blocks;
    std::string m_startName;
    std::uint32_t m_startSize = 0;
    bool m_ended = false;
    std::uint32_t m_endCount = 0;
    std::uint32_t m_endChecksum = 0;
    int m_xoffAcks = 0;
    bool m_xoffArmed = false;
    std::uint32_t m_xoffOffset = 0;
    std::uint32_t m_resumeAt = 0;
    int m_silentAfter = -1;
    int m_answered = 0;
    bool m_interfere = false;
    std::uint8_t m_other = 0;
    std::uint32_t m_otherResumeAt = 0;
};
