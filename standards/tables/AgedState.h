#pragma once
#include <cstdint>

// An item state of a device record that goes stale: states from 5 ("valid") up read as 4
// ("stale") once more than 30000 ticks have passed since they were stamped. The record ages
// only when read; its owner serialises its use.
struct AgedState {
    std::uint8_t state;
    std::uint32_t stamp;
};

inline constexpr std::uint8_t kAgedStateStale = 4;
inline constexpr std::uint8_t kAgedStateValid = 5;
inline constexpr std::uint32_t kAgedStateLifetimeTicks = 30000;

void AgedState_clear(AgedState* s);
// State from a byte, stamped now.
void AgedState_copy(AgedState* s, std::uint8_t state);
// Stamps only states that can age.
void AgedState_set(AgedState* s, std::uint8_t state);
void AgedState_setFresh(AgedState* s);
std::uint8_t AgedState_get(AgedState* s);
// The stored state is 5 or above, without ageing it.
bool AgedState_isFresh(const AgedState* s);

// One pending request of the device identity model: a PGN asked of an address, and when.
struct KeyStamp {
    std::uint32_t number;
    std::uint32_t byte;
    std::uint32_t stamp;
    std::uint32_t reserved;
};

void KeyStamp_init(KeyStamp* k, std::uint32_t number, std::uint32_t byte);
