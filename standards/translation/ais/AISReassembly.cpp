#include "standards/translation/ais/AISReassembly.h"

#include <cstring>

#include "common/support/ByteZoz.h"

int AISReassembly_init(AISReassembly* r)
{
    std::memset(static_cast<void*>(r), 0, sizeof(*r));
    // One spare byte takes the bits of a last character that do not make a whole byte.
    return sixBitDecoderCreate(&r->decoder, kAISMaxPayloadBytes + 1);
}

void AISReassembly_free(AISReassembly* r)
{
    sixBitDecoderDestroy(&r->decoder);
}

void AISReassembly_reset(AISReassembly* r, std::uint32_t serial)
{
    sixBitDecoderReset(&r->decoder);
    r->characters = 0;
    r->serial = serial;
    r->dataType = kAISEncapsulatedDataType;
    r->appended = false;
    r->complete = false;
    r->overflow = false;
    r->addressedOrBroadcast = false;
    r->fillBits = 0;
    r->valueCount = 0;
}

void AISReassembly_append(AISReassembly* r, const char* characters)
{
    const std::size_t n = std::strlen(characters);
    if (r->overflow || r->characters + n > kAISMaxPayloadCharacters) {
        r->overflow = true;
        return;
    }
    ByteZoz view;
    byteZozInitView(&view, characters, n);
    if (sixBitDecodeAppend(&r->decoder, &view) != 0) {
        r->overflow = true;
        return;
    }
    r->characters += static_cast<std::uint32_t>(n);
    r->appended = true;
}

void AISReassembly_addValue(AISReassembly* r, std::uint32_t type, const FieldValue* value)
{
    if (r->valueCount >= kAISValueTableSize)
        return;
    r->values[r->valueCount].type = type;
    r->values[r->valueCount].value = *value;
    ++r->valueCount;
}

const AISSentenceValue* AISReassembly_findValue(const AISReassembly* r, std::uint32_t type)
{
    for (std::uint32_t i = 0; i < r->valueCount; ++i) {
        if (r->values[i].type == type)
            return &r->values[i];
    }
    return nullptr;
}

std::uint32_t AISReassembly_payloadBits(const AISReassembly* r)
{
    const std::uint32_t bits = r->characters * 6;
    return r->overflow || r->fillBits > bits ? 0 : bits - r->fillBits;
}

const std::uint8_t* AISReassembly_payload(AISReassembly* r)
{
    ByteZoz* buffer = r->decoder.output;
    if (buffer == nullptr || buffer->data == nullptr)
        return nullptr;
    // The bits of a last character that make no whole byte wait in the decoder: they go into
    // the spare byte behind the payload, so that the payload holds all its bits.
    if (r->decoder.state != 0 && buffer->length < buffer->capacity)
        buffer->data[buffer->length] = r->decoder.partial;
    return buffer->data;
}
