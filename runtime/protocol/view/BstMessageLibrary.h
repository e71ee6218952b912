#pragma once
#include "runtime/protocol/view/BstDataKinds.h"

#include <cstddef>
#include <cstdint>

namespace QuorKitLib {

// The built-in catalogue of BST and BEM messages through which a message view names a message
// and walks its payload.

struct BstFieldDef {
    std::uint8_t size; // bytes the field takes in the payload
    BstDataKind_e kind;
    // For a count field: how many of the definitions after it repeat as a group, the count
    // byte giving the number of passes. 0 for any other field.
    std::uint8_t groupSize;
    const char* name;
};

struct BstMessageDef {
    std::uint32_t id; // BST id x 256 + BEM id (0xFF without BEM id)
    std::uint32_t part; // 1, or 1 to 6 for a message sent in several parts
    std::uint32_t pairedId; // the command of a response or the response of a command; 0xFFFF none
    bool available; // records that are not available count as unknown
    const BstFieldDef* fields;
    std::uint32_t fieldCount;
    const char* shortName;
    const char* longName;
};

// The available record of (id, part); null when there is none. Safe from any thread.
const BstMessageDef* bstFindMessage(std::uint32_t id, std::uint32_t part);

// The whole catalogue in its order (by id, then part), the end record last.
std::size_t bstMessageCount();
const BstMessageDef& bstMessageAt(std::size_t index);

} // namespace QuorKitLib
