#pragma once
#include <cstdint>

#include "common/support/SixBit.h"
#include "standards/tables/FieldValue.h"

struct DecodedItemSink;
struct DateTimeTracker;

// Reassembly of an AIS message from its encapsulation sentences (VDM, VDO, ABM, BBM). The
// buffer holds the longest message the AIS standard allows (five slots, 1008 bits, 168
// armour characters), so a long multi-sentence message is kept whole; a message that would
// exceed it is dropped rather than cut.
inline constexpr std::uint32_t kAISMaxPayloadBits = 1008;
inline constexpr std::uint32_t kAISMaxPayloadBytes = kAISMaxPayloadBits / 8;
inline constexpr std::uint32_t kAISMaxPayloadCharacters = kAISMaxPayloadBits / 6;
inline constexpr std::uint32_t kAISValueTableSize = 6;
inline constexpr std::uint32_t kAISEncapsulatedDataType = 32; // DT0183_Enc_ITURM1371

struct AISSentenceValue {
    std::uint32_t type; // repository data type
    FieldValue value;
};

struct AISReassembly {
    SixBitDecoder decoder;
    std::uint32_t characters; // armour characters appended
    std::uint32_t serial; // multi-sentence serial of the message being assembled
    std::uint32_t dataType;
    bool appended;
    bool complete;
    bool overflow; // more characters than the longest message: the message is dropped
    bool addressedOrBroadcast; // ABM or BBM: the payload holds only the binary data
    std::uint8_t fillBits; // of the latest sentence: the bits of its last character that are no payload
    AISSentenceValue values[kAISValueTableSize];
    std::uint32_t valueCount;
};

// 0, or QVN_ERR_BUFFER_NONE_OR_FULL when the buffer could not be allocated.
int AISReassembly_init(AISReassembly* r);
void AISReassembly_free(AISReassembly* r);
void AISReassembly_reset(AISReassembly* r, std::uint32_t serial);
// Appends armour characters; a message growing beyond the longest AIS message is marked
// overflowed and decodes to nothing.
void AISReassembly_append(AISReassembly* r, const char* characters);
// Adds a (data type, value) pair given by a sentence field; the seventh and later are dropped.
void AISReassembly_addValue(AISReassembly* r, std::uint32_t type, const FieldValue* value);
const AISSentenceValue* AISReassembly_findValue(const AISReassembly* r, std::uint32_t type);
// The payload bits assembled, less the fill bits of the last sentence; 0 for an overflowed
// message.
std::uint32_t AISReassembly_payloadBits(const AISReassembly* r);
const std::uint8_t* AISReassembly_payload(AISReassembly* r);

// Decodes an ITU-R M.1371 payload into an AIS stream on channel 1 of the sink. When the sink
// has no stream open, the message id (and the part of message 24) come from the payload and
// the stream is begun here; for ABM/BBM (payloadIsBinaryOnly) the stream must be open already
// and the payload is the binary data alone. The tracker gives the year of month/day dates
// (null: such dates are not available).
void AISPayload_decode(DecodedItemSink* sink, const std::uint8_t* payload, std::uint32_t bits, bool payloadIsBinaryOnly,
    DateTimeTracker* tracker);
