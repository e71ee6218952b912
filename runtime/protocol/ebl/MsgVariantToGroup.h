#pragma once
#include <cstdint>

namespace QuorKitLib {

// Message variants: the 32-bit value that classifies a message object for display and grouping.
constexpr std::int32_t kVariantNull = 0x0000;
constexpr std::int32_t kVariantEblElement = 0x0100;
constexpr std::int32_t kVariantN183 = 0x0200;
constexpr std::int32_t kVariantBemFirst = 0x0400;
constexpr std::int32_t kVariantBemLast = 0x0409;
constexpr std::int32_t kVariantN2K = 0x0500;
constexpr std::int32_t kVariantRecorded = 0x0600; // a run of traffic read from a log
constexpr std::int32_t kVariantCanFrame95 = 0x0701;
constexpr std::int32_t kVariantHidden = 0xFF00; // never shown in a document's view

// The display group of a variant. Throws std::runtime_error "MsgVariantToGroup unrecognised
// variant" for a value outside the table. Safe from any thread.
std::int32_t MsgVariantToGroup(std::int32_t variant);

} // namespace QuorKitLib
