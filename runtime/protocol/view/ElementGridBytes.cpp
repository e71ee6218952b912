/*
 * Chooses the bytes to show for a log element. If its variant has changed since creation, the
 * message carried inside an NMEA 2000 message or a sentence is unpacked; the helpers append to a
 * shared result and add nothing when they can't decode. A result still empty at the end is
 * replaced by the whole payload.
 */
#include "runtime/protocol/view/ElementGridBytes.h"

#include "common/support/ByteZoz.h"
#include "common/support/SixBit.h"
#include "model/messages/BstN2KDecode.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

namespace QuorKitLib {

namespace {

constexpr std::size_t kSentenceHead = 11; // "!PQVNB,1,1,"
constexpr std::size_t kSentenceTail = 3;
constexpr std::size_t kArmourCapacity = 300;
constexpr std::size_t kMakerHeader = 2;

bool isBem(std::int32_t variant)
{
    return variant >= kVariantBemFirst && variant <= kVariantBemLast;
}

void appendCarriedByN2k(const std::uint8_t* payload, std::size_t length, std::vector<std::uint8_t>& out)
{
    ByteZoz message {};
    byteZozInitView(&message, payload, length);
    N2KMsg_s frame {};
    // Decoding must succeed before frame.length means anything, so the order of these tests
    // matters. A frame of 10 bytes yields 8; one of 2 or fewer has nothing after its header.
    if (length == 0 || bst_decodeN2KMessage(&message, &frame) != 0 || frame.length <= kMakerHeader)
        return;
    out.insert(out.end(), frame.data + kMakerHeader, frame.data + frame.length);
}

void appendCarriedBySentence(const std::uint8_t* payload, std::size_t length, std::vector<std::uint8_t>& out)
{
    // Keeps the unsigned subtraction below from wrapping. A 40-character sentence leaves 26
    // characters to decode.
    if (length <= kSentenceHead + kSentenceTail)
        return;
    ByteZoz armour {};
    byteZozInitView(&armour, payload + kSentenceHead, length - kSentenceHead - kSentenceTail);
    SixBitDecoder decoder {};
    if (sixBitDecoderCreate(&decoder, kArmourCapacity) == 0 && sixBitDecodeAppend(&decoder, &armour) == 0) {
        const ByteZoz* decoded = sixBitDecoderBuffer(&decoder);
        // The last decoded byte is the checksum and is left out, so a single byte carries no
        // message.
        if (decoded->length > 1)
            out.insert(out.end(), decoded->data, decoded->data + decoded->length - 1);
    }
    sixBitDecoderDestroy(&decoder);
}

} // namespace

std::vector<std::uint8_t> elementGridBytes(
    std::int32_t createdVariant, std::int32_t currentVariant, const std::uint8_t* payload, std::size_t length)
{
    std::vector<std::uint8_t> bytes;
    if (payload == nullptr)
        return bytes;
    if (createdVariant != currentVariant) {
        const bool n2kToBst = (createdVariant == kVariantN2K && currentVariant >= 0x0300 && currentVariant <= 0x0304)
            || isBem(currentVariant) || currentVariant == kVariantCanFrame95;
        const bool sentenceToBst
            = (createdVariant == kVariantN183 && isBem(currentVariant)) || currentVariant >= kVariantN2K;
        // Both flags can hold at once, as for an N183 element changed to a BEM variant; the
        // unpackers then run in turn.
        if (n2kToBst)
            appendCarriedByN2k(payload, length, bytes);
        if (sentenceToBst)
            appendCarriedBySentence(payload, length, bytes);
    }
    // Also covers an unchanged variant.
    if (bytes.empty())
        bytes.assign(payload, payload + length);
    return bytes;
}

} // namespace QuorKitLib
