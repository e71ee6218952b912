#pragma once
#include "model/messages/IMessageCollection.h"
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstdint>
#include <string>

namespace QuorKitLib {

// Times in the message lists of recorded traffic. A log's time elements count 100 ns units
// from the start of the runtime that recorded it (its millisecond ticks x 10000), so the
// real time of a recorded element is its distance from that start, not a date or a time of day.

// "hh:mm:ss:mmm"; the hours keep counting past 24.
std::string elapsedTimeText(std::uint64_t milliseconds);
// The element's recorded time; empty when the log gave it no valid time.
std::string elementTimeText(const EBLTimeStamp& stamp);

// The "Timestamp" colouring of a recorded element, kept by value so that a grid that shows
// the element never refers back to it.
class ElementStampCells : public IMessageCollection {
public:
    explicit ElementStampCells(const EBLTimeStamp& stamp);
    // For "Timestamp": the time stamp's status colour as text colour, and true.
    bool cellTraits(std::size_t row, const std::string& column, CommonLib::GridCellTraits& traits) override;
    const EBLTimeStamp& stamp() const { return m_stamp; }

private:
    EBLTimeStamp m_stamp;
};

} // namespace QuorKitLib
