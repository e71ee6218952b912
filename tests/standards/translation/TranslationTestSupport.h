#pragma once
// Small helpers shared by the translation engine tests.

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/support/ByteZoz.h"
#include "standards/tables/FieldValue.h"
#include "standards/translation/decoder/DecodedItemSink.h"

namespace trtest {

// The value in its physical unit.
inline double physical(const FieldValue& v)
{
    double number = static_cast<double>(v.value) * std::pow(10.0, v.decimalExponent);
    if (v.multiplier < -1)
        number /= -v.multiplier;
    else if (v.multiplier > 1)
        number *= v.multiplier;
    return number;
}

// One unit of the value's resolution, in its physical unit.
inline double resolution(const FieldValue& v)
{
    FieldValue one = v;
    one.value = 1;
    return std::abs(physical(one));
}

// What a decoded-item sink callback saw.
struct SinkEvent {
    std::uint32_t event;
    std::uint32_t type;
    std::int64_t value; // value events
    std::vector<std::uint8_t> bytes; // byte events
    std::int32_t status = FIELD_VALID; // value events
};

inline void recordEvent(void* user, std::uint32_t event, std::uint32_t type, const void* item)
{
    auto* events = static_cast<std::vector<SinkEvent>*>(user);
    SinkEvent e { event, type, 0, {} };
    if ((event == SINK_EVENT_VALUE || event == SINK_EVENT_PROPRIETARY_FIELD) && item != nullptr) {
        e.value = static_cast<const FieldValue*>(item)->value;
        e.status = static_cast<const FieldValue*>(item)->status;
    }
    if (event == SINK_EVENT_BYTES && item != nullptr) {
        const auto* view = static_cast<const ByteZoz*>(item);
        e.bytes.assign(view->data, view->data + view->length);
    }
    events->push_back(e);
}

} // namespace trtest
