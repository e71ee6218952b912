/*
 * Converts bytes to printable six-bit characters and back. Encoding is a single pass over a range,
 * while decoding works through a SixBitDecoder, which keeps the unfinished byte between calls so
 * that a message may be split at any character. A decoder is created first, fed by appends, reset
 * between messages and destroyed last. Errors from the output buffer stop either direction and are
 * handed back as return codes.
 */
#include "common/support/SixBit.h"

#include "common/errors/QVNErrorCode.h"

#include <algorithm>
#include <cstdlib>

// Codes 88 to 95 are skipped: 39 becomes 'W' (87) and 40 becomes code 96.
char sixBitToChar(std::uint8_t value)
{
    return static_cast<char>(value < 40 ? value + 48 : value + 56);
}

std::uint8_t sixBitFromChar(char c)
{
    const auto code = static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(code < 96 ? code - 48 : code - 56);
}

int sixBitEncodeRange(const ByteZoz* source, std::uint64_t first, std::uint64_t end, ByteZoz* output)
{
    end = std::min(end, source->capacity);
    std::uint32_t bits = 0; // pending bits, right-aligned
    int pending = 0;
    for (std::uint64_t i = first; i < end; ++i) {
        bits = (bits << 8) | source->data[i];
        pending += 8;
        while (pending >= 6) {
            pending -= 6;
            const int rc = byteZozPutChar(output, static_cast<std::uint8_t>(sixBitToChar((bits >> pending) & 0x3F)));
            if (rc != 0)
                return rc;
        }
        // Leaves the 0, 2 or 4 bits not yet written, so the next byte makes at most 12 pending.
        bits &= (1u << pending) - 1;
    }
    // One byte 0xFF gives 'w' (63) and leaves two bits, 3; shifted left by 4 they make 48, the
    // character 'h'.
    if (pending > 0)
        return byteZozPutChar(output, static_cast<std::uint8_t>(sixBitToChar((bits << (6 - pending)) & 0x3F)));
    return 0;
}

int sixBitDecoderCreate(SixBitDecoder* decoder, std::uint64_t capacity)
{
    decoder->borrowed = false;
    decoder->state = 0;
    decoder->partial = 0;
    decoder->output = static_cast<ByteZoz*>(std::malloc(sizeof(ByteZoz)));
    if (decoder->output == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    // When this fails the record stays allocated, so the decoder still has to be destroyed.
    return byteZozAlloc(decoder->output, capacity);
}

void sixBitDecoderDestroy(SixBitDecoder* decoder)
{
    if (!decoder->borrowed && decoder->output != nullptr) {
        byteZozFree(decoder->output);
        std::free(decoder->output);
    }
    decoder->output = nullptr;
}

void sixBitDecoderReset(SixBitDecoder* decoder)
{
    // Drops the carried bits too; otherwise the padding of one message would run into the first
    // byte of the next.
    decoder->state = 0;
    decoder->partial = 0;
    if (decoder->output != nullptr)
        byteZozRewind(decoder->output);
}

ByteZoz* sixBitDecoderBuffer(SixBitDecoder* decoder)
{
    return decoder->output;
}

int sixBitDecodeAppend(SixBitDecoder* decoder, const ByteZoz* characters)
{
    constexpr int kImpossibleState = -2;
    if (decoder->output == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    for (std::uint64_t i = 0; i < characters->length; ++i) {
        const std::uint8_t v = sixBitFromChar(static_cast<char>(characters->data[i]));
        // A character whose byte finds the output full is not consumed: the decoder stays as
        // it was, so nothing is half-applied.
        int rc = 0;
        // The state is the number of bits the begun byte still lacks, 0 when none is begun. For
        // "wh", 63 leaves partial 0xFC and state 2; 48 then supplies the bits 11, 0xFF is written,
        // and four zero bits wait in state 4.
        switch (decoder->state) {
        case 0:
            decoder->partial = static_cast<std::uint8_t>(v << 2);
            decoder->state = 2;
            break;
        case 2:
            rc = byteZozPutChar(decoder->output, static_cast<std::uint8_t>(((v >> 4) & 0x0F) | decoder->partial));
            if (rc == 0) {
                decoder->partial = static_cast<std::uint8_t>(v << 4);
                decoder->state = 4;
            }
            break;
        case 4:
            rc = byteZozPutChar(decoder->output, static_cast<std::uint8_t>(((v >> 2) & 0x3F) | decoder->partial));
            if (rc == 0) {
                decoder->partial = static_cast<std::uint8_t>(v << 6);
                decoder->state = 6;
            }
            break;
        case 6:
            rc = byteZozPutChar(decoder->output, static_cast<std::uint8_t>(v | decoder->partial));
            if (rc == 0)
                decoder->state = 0;
            break;
        default:
            return kImpossibleState;
        }
        if (rc != 0)
            return rc;
    }
    return 0;
}
