#pragma once
#include <cstdint>

// The reference values and instance that the key fields of one NMEA 2000 message give.
inline constexpr std::uint32_t kRefTablePairs = 4;

struct RefTable {
    std::int32_t kinds[kRefTablePairs];
    std::uint8_t values[kRefTablePairs];
    std::uint8_t count;
    std::uint8_t instance;
    std::uint8_t instanceSeen;
};

void RefTable_clear(RefTable* table);
// Kind 0 is ignored; a fifth kind is not kept.
void RefTable_setReference(RefTable* table, std::int32_t kind, std::uint8_t value);
// 0 for kind 0; 255 when the kind is absent or there is no table.
std::uint8_t RefTable_reference(const RefTable* table, std::int32_t kind);
void RefTable_setInstance(RefTable* table, std::uint8_t value);
std::uint8_t RefTable_instance(const RefTable* table);
std::uint8_t RefTable_instanceSeen(const RefTable* table);
