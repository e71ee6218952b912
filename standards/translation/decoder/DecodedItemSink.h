#pragma once
#include <cstdint>

#include "standards/tables/AISCursor.h"
#include "standards/tables/FieldValue.h"

struct DateTimeTracker;

// Carries the messages that do not fit the repository's one latest value per key (AIS
// messages, DSC calls, GNSS error statistics, the proprietary status message) from the input
// side of one direction to the output side of the other, as a stream: a begin event, items,
// an end event. Channel 0 carries streams decoded from NMEA 2000, channel 1 streams parsed
// from NMEA 0183.

// function(user data, event, type, item). item is a FieldValue* for value events (5 and 17)
// and a ByteZoz* view over the field's bytes for byte events (6); null for begin and end.
using DecodedItemCallback = void (*)(void* user, std::uint32_t event, std::uint32_t type, const void* item);

enum DecodedItemEvent_e : std::uint32_t {
    SINK_EVENT_END = 0,
    SINK_EVENT_BEGIN = 1,
    SINK_EVENT_VALUE = 5, // type: repository data type; item: FieldValue
    SINK_EVENT_BYTES = 6, // type: repository data type; item: ByteZoz view
    SINK_EVENT_PROPRIETARY_FIELD = 17, // type: field position 0-13; item: FieldValue
};

enum DecodedItemKind_e : std::int32_t {
    SINK_KIND_AIS = 0,
    SINK_KIND_GROUP = 1,
    SINK_KIND_PROPRIETARY = 2,
};

// Begin values of a group stream.
inline constexpr std::int32_t kSinkGroupGST = 3;
inline constexpr std::int32_t kSinkGroupDSC = 4;
inline constexpr std::int32_t kSinkChannelN2K = 0;
inline constexpr std::int32_t kSinkChannelN183 = 1;
inline constexpr std::int32_t kSinkNoChannel = 5;

struct DecodedItemSink {
    DecodedItemCallback channelCallbacks[2];
    void* channelUsers[2];
    DecodedItemCallback generalCallback;
    void* generalUser;
    AISCursor ais; // the AIS message of the current stream
    std::int32_t channel; // of the current stream; kSinkNoChannel between streams
    std::int32_t value; // given when the stream began
    std::int32_t state; // 0 idle, 1 begun, else the last item event
    std::int32_t kind; // DecodedItemKind_e
    std::uint32_t stamp; // tick of the last item
    DateTimeTracker* tracker; // told of every event, or null
};

void Sink_init(DecodedItemSink* sink);
// Channels other than 0 and 1 are ignored.
void Sink_setChannelCallback(DecodedItemSink* sink, std::int32_t channel, DecodedItemCallback fn, void* user);
void Sink_setGeneralCallback(DecodedItemSink* sink, DecodedItemCallback fn, void* user);
void Sink_setTracker(DecodedItemSink* sink, DateTimeTracker* tracker);
void Sink_beginGroup(DecodedItemSink* sink, std::int32_t channel, std::int32_t value);
void Sink_beginProprietary(DecodedItemSink* sink, std::int32_t channel, std::int32_t value);
// Selects the AIS message (message id, part 0 or 1) in the cursor and keeps byte in it; an
// unknown message leaves the sink idle, so its items go nowhere.
void Sink_beginAISMessage(
    DecodedItemSink* sink, std::int32_t channel, std::uint8_t messageId, std::uint8_t part, std::uint8_t byte);
// Items are dropped while no stream is open.
void Sink_emitValue(DecodedItemSink* sink, std::uint32_t type, const FieldValue* value);
void Sink_emitItem(DecodedItemSink* sink, std::uint32_t event, std::uint32_t type, const void* item);
// Sends the end event only after at least one item; always returns the sink to idle.
void Sink_end(DecodedItemSink* sink);
void Sink_reset(DecodedItemSink* sink);
std::int32_t Sink_kind(const DecodedItemSink* sink);
