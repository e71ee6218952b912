/*
 * Moves integer fields between byte buffers and FieldValue records in two bit orders. The
 * little-endian routines count bits from the least significant end of each byte; the reversed ones
 * count from the most significant end, as AIS messages do. Readers extract the raw number and set
 * a status, after which the top-code and offset steps can refine the result. Readers get no buffer
 * length, so the caller must ensure that the field's bytes exist; writers check the capacity and
 * extend the buffer's length.
 */
#include "standards/tables/FieldBits.h"

#include "common/support/ByteZoz.h"
#include "standards/tables/LibN2K.h"

namespace {

std::uint64_t lowMask(int bits)
{
    // A shift by 64 is undefined in C++, so the full width is handled apart.
    return bits >= 64 ? ~0ULL : ((1ULL << bits) - 1);
}

// Little-endian read of the bytes that hold bits [bitOffset, bitOffset + bits), at most 8.
std::uint64_t readLittleEndian(const std::uint8_t* bytes, std::uint32_t bitOffset, int bits)
{
    const std::uint32_t first = bitOffset / 8;
    const int shift = static_cast<int>(bitOffset % 8);
    // For 7 bits at offset 3, the shift is 3 and two bytes are read. Callers keep to 56 bits, so
    // with a shift of up to 7 the field still fits the 64-bit word.
    const int count = (bits + shift + 7) / 8;
    std::uint64_t word = 0;
    for (int i = 0; i < count; ++i)
        word |= static_cast<std::uint64_t>(bytes[first + i]) << (8 * i);
    return (word >> shift) & lowMask(bits);
}

} // namespace

void fieldBitsToValue(FieldValue* v, int bits, const std::uint8_t* bytes, int bitOffset, bool checkNotAvailable)
{
    v->decimalExponent = 0;
    v->multiplier = 1;
    // A width that can't be read yields 0 and not available, without touching the bytes.
    if (bits > 56 || bits < 1) {
        v->value = 0;
        v->status = FIELD_NOT_AVAILABLE;
        return;
    }
    const std::uint64_t raw = readLittleEndian(bytes, static_cast<std::uint32_t>(bitOffset), bits);
    v->value = static_cast<std::int64_t>(raw);
    v->status = FIELD_VALID;
    if (checkNotAvailable) {
        // The two highest raw codes are special: in 8 bits, 255 is not available and 254 is out of
        // range.
        const std::uint64_t allOnes = lowMask(bits);
        if (raw == allOnes)
            v->status = FIELD_NOT_AVAILABLE;
        else if (raw == allOnes - 1)
            v->status = FIELD_OUT_OF_RANGE;
    }
}

void fieldTopCodesToStatus(FieldValue* v, int bits, std::uint8_t topCodes)
{
    // Only a valid status is refined, so an earlier verdict stands. At a width of 1 bit, the two
    // codes would use up both possible values, so such fields are skipped.
    if (topCodes == N2KTOP_NONE || v->status != FIELD_VALID || bits < 2 || bits > 56)
        return;
    const std::int64_t allOnes = static_cast<std::int64_t>(lowMask(bits));
    // For 4 bits, N2KTOP_BOTH turns 15 into not available and 14 into out of range;
    // N2KTOP_BELOW_ALL_ONES marks 14 alone and leaves 15 valid.
    if (v->value == allOnes && topCodes != N2KTOP_BELOW_ALL_ONES)
        v->status = FIELD_NOT_AVAILABLE;
    else if ((topCodes == N2KTOP_BOTH || topCodes == N2KTOP_BELOW_ALL_ONES) && v->value == allOnes - 1)
        v->status = FIELD_OUT_OF_RANGE;
}

std::int64_t signExtendBytes(std::int64_t value, std::uint32_t byteCount)
{
    // Zero bytes have no sign bit, and eight already fill the value; both would also give an
    // invalid shift below.
    if (byteCount == 0 || byteCount >= 8)
        return value;
    const std::uint64_t raw = static_cast<std::uint64_t>(value);
    // Copies the top bit of the field upwards: 0xFFFE in 2 bytes becomes -2, while 0x7FFE stays
    // 32766.
    if ((raw >> (8 * byteCount - 1)) & 1)
        return static_cast<std::int64_t>(raw | (~0ULL << (8 * byteCount)));
    return value;
}

void Repos_decodeIntegerField(
    FieldValue* v, const LibN2KDD_s* dd, const std::uint8_t* bytes, int bits, std::uint32_t bitOffset)
{
    v->status = FIELD_NOT_AVAILABLE;
    // Works in whole bytes, so the width and the offset should be multiples of 8. More than 8
    // bytes, or no dictionary row, changes only the status.
    const std::uint32_t k = static_cast<std::uint32_t>(bits) / 8;
    if (k > 8 || dd == nullptr)
        return;
    std::uint64_t raw = 0;
    for (std::uint32_t i = 0; i < k; ++i)
        raw |= static_cast<std::uint64_t>(bytes[bitOffset / 8 + i]) << (8 * i);
    const bool isSigned = LibN2K_ddClass(dd) == N2KCLASS_SIGNED;
    std::int64_t value = static_cast<std::int64_t>(raw);
    std::int64_t notAvailable;
    if (isSigned) {
        value = signExtendBytes(value, k);
        // The special codes sit at the top of the type's range. For 16 bits, signed fields use
        // 32767, 32766 and 32765 for not available, out of range and reserved; unsigned fields use
        // 65535, 65534 and 65533.
        notAvailable = k == 0 ? 0 : static_cast<std::int64_t>(lowMask(static_cast<int>(8 * k - 1)));
    } else {
        notAvailable = static_cast<std::int64_t>(lowMask(static_cast<int>(8 * k)));
    }
    v->value = value;
    if (value == notAvailable)
        v->status = FIELD_NOT_AVAILABLE;
    else if (value == notAvailable - 1)
        v->status = FIELD_OUT_OF_RANGE;
    else if (value == notAvailable - 2)
        v->status = FIELD_RESERVED;
    else
        v->status = FIELD_VALID;
    v->decimalExponent = dd->decimalExponent;
    v->multiplier = static_cast<std::int8_t>(dd->multiplier);
}

void fieldOffsetToValue(FieldValue* v, const LibN2KDD_s* dd)
{
    // Values that aren't usable keep their raw code, since an offset would disguise it.
    if (FieldValue_isUsable(v))
        v->value += LibN2K_ddOffset(dd);
}

std::int64_t readBitsReversed(const std::uint8_t* bytes, int bitOffset, int bits)
{
    if (bits > 56)
        bits = 56;
    if (bits <= 0)
        return 0;
    // For 8 bits at offset 6, two bits trail the field, so two bytes are joined, first byte
    // highest, and shifted right by 2.
    const int trailing = (8 - (bitOffset + bits) % 8) % 8; // bits after the field in its last byte
    const int count = (bits + trailing + 7) / 8;
    const int first = bitOffset / 8;
    std::uint64_t word = 0;
    for (int i = 0; i < count; ++i)
        word = (word << 8) | bytes[first + i];
    return static_cast<std::int64_t>((word >> trailing) & lowMask(bits));
}

void fieldBitsReversedToValue(FieldValue* v, int bits, const std::uint8_t* bytes, int bitOffset, bool isSigned)
{
    if (bits <= 0)
        return;
    if (bits > 56)
        bits = 56;
    std::int64_t value = readBitsReversed(bytes, bitOffset, bits);
    // The width is at most 56 here, so the shift that fills the upper bits with ones is defined.
    if (isSigned && ((value >> (bits - 1)) & 1))
        value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) | (~0ULL << bits));
    v->value = value;
    v->decimalExponent = 0;
    v->multiplier = 1;
    v->status = FIELD_VALID;
}

std::uint32_t readBits32(const std::uint8_t* bytes, std::uint32_t bitOffset, std::uint32_t bits)
{
    if (bits == 0)
        return 0;
    if (bits > 32)
        bits = 32;
    return static_cast<std::uint32_t>(readLittleEndian(bytes, bitOffset, static_cast<int>(bits)));
}

namespace {

// Room check shared by both writers: the bytes [first, first + count) must lie inside the
// capacity. A field whose last byte is the buffer's last byte fits.
bool fits(const ByteZoz* buffer, std::uint64_t first, std::uint64_t count)
{
    return buffer != nullptr && buffer->data != nullptr && first + count <= buffer->capacity;
}

// The length only grows, so rewriting an early field doesn't cut off later ones.
void coverLength(ByteZoz* buffer, std::uint64_t end)
{
    if (buffer->length < end)
        buffer->length = end;
}

} // namespace

void valueToFieldBits(ByteZoz* buffer, const FieldValue* v, int bits, int bitOffset)
{
    if (bits > 64 || bits <= 0 || bitOffset < 0)
        return;
    const int shift = bitOffset % 8;
    const std::uint64_t first = static_cast<std::uint64_t>(bitOffset) / 8;
    const int count = (shift + bits + 7) / 8; // at most 9 bytes
    // A field that doesn't fit is dropped whole: neither the bytes nor the length change.
    if (!fits(buffer, first, static_cast<std::uint64_t>(count)))
        return;
    coverLength(buffer, first + count);
    std::uint8_t* out = buffer->data + first;
    const std::uint64_t raw = static_cast<std::uint64_t>(v->value);
    if (shift == 0 && bits % 8 == 0) {
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<std::uint8_t>(raw >> (8 * i));
        return;
    }
    using u128 = unsigned __int128;
    // 64 bits shifted by up to 7 need 71 bits, more than a 64-bit word holds. Value 5 in 3 bits at
    // offset 6 gives mask 0x1C0 and field 0x140: byte 0 receives 0x40 under mask 0xC0, byte 1
    // receives 0x01 under mask 0x01, and neighbouring bits are kept.
    const u128 mask = static_cast<u128>(lowMask(bits)) << shift;
    const u128 field = (static_cast<u128>(raw) << shift) & mask;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byteMask = static_cast<std::uint8_t>(mask >> (8 * i));
        const std::uint8_t byteBits = static_cast<std::uint8_t>(field >> (8 * i));
        out[i] = static_cast<std::uint8_t>((out[i] & ~byteMask) | byteBits);
    }
}

void writeBitsReversed(ByteZoz* buffer, const std::int64_t* value, int bits, int bitOffset)
{
    if (bits <= 0 || value == nullptr || bitOffset < 0)
        return;
    if (bits > 56)
        bits = 56;
    const int shift = bitOffset % 8;
    const std::uint64_t first = static_cast<std::uint64_t>(bitOffset) / 8;
    const int count = (shift + bits + 7) / 8;
    if (!fits(buffer, first, static_cast<std::uint64_t>(count)))
        return;
    coverLength(buffer, first + count);
    // Places the field so that its first bit lands at the right position of the word's top byte,
    // which is written first. For 10 bits at offset 6, up is 48: two bits go to the end of the
    // first byte and eight fill the second. Up is at least 1, as the width is at most 56 and the
    // shift at most 7.
    const int up = 64 - bits - shift;
    const std::uint64_t mask = lowMask(bits) << up;
    const std::uint64_t field = (static_cast<std::uint64_t>(*value) & lowMask(bits)) << up;
    std::uint8_t* out = buffer->data + first;
    for (int j = 0; j < count; ++j) {
        const std::uint8_t byteMask = static_cast<std::uint8_t>(mask >> (8 * (7 - j)));
        const std::uint8_t byteBits = static_cast<std::uint8_t>(field >> (8 * (7 - j)));
        out[j] = static_cast<std::uint8_t>((out[j] & ~byteMask) | byteBits);
    }
}
