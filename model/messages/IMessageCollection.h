#pragma once
#include <cstddef>
#include <string>

namespace CommonLib {
struct GridCellTraits;
}

// The recorded-log element an NMEA 2000 message of a log belongs to. The runtime library's
// log views hand one to the message grid adapter, which lets it colour the time stamp cell.
class IMessageCollection {
public:
    virtual ~IMessageCollection() = default;
    // Sets the cell's text colour and answers true for the heading "Timestamp"; false for any
    // other heading.
    virtual bool cellTraits(std::size_t row, const std::string& column, CommonLib::GridCellTraits& traits) = 0;
};
