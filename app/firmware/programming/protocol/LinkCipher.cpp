/*
 * Applies a cipher to one kind of bootloader message in each direction and passes others through
 * with result 0. The two factories build the same codec and differ in which BST id counts as
 * outgoing. encrypt and decrypt check length and id, then share apply, which works on a copy of
 * the payload unless the codec handles the header itself.
 */
#include "app/firmware/programming/protocol/LinkCipher.h"

#include "model/firmware/ciphers/CreateEncrypt.h"
#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <cstring>

namespace QuorKitLib {

namespace {

constexpr int kHeaderKeepingCodec = 3;
constexpr std::uint64_t kLargestPayload = 255;
// Room for AES: its count and vector, and a payload rounded up to whole blocks.
constexpr std::uint64_t kCipherRoom = 20 + 16;

} // namespace

std::unique_ptr<IEncrypt> LinkCipher::forProgram(int codecId)
{
    return std::make_unique<LinkCipher>(
        std::unique_ptr<BaseEncrypt>(createEncrypt(static_cast<std::uint8_t>(codecId), true)), kCommandId, kReplyId);
}

std::unique_ptr<IEncrypt> LinkCipher::forDevice(int codecId)
{
    return std::make_unique<LinkCipher>(
        std::unique_ptr<BaseEncrypt>(createEncrypt(static_cast<std::uint8_t>(codecId), true)), kReplyId, kCommandId);
}

LinkCipher::LinkCipher(std::unique_ptr<BaseEncrypt> codec, std::uint8_t outgoingId, std::uint8_t incomingId)
    : m_codec(std::move(codec))
    , m_outgoingId(outgoingId)
    , m_incomingId(incomingId)
{
}

LinkCipher::~LinkCipher() = default;

void LinkCipher::reset()
{
    if (m_codec)
        m_codec->reset();
}

int LinkCipher::id()
{
    return m_codec ? m_codec->id() : 0;
}

int LinkCipher::encrypt(ByteZoz& buffer)
{
    if (buffer.length < 2 || buffer.data[0] != m_outgoingId)
        return 0;
    return apply(buffer, true);
}

int LinkCipher::decrypt(ByteZoz& buffer)
{
    if (buffer.length < 2 || buffer.data[0] != m_incomingId)
        return 0;
    return apply(buffer, false);
}

int LinkCipher::apply(ByteZoz& buffer, bool encrypting)
{
    // Without a codec, or with one whose id is 0, the message stays plain and this counts as
    // success.
    if (!m_codec || m_codec->id() == 0)
        return 0;
    if (m_codec->id() == kHeaderKeepingCodec)
        return encrypting ? m_codec->encrypt(buffer) : m_codec->decrypt(buffer);
    // The callers have checked for at least 2 bytes; a shorter buffer would wrap this unsigned
    // subtraction. A 10-byte message gives an 8-byte payload and a copy with room for 44.
    const std::uint64_t length = buffer.length - 2;
    ByteZoz payload {};
    int result = byteZozAlloc(&payload, length + kCipherRoom);
    if (result != 0)
        return result;
    byteZozWrite(&payload, buffer.data + 2, length);
    result = encrypting ? m_codec->encrypt(payload) : m_codec->decrypt(payload);
    // The length byte holds at most 255, and 256 would be stored as 0. The size is checked before
    // anything is copied back, so a failure here leaves the message whole.
    if (result == 0 && (payload.length > kLargestPayload || payload.length + 2 > buffer.capacity))
        result = QVN_ERR_BUFFER_DID_NOT_FIT;
    if (result == 0) {
        if (payload.length != 0)
            std::memcpy(buffer.data + 2, payload.data, payload.length);
        buffer.data[1] = static_cast<std::uint8_t>(payload.length);
        buffer.length = payload.length + 2;
    }
    byteZozFree(&payload);
    return result;
}

} // namespace QuorKitLib
