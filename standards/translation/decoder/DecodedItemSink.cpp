/*
 * Passes decoded items to callbacks as streams, each opened by a begin function, filled by emit
 * calls and closed by Sink_end. One sink holds one stream at a time, and its state tells whether
 * items are accepted and whether an end event is due. Events reach the general callback first,
 * then that of the stream's channel, and last the date and time tracker.
 */
#include "standards/translation/decoder/DecodedItemSink.h"

#include "common/ticks/TickCounter.h"
#include "standards/repository/DateTimeTracker.h"

namespace {

constexpr std::int32_t kStateIdle = 0;
constexpr std::int32_t kStateBegun = 1;
// States above this one mean an item went out, so the stream has something to end.
constexpr std::int32_t kStateLastWithoutItem = 3;

// Callbacks, tracker and stamp are left alone, so the sink can take the next stream without being
// set up again.
void toIdle(DecodedItemSink* sink)
{
    AISCursor_reset(&sink->ais);
    sink->channel = kSinkNoChannel;
    sink->value = 0;
    sink->state = kStateIdle;
    sink->kind = SINK_KIND_AIS;
}

void dispatch(DecodedItemSink* sink, std::uint32_t event, std::uint32_t type, const void* item)
{
    if (sink->generalCallback)
        sink->generalCallback(sink->generalUser, event, type, item);
    // The channel serves as array index, so any other number, such as that of an idle sink, must
    // not get past this test.
    if (sink->channel == kSinkChannelN2K || sink->channel == kSinkChannelN183) {
        const auto c = static_cast<std::size_t>(sink->channel);
        if (sink->channelCallbacks[c])
            sink->channelCallbacks[c](sink->channelUsers[c], event, type, item);
    }
}

void tell(DecodedItemSink* sink, std::uint32_t type, const FieldValue* value)
{
    if (sink->tracker)
        DateTimeTracker_update(sink->tracker, sink->channel, static_cast<std::int32_t>(type), value);
}

// The fields are set before the event goes out, so that a callback already sees the new stream. A
// stream still open is replaced without an end event.
void begin(DecodedItemSink* sink, std::int32_t channel, std::int32_t value, std::int32_t kind)
{
    sink->channel = channel;
    sink->value = value;
    sink->kind = kind;
    sink->state = kStateBegun;
    dispatch(sink, SINK_EVENT_BEGIN, 0, nullptr);
    tell(sink, 0, nullptr);
}

} // namespace

void Sink_init(DecodedItemSink* sink)
{
    sink->channelCallbacks[0] = sink->channelCallbacks[1] = nullptr;
    sink->channelUsers[0] = sink->channelUsers[1] = nullptr;
    sink->generalCallback = nullptr;
    sink->generalUser = nullptr;
    sink->stamp = 0;
    sink->tracker = nullptr;
    toIdle(sink);
}

void Sink_setChannelCallback(DecodedItemSink* sink, std::int32_t channel, DecodedItemCallback fn, void* user)
{
    // Other channel numbers are ignored, as they would write outside the two-element arrays.
    if (channel != kSinkChannelN2K && channel != kSinkChannelN183)
        return;
    sink->channelCallbacks[channel] = fn;
    sink->channelUsers[channel] = user;
}

void Sink_setGeneralCallback(DecodedItemSink* sink, DecodedItemCallback fn, void* user)
{
    sink->generalCallback = fn;
    sink->generalUser = user;
}

void Sink_setTracker(DecodedItemSink* sink, DateTimeTracker* tracker)
{
    sink->tracker = tracker;
}

void Sink_beginGroup(DecodedItemSink* sink, std::int32_t channel, std::int32_t value)
{
    begin(sink, channel, value, SINK_KIND_GROUP);
}

void Sink_beginProprietary(DecodedItemSink* sink, std::int32_t channel, std::int32_t value)
{
    begin(sink, channel, value, SINK_KIND_PROPRIETARY);
}

void Sink_beginAISMessage(
    DecodedItemSink* sink, std::int32_t channel, std::uint8_t messageId, std::uint8_t part, std::uint8_t byte)
{
    AISCursor_reset(&sink->ais);
    AISCursor_findMessage(&sink->ais, messageId, part);
    // An unknown message leaves the sink idle: no begin event goes out, and the items and the end
    // that follow have no effect.
    if (!AISCursor_isValid(&sink->ais)) {
        toIdle(sink);
        return;
    }
    sink->ais.sourceByte = byte;
    begin(sink, channel, messageId, SINK_KIND_AIS);
}

void Sink_emitValue(DecodedItemSink* sink, std::uint32_t type, const FieldValue* value)
{
    Sink_emitItem(sink, SINK_EVENT_VALUE, type, value);
}

void Sink_emitItem(DecodedItemSink* sink, std::uint32_t event, std::uint32_t type, const void* item)
{
    if (sink->state == kStateIdle)
        return;
    // The stamp is taken before the callbacks run, so they can read the time of the item they are
    // given.
    sink->stamp = tickCount();
    dispatch(sink, event, type, item);
    // The event number itself becomes the state, which is how Sink_end later knows that an item
    // went out.
    sink->state = static_cast<std::int32_t>(event);
    // A bytes item is not a FieldValue, so the tracker gets null instead of a wrongly cast
    // pointer.
    tell(sink, type, event == SINK_EVENT_BYTES ? nullptr : static_cast<const FieldValue*>(item));
}

void Sink_end(DecodedItemSink* sink)
{
    // A stream begun but given no item closes without an end event, so a begin event alone does
    // not promise one. Going idle comes last because the dispatch still needs the channel.
    if (sink->state > kStateLastWithoutItem) {
        dispatch(sink, SINK_EVENT_END, 0, nullptr);
        tell(sink, 0, nullptr);
    }
    toIdle(sink);
}

void Sink_reset(DecodedItemSink* sink)
{
    // Drops an open stream silently: neither callbacks nor tracker hear of it.
    toIdle(sink);
}

std::int32_t Sink_kind(const DecodedItemSink* sink)
{
    // A null sink gives the same kind as an idle one.
    return sink ? sink->kind : SINK_KIND_AIS;
}
