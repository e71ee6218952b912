#pragma once
#include "model/messages/N2KMsgGridAdapter.h"
#include "runtime/protocol/view/ElementTime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace CommonLib {
class IGrid;
}

namespace QuorKitLib {

namespace detail {
// Made before the message grid that refers to it and destroyed after it.
struct RecordedStampHolder {
    ElementStampCells cells;
};
} // namespace detail

// An NMEA 2000 message of a log element, shown by the message model's grid. The "Timestamp"
// colour comes from a copy of the element's time stamp, so the grid may outlive the element.
class RecordedN2KMsgGridAdapter : private detail::RecordedStampHolder, public N2KMsgGridAdapter {
public:
    RecordedN2KMsgGridAdapter(const std::vector<std::uint8_t>& bytes, const EBLTimeStamp& recorded);
};

// An NMEA 0183 sentence of a log element, shown by the message model's grid.
std::shared_ptr<CommonLib::IGrid> makeN183MsgGrid(const std::vector<std::uint8_t>& bytes);

} // namespace QuorKitLib
