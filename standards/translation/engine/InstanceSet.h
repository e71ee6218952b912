#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"

struct RepositoryContext;

// The keys under which one message is emitted: for each reference kind its fields use, the
// (reference value, instance) pairs the repository holds values for, and how many times the
// message is emitted to cover them.
inline constexpr std::uint32_t kInstanceSetKinds = 4;
inline constexpr std::uint32_t kInstanceSetPairs = 8;

struct InstanceKind {
    std::int32_t kind; // reference kind of the repository data types
    std::uint8_t pairCount;
    std::uint8_t position; // current pair
    std::uint8_t moved; // moved in the current step
    std::uint8_t emissions; // emissions this kind asks for
    std::uint8_t references[kInstanceSetPairs];
    std::uint8_t instances[kInstanceSetPairs];
    std::uint8_t useCounts[kInstanceSetPairs];
};

struct InstanceSet {
    InstanceKind kinds[kInstanceSetKinds];
    std::uint8_t kindCount;
    std::uint8_t planned; // emissions planned, at least 1
    std::uint8_t done;
    std::uint8_t instance; // current instance
    std::uint8_t keyed; // the message has keyed fields
};

// One emission, no kinds.
void InstanceSet_clear(InstanceSet* set);
// From the PGN record's fields and the values the repository holds for their data types.
void InstanceSet_fillForPGN(
    InstanceSet* set, RepositoryContext* repos, const DBN2KView* view, const std::uint8_t* record);
// From the sentence record's fields, their unit rows and the repository's values.
void InstanceSet_fillForSentence(
    InstanceSet* set, RepositoryContext* repos, const DBN183View* view, const std::uint8_t* record);
// Starts the next emission: 0, or QVN_ERR_TR_NOTHING_TO_SEND when all planned are done.
int InstanceSet_next(InstanceSet* set);
// After an emission was sent: every kind with a further pair moves to it.
void InstanceSet_advance(InstanceSet* set);
// The current reference value of a kind: 0 for kind 0, 255 when the kind has no pairs.
std::uint8_t InstanceSet_reference(const InstanceSet* set, std::int32_t kind);
std::uint8_t InstanceSet_instance(const InstanceSet* set);
