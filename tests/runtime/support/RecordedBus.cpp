/*
 * Loads a recorded bus from an EBL file and answers ISO requests from it. Each run of recorded
 * bytes is deserialised into messages, which are kept in order, and m_firstOf maps a source and
 * PGN to the index of the first such message. answer() looks requests up there, so load() or
 * addRecordedBytes() must have run before it finds anything.
 */
#include "runtime/support/RecordedBus.h"

#include "common/errors/QuorErr.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"

namespace {

constexpr std::uint32_t kIsoRequestPgn = 59904;
constexpr std::uint8_t kGlobalAddress = 255;
constexpr std::uint8_t kN2kReceived = 0x93;

// Collects the 0x93 messages of BDTP frames: id, length, priority, PGN (3 bytes), destination,
// source, time stamp (4 bytes), data length, data.
class N2kCollector : public CommonLib::IDeserialiserObserver {
public:
    std::vector<std::pair<std::uint32_t, GatewaySimulator::N2kMessage>> found;

    void onDeserialiseError(int) override { }
    void onRaw(const ByteZoz*) override { }
    void onMessage(ByteZoz* message, std::uint8_t, bool) override
    {
        const std::uint8_t* m = message->data;
        const std::size_t length = message->length;
        // The size is tested before m[12] is read. A data length of 8 needs 13 + 8 = 21 bytes; a
        // shorter message is skipped.
        if (length < 13 || m[0] != kN2kReceived || length < 13u + m[12])
            return;
        // The top byte is widened to unsigned first, as shifting it by 24 as an int could reach
        // the sign bit.
        const auto time = static_cast<std::uint32_t>(m[8] | m[9] << 8 | m[10] << 16 | std::uint32_t(m[11]) << 24);
        // The PGN is low byte first and 18 bits wide: 0x00, 0xEA, 0x00 gives 0xEA00, which is
        // 59904.
        found.push_back({ time,
            { static_cast<std::uint32_t>(m[3] | m[4] << 8 | (m[5] & 3) << 16), static_cast<std::uint8_t>(m[2] & 7),
                m[7], m[6], GatewaySimulator::Bytes(m + 13, m + 13 + m[12]) } });
    }
};

} // namespace

int RecordedBus::load(const std::string& path)
{
    // Cleared before reading, so a failed load leaves an empty bus and not the previous recording.
    m_messages.clear();
    m_firstOf.clear();
    QuorKitLib::EBLDoc recording;
    try {
        if (const int rc = recording.load(path); rc != 0)
            return rc;
    } catch (const CommonLib::QuorErr& error) {
        return error.code();
    }
    for (auto it = recording.begin(); it != recording.end(); ++it)
        addRecordedBytes(it->timestamp(), it->data(), it->length());
    return 0;
}

void RecordedBus::addRecordedBytes(std::uint64_t timestamp, const std::uint8_t* data, std::size_t length)
{
    // A run holds whole frames; a fresh deserialiser per run keeps a broken run from eating the next.
    N2kCollector collector;
    CommonLib::BDTPDeserialiser deserialiser;
    deserialiser.addObserver(&collector);
    deserialiser.deserialise(data, length);
    deserialiser.removeObserver(&collector);
    for (auto& [time, message] : collector.found) {
        // emplace keeps an existing entry, so the first message of a source and PGN wins. It must
        // come before the push_back, while size() is still the new message's index and the message
        // has not been moved from.
        m_firstOf.emplace(std::make_pair(message.source, message.pgn), m_messages.size());
        m_messages.push_back({ timestamp, time, std::move(message) });
    }
}

std::vector<GatewaySimulator::N2kMessage> RecordedBus::answer(const GatewaySimulator::N2kMessage& sent) const
{
    std::vector<GatewaySimulator::N2kMessage> out;
    if (sent.pgn != kIsoRequestPgn || sent.data.size() < 3)
        return out;
    // Data 0x14, 0xF0, 0x01 asks for 0x1F014, which is PGN 126996. A request to the global address
    // collects one reply from each source that has it; an addressed one, only that source's.
    const std::uint32_t wanted = sent.data[0] | sent.data[1] << 8 | (sent.data[2] & 3) << 16;
    for (const auto& [key, index] : m_firstOf) {
        if (key.second != wanted || (sent.destination != kGlobalAddress && key.first != sent.destination))
            continue;
        // A copy, so that changing the destination leaves the recording as it was.
        GatewaySimulator::N2kMessage reply = m_messages[index].message;
        // An addressed PGN answers whoever asked; a broadcast one goes to everybody.
        if (reply.destination != kGlobalAddress)
            reply.destination = sent.source;
        out.push_back(std::move(reply));
    }
    return out;
}

unsigned RecordedBus::canFrames(const GatewaySimulator::N2kMessage& message)
{
    return GatewaySimulator::canFrames(message.data.size());
}
