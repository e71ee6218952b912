#pragma once
#include <cstdint>

struct DateTimeTracker;

// The repository holds repository data types 0-120 of the type table; the later types
// (GNSS error statistics, DSC, AIS) go to the decoded-item sink instead.
inline constexpr int kRepositoryHeldTypes = 121;
inline constexpr std::int32_t kRepositoryNoChannel = 5;

// Slot layout: a 5-byte header then the value's low bytes, little-endian.
enum RepositorySlotByte_e : std::uint8_t {
    REPOS_SLOT_STATUS = 0, // low 4 bits: FieldStatus_e
    REPOS_SLOT_SECONDS = 1, // low 8 bits of the coarse count when stored
    REPOS_SLOT_SOURCE = 2, // NMEA 2000 source address; 254 the repository, 255 none
    REPOS_SLOT_INSTANCE = 3, // 0xFF: free slot
    REPOS_SLOT_REFERENCE = 4,
    REPOS_SLOT_VALUE = 5,
};

inline constexpr std::uint8_t kRepositorySourceSelf = 254;
inline constexpr std::uint8_t kRepositorySourceNone = 255;
inline constexpr std::uint8_t kRepositoryFreeInstance = 0xFF;

// One repository: a fixed layout computed once over one heap block of slots. Caller-owned,
// used by one thread.
struct RepositoryContext {
    std::int32_t channel; // 0 values from NMEA 2000, 1 from NMEA 0183, 5 none
    std::uint8_t shadowing; // channel 1 keeps shadow sets of the doubled types
    std::uint16_t slotOffsets[kRepositoryHeldTypes];
    std::uint8_t slotCounts[kRepositoryHeldTypes];
    std::uint8_t* storage;
    std::uint32_t storageLength;
    std::int32_t typeCount;
    std::uint32_t cycleCounter;
    std::uint32_t cycleSnapshot;
    std::int32_t lastType; // key of the last accepted store
    std::uint8_t lastReference;
    std::uint8_t lastInstance;
    DateTimeTracker* tracker;
    // Coarse count of the last sweep that timed out stale slots of every type: slot stamps
    // keep only 8 bits, so slots must be looked at before those bits wrap.
    std::uint32_t lastSweep;
};
