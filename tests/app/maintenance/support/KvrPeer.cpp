/*
 * Plays the receiver of a file transfer against a GatewaySimulator. Messages come in through a
 * handler on the link or a responder on the bus, lose their framing there, and both meet in one
 * routine that records them and chooses the flow-control replies. The replies are then framed for
 * the path the message came by. One mutex guards the recorded transfer and the settings that tests
 * change, and a condition variable wakes a test waiting for the end record. Behaviours such as an
 * XOFF or silence affect blocks arriving after they are set, so set them before the transfer
 * starts.
 */
#include "app/maintenance/support/KvrPeer.h"

#include "runtime/protocol/codec/BstN2kWrap.h"

#include <chrono>

namespace {

// Start and end records come under this id; data blocks and flow control, in both directions, use
// kTransfer.
constexpr std::uint8_t kMdt = 0xA9;
constexpr std::uint8_t kTransfer = 0xC1;
constexpr std::uint32_t kProprietaryPgn = 126720;
constexpr std::uint8_t kAck = 0x01;
constexpr std::uint8_t kXon = 0x10;
constexpr std::uint8_t kXoff = 0x11;
constexpr std::uint8_t kXoffAck = 0x12;

// Reads little-endian. The top byte is widened before its shift so that it cannot run into the
// sign bit of int. The caller must have checked that at + 3 lies inside bytes.
std::uint32_t u32(const KvrPeer::Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16)
        | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Seven bytes with the offset little-endian from byte 3: 0x1234 gives 11 00 00 34 12 00 00.
KvrPeer::Bytes xoff(std::uint32_t resumeAt)
{
    return { kXoff, 0, 0, static_cast<std::uint8_t>(resumeAt), static_cast<std::uint8_t>(resumeAt >> 8),
        static_cast<std::uint8_t>(resumeAt >> 16), static_cast<std::uint8_t>(resumeAt >> 24) };
}

} // namespace

KvrPeer::KvrPeer(GatewaySimulator& gateway)
    : m_gateway(gateway)
    , m_onBus(false)
    , m_address(0)
{
    m_gateway.setRequestHandler([this](const Bytes& request) { return onLink(request); });
}

KvrPeer::KvrPeer(GatewaySimulator& gateway, std::uint8_t address)
    : m_gateway(gateway)
    , m_onBus(true)
    , m_address(address)
{
    m_gateway.setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return onBus(sent); });
}

// The installed handler captures this, so it is taken out before the object goes. The gateway is
// held by reference and must outlive the peer.
KvrPeer::~KvrPeer()
{
    if (m_onBus)
        m_gateway.setBusResponder(nullptr);
    else
        m_gateway.setRequestHandler({});
}

void KvrPeer::xoffAt(std::uint32_t offset, std::uint32_t resumeAt)
{
    std::lock_guard lock(m_mutex);
    m_xoffArmed = true;
    m_xoffOffset = offset;
    m_resumeAt = resumeAt;
}

// Counts from the first block answered since construction, not from this call: after three
// answers, a count of 2 silences the peer at once. A negative count means no limit.
void KvrPeer::silentAfter(int count)
{
    std::lock_guard lock(m_mutex);
    m_silentAfter = count;
}

void KvrPeer::interfereFrom(std::uint8_t other, std::uint32_t resumeAt)
{
    std::lock_guard lock(m_mutex);
    m_interfere = true;
    m_other = other;
    m_otherResumeAt = resumeAt;
}

bool KvrPeer::onLink(const Bytes& request)
{
    // False declines a message that is not part of the transfer. A transfer message returns true
    // even when take has no reply, so a silent peer stays silent.
    if (request.size() < 2 || (request[0] != kMdt && request[0] != kTransfer))
        return false;
    for (const Bytes& flow : take(request[0], Bytes(request.begin() + 2, request.end())))
        sendFlow(flow);
    return true;
}

std::vector<GatewaySimulator::N2kMessage> KvrPeer::onBus(const GatewaySimulator::N2kMessage& sent)
{
    std::vector<GatewaySimulator::N2kMessage> out;
    // The maker's header, the BST id, its length and payload.
    const Bytes& data = sent.data;
    if (sent.pgn != kProprietaryPgn || sent.destination != m_address || data.size() < 4
        || (data[0] | data[1] << 8) != kMakerProprietaryHeader || data.size() < 4u + data[3])
        return out;
    // Copied out under the lock, which is released before the gateway is called and before take
    // locks the same non-recursive mutex.
    bool interfere = false;
    std::uint8_t other = 0;
    std::uint32_t otherResumeAt = 0;
    {
        std::lock_guard lock(m_mutex);
        interfere = m_interfere && data[2] == kTransfer;
        other = m_other;
        otherResumeAt = m_otherResumeAt;
    }
    if (interfere) {
        // Another device on the bus, and the gateway itself on its own link.
        out.push_back(busMessage(other, xoff(otherResumeAt)));
        // The 7 is the length of the XOFF payload that follows.
        Bytes direct { kTransfer, 7 };
        const Bytes payload = xoff(otherResumeAt);
        direct.insert(direct.end(), payload.begin(), payload.end());
        m_gateway.sendMessage(direct);
    }
    for (const Bytes& flow : take(data[2], Bytes(data.begin() + 4, data.begin() + 4 + data[3])))
        out.push_back(busMessage(m_address, flow));
    return out;
}

std::vector<KvrPeer::Bytes> KvrPeer::take(std::uint8_t id, const Bytes& payload)
{
    std::vector<Bytes> answers;
    {
        std::lock_guard lock(m_mutex);
        // 25 bytes is the fixed part of a start record; at exactly that size the name is empty.
        if (id == kMdt && payload.size() >= 25 && payload[0] == 0) {
            m_startSize = u32(payload, 15);
            m_startName.assign(payload.begin() + 25, payload.end());
        } else if (id == kMdt && payload.size() >= 22 && payload[0] == 1) {
            m_ended = true;
            m_endCount = u32(payload, 14);
            m_endChecksum = u32(payload, 18);
        } else if (id == kTransfer && payload.size() == 1 && payload[0] == kXoffAck) {
            ++m_xoffAcks;
            answers.push_back({ kXon });
        } else if (id == kTransfer && payload.size() > 8) {
            const std::uint32_t offset = u32(payload, 3);
            // A block sent again is listed again here, while its bytes replace the earlier ones in
            // m_blocks.
            m_offsets.push_back(offset);
            m_blocks[offset] = Bytes(payload.begin() + 8, payload.end());
            // The block is recorded above even when it gets no answer. With a limit of 2, the
            // third block is stored but not acknowledged; an XOFF counts as an answer too.
            if (m_silentAfter < 0 || m_answered < m_silentAfter) {
                ++m_answered;
                if (m_xoffArmed && offset == m_xoffOffset) {
                    // Disarmed on first use, so the same block sent again after the XON gets an
                    // ACK.
                    m_xoffArmed = false;
                    answers.push_back(xoff(m_resumeAt));
                } else {
                    answers.push_back({ kAck });
                }
            }
        }
    }
    m_changed.notify_all();
    return answers;
}

void KvrPeer::sendFlow(const Bytes& payload)
{
    bool interfere = false;
    std::uint32_t otherResumeAt = 0;
    {
        std::lock_guard lock(m_mutex);
        interfere = m_interfere;
        otherResumeAt = m_otherResumeAt;
    }
    // A device on the bus speaking up on the link of a gateway that is the file's target,
    // before the gateway's own answer.
    if (interfere)
        m_gateway.streamN2k({ busMessage(m_other, xoff(otherResumeAt)) });
    // Id, length, payload: an ACK goes out as C1 01 01.
    Bytes message { kTransfer, static_cast<std::uint8_t>(payload.size()) };
    message.insert(message.end(), payload.begin(), payload.end());
    m_gateway.sendMessage(message);
}

GatewaySimulator::N2kMessage KvrPeer::busMessage(std::uint8_t source, const Bytes& payload) const
{
    Bytes data { static_cast<std::uint8_t>(kMakerProprietaryHeader & 0xFF),
        static_cast<std::uint8_t>(kMakerProprietaryHeader >> 8), kTransfer, static_cast<std::uint8_t>(payload.size()) };
    data.insert(data.end(), payload.begin(), payload.end());
    return { kProprietaryPgn, 2, source, 0, data };
}

std::vector<std::uint32_t> KvrPeer::blockOffsets() const
{
    std::lock_guard lock(m_mutex);
    return m_offsets;
}

KvrPeer::Bytes KvrPeer::file() const
{
    std::lock_guard lock(m_mutex);
    Bytes out;
    for (const auto& [offset, bytes] : m_blocks) {
        // Grows but never shrinks, and gaps read as zero: 4 bytes at 0 and 4 at 8 give 12 bytes,
        // with 4 to 7 zero.
        if (out.size() < offset + bytes.size())
            out.resize(offset + bytes.size());
        std::copy(bytes.begin(), bytes.end(), out.begin() + offset);
    }
    return out;
}

std::string KvrPeer::startName() const
{
    std::lock_guard lock(m_mutex);
    return m_startName;
}

std::uint32_t KvrPeer::startSize() const
{
    std::lock_guard lock(m_mutex);
    return m_startSize;
}

bool KvrPeer::ended() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

std::uint32_t KvrPeer::endCount() const
{
    std::lock_guard lock(m_mutex);
    return m_endCount;
}

std::uint32_t KvrPeer::endChecksum() const
{
    std::lock_guard lock(m_mutex);
    return m_endChecksum;
}

int KvrPeer::xoffAcks() const
{
    std::lock_guard lock(m_mutex);
    return m_xoffAcks;
}

// Returns at once if the end record has already arrived, and false when the limit passes without
// one. Waiting releases the mutex, so take can go on recording.
bool KvrPeer::waitForEnd(int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [this] { return m_ended; });
}
