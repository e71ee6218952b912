#include "runtime/protocol/ebl/EBLTimeStamp.h"

namespace QuorKitLib {

void EBLTimeStamp::reset()
{
    time = 0;
    sequence = 0;
    valid = false;
    monotonic = true;
}

int EBLTimeStamp::setTime(std::uint64_t newTime, bool resetSequence)
{
    // Compared unsigned: a difference read as signed would refuse every time of 2^63 or more
    // after a small one. Before any time was accepted there is nothing to be earlier than.
    if (monotonic && valid && newTime < time)
        return 1;
    time = newTime;
    valid = true;
    if (resetSequence)
        sequence = 0;
    return 0;
}

void EBLTimeStamp::bump()
{
    if (sequence != 0xFFFF)
        ++sequence;
}

std::uint32_t EBLTimeStamp::statusColour() const
{
    if (!valid)
        return kColourNoTime;
    return sequence <= 1 ? kColourFirst : kColourLater;
}

} // namespace QuorKitLib
