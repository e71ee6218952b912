/*
 * Plays a device behind the gateway by registering answer() as the gateway's bus responder for as
 * long as the object lives. ISO requests are answered straight from the identity, while requests
 * carried in the proprietary PGN are unpacked, answered by their id and wrapped again by
 * carried(). ProgramDB commands are passed on to the storage simulator, whose memory stands for
 * this device's own. The current address and the two answer switches are atomics, so tests can
 * read or flip them without a lock; the identity stays as constructed.
 */
#include "runtime/support/BusDeviceSimulator.h"

#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/support/BootloaderSimulator.h"

namespace {

using Bytes = GatewaySimulator::Bytes;

constexpr std::uint32_t kIsoRequest = 59904;
constexpr std::uint32_t kAddressClaim = 60928;
constexpr std::uint32_t kProductInfo = 126996;
constexpr std::uint32_t kConfigInfo = 126998;
constexpr std::uint32_t kMakerAddressed = 0x1EF00;
constexpr std::uint8_t kGlobal = 255;
constexpr std::uint16_t kHardwareInfo = 0xA110;
constexpr std::uint16_t kCanConfig = 0xA142;
constexpr std::int32_t kRefused = -1;

void putLE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Pads with spaces to exactly 32 bytes and cuts longer text, which keeps the product information
// at a fixed size.
void putText(Bytes& out, const std::string& text)
{
    for (std::size_t i = 0; i < 32; ++i)
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ');
}

} // namespace

// The address is read from m_identity, not from the parameter, which has been moved from by then;
// this relies on m_identity being declared before m_address. The gateway and the storage are held
// by reference and must outlive this object.
BusDeviceSimulator::BusDeviceSimulator(GatewaySimulator& gateway, Identity identity, BootloaderSimulator& storage)
    : m_gateway(gateway)
    , m_identity(std::move(identity))
    , m_storage(storage)
    , m_address(m_identity.address)
{
    m_gateway.setBusResponder([this](const GatewaySimulator::N2kMessage& sent) { return answer(sent); });
}

BusDeviceSimulator::~BusDeviceSimulator()
{
    // The responder captured this, so it has to be taken out before the object is gone.
    m_gateway.setBusResponder({});
}

// Sends through the gateway directly instead of waiting for a request, and from the address held
// now, so after a move it claims the new one.
void BusDeviceSimulator::announce()
{
    Bytes name;
    putLE(name, m_identity.canName, 8);
    m_gateway.streamN2k({ { kAddressClaim, 6, m_address.load(), kGlobal, name } });
}

// Puts the two-byte maker header before the encoded reply, the same layout that answer() expects
// of a request. The source is whatever m_address holds at the time of the call.
GatewaySimulator::N2kMessage BusDeviceSimulator::carried(const GatewaySimulator::Reply& reply) const
{
    GatewaySimulator::Identity header;
    header.modelId = m_identity.modelId;
    header.serialId = m_identity.serialId;
    Bytes data;
    putLE(data, kMakerProprietaryHeader, 2);
    const Bytes message = GatewaySimulator::response(header, reply);
    data.insert(data.end(), message.begin(), message.end());
    return { kMakerAddressed, 7, m_address.load(), kGlobal, data };
}

std::vector<GatewaySimulator::N2kMessage> BusDeviceSimulator::answer(const GatewaySimulator::N2kMessage& sent)
{
    std::vector<GatewaySimulator::N2kMessage> out;
    const std::uint8_t address = m_address.load();
    // Broadcasts pass here for the sake of ISO requests; carried requests are checked again below
    // and must name this address.
    const bool forMe = sent.destination == address || sent.destination == kGlobal;
    if (!forMe)
        return out;
    if (sent.pgn == kIsoRequest && sent.data.size() >= 3) {
        // The mask keeps the PGN to 18 bits: 14 F0 01 reads as 0x1F014, which is 126996.
        const std::uint32_t wanted = sent.data[0] | sent.data[1] << 8 | (sent.data[2] & 3) << 16;
        Bytes data;
        if (wanted == kAddressClaim) {
            putLE(data, m_identity.canName, 8);
        } else if (wanted == kProductInfo) {
            if (!m_answersProductInformation.load())
                return out;
            putLE(data, 2100, 2);
            putLE(data, m_identity.productCode, 2);
            for (const std::string* text : { &m_identity.modelIdText, &m_identity.softwareVersion,
                     &m_identity.modelVersion, &m_identity.serialCode })
                putText(data, *text);
            data.push_back(1);
            data.push_back(1);
        } else if (wanted == kConfigInfo) {
            // Two installation descriptions and the manufacturer's text, each a length and an
            // encoding byte before its ASCII characters.
            for (const std::string text : { "Engine room", "", "Simulated engine monitor" }) {
                data.push_back(static_cast<std::uint8_t>(text.size() + 2));
                data.push_back(1);
                data.insert(data.end(), text.begin(), text.end());
            }
        } else {
            return out;
        }
        // A claim concerns the whole bus and is broadcast; the other answers go only to the device
        // that asked.
        out.push_back({ wanted, 6, address, wanted == kAddressClaim ? kGlobal : sent.source, data });
        return out;
    }
    // A BST request carried in the maker's addressed PGN: the header, then the message.
    if (sent.pgn != kMakerAddressed || sent.destination != address || sent.data.size() < 5
        || (sent.data[0] | sent.data[1] << 8) != kMakerProprietaryHeader)
        return out;
    const Bytes request(sent.data.begin() + 2, sent.data.end());
    // The id joins the first and third bytes of the message and skips the second. The size check
    // above guarantees these three bytes, though the payload after them may be empty. The reply id
    // has its high byte one lower: 0xA404 is answered as 0xA304.
    const auto requestId = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
    const auto replyId = static_cast<std::uint16_t>(requestId - 0x100);
    const Bytes in(request.begin() + 3, request.end());
    Bytes payload;
    if (requestId == kHardwareInfo) {
        // The answer is the same on each request: 22 bytes, low byte first, all 16-bit values
        // except the 32-bit 25200.
        putLE(payload, 210, 2);
        putLE(payload, 45000, 2);
        putLE(payload, 32768, 2);
        putLE(payload, 1100, 2);
        putLE(payload, 45100, 2);
        putLE(payload, 16384, 2);
        putLE(payload, 300, 2);
        putLE(payload, 3600 * 7, 4);
        putLE(payload, 1, 2);
        putLE(payload, 1, 2);
        out.push_back(carried({ replyId, payload }));
    } else if (requestId == kCanConfig && m_answersCanConfig.load()) {
        // A set (preferred address, system and device instance; 255 keeps one) is answered from
        // the address it came to; a new preferred address is then claimed.
        const bool moves = in.size() >= 3 && in[0] < 252 && in[0] != address;
        out.push_back(carried({ replyId, GatewaySimulator::canConfigPayload(address, m_identity.canName) }));
        // The store must come after the reply is built, since carried() reads m_address. Moving
        // from 30 to 35, the reply leaves from 30 and the claim then names 35.
        if (moves) {
            m_address.store(in[0]);
            out.push_back(GatewaySimulator::addressClaim(m_identity.canName, in[0]));
        }
    } else if (request[0] == 0xA4) {
        // The storage fills payload and tells whether it took the request; a refusal goes back
        // with no payload and the error code. The call can wait while a test holds the storage's
        // requests.
        const bool accepted = m_storage.answerProgramDb(requestId, in, payload);
        out.push_back(carried({ replyId, accepted ? payload : Bytes {}, accepted ? 0 : kRefused }));
    } else if (request[0] == 0xA6 || request[0] == 0xA8) {
        // It has no bootloader to program: it says so rather than keep the host waiting.
        out.push_back(carried({ replyId, {}, kRefused }));
    }
    return out;
}
