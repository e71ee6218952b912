#pragma once
#include <string>

namespace QuorKitLib {
class FlashLedger;
}

// What each unit took of a configuration transfer, from the transfer's record, as a box says it:
// of a send, what the configuration sector of the device it was for (chosen, as the user reads it)
// and of each other unit that answered took (erased, how many pages, finalised); of a read, how
// many of the total blocks each answered, none of which was kept.
std::string transferRecordText(
    const QuorKitLib::FlashLedger& record, bool loading, const std::string& chosen, int total);
