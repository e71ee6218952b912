/*
 * Converts between a BST message and the text of the sentence that carries it. Wrapping writes the
 * prefix and then the message and its checksum byte as six-bit characters; unwrapping skips the
 * prefix, decodes the characters and accepts the bytes if they sum to zero. Both empty out before
 * reading their input, so input and output must be different buffers.
 */
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/SixBit.h"
#include "runtime/protocol/framing/bdtp/BdtpBytes.h"

#include <cstring>

namespace CommonLib {

namespace {

constexpr char kPrefix[] = "!PQVNB,1,1,";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
// The container's id and length bytes, then the prefix.
constexpr std::size_t kArmourOffset = 2 + kPrefixLength;

// Empties out again, so that a half-written text or message is not taken for a result.
int fail(ByteZoz* out, int code)
{
    byteZozRewind(out);
    return code;
}

} // namespace

int pqvnbWrap(const ByteZoz* message, ByteZoz* out)
{
    byteZozRewind(out);
    int rc = byteZozWrite(out, kPrefix, kPrefixLength);
    if (rc != 0)
        return fail(out, rc);

    const std::uint8_t* bytes = message->data;
    const std::size_t count = bytes != nullptr ? message->length : 0;
    const std::uint8_t checksum = bdtpChecksum(bytes, count);
    // Six bits per character, most significant first, over the message and then its checksum.
    std::uint32_t bits = 0;
    int pending = 0;
    // One round more than there are bytes: the last feeds in the checksum. For the single byte
    // 0x93 the checksum is 0x6D, and the 16 bits split into 100100, 110110 and the rest 1101.
    for (std::size_t i = 0; i <= count; ++i) {
        bits = (bits << 8) | (i < count ? bytes[i] : checksum);
        pending += 8;
        while (pending >= 6) {
            pending -= 6;
            rc = byteZozPutChar(out, static_cast<std::uint8_t>(sixBitToChar((bits >> pending) & 0x3F)));
            if (rc != 0)
                return fail(out, rc);
        }
        // Keeps just the bits not yet written, so that old ones do not pile up in the word.
        bits &= (1u << pending) - 1;
    }
    // Two or four bits may be left; zeros fill them up on the right, so 1101 goes out as 110100.
    if (pending > 0) {
        rc = byteZozPutChar(out, static_cast<std::uint8_t>(sixBitToChar((bits << (6 - pending)) & 0x3F)));
        if (rc != 0)
            return fail(out, rc);
    }
    out->stamp = message->stamp;
    return 0;
}

// Neither the id nor the prefix is looked at here, so callers test with isPqvnbSentence first.
int pqvnbUnwrap(const ByteZoz* container, ByteZoz* out)
{
    byteZozRewind(out);
    if (container->data == nullptr || container->length < kArmourOffset)
        return QVN_ERR_PQVNB_CHECKSUM;
    ByteZoz armour {};
    byteZozInitView(&armour, container->data + kArmourOffset, container->length - kArmourOffset);
    SixBitDecoder decoder { out, true, 0, 0 };
    const int rc = sixBitDecodeAppend(&decoder, &armour);
    if (rc != 0)
        return fail(out, rc);
    // Not even the checksum byte: nothing that could be a message.
    if (out->length == 0 || bdtpChecksum(out->data, out->length) != 0)
        return fail(out, QVN_ERR_PQVNB_CHECKSUM);
    // The checksum byte has done its work and is cut off the message.
    --out->length;
    out->stamp = container->stamp;
    return 0;
}

bool isPqvnbSentence(const ByteZoz* container)
{
    // 13 is the two header bytes and the 11 of the prefix, so at least one armour character
    // follows.
    return container->data != nullptr && container->length > 13 && container->data[0] == kN183ContainerId
        && std::memcmp(container->data + 2, "!PQVNB", 6) == 0;
}

} // namespace CommonLib
