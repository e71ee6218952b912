#pragma once
#include <cstdint>

// Message variant code of an NMEA 2000 message, as the device protocol numbers them.
inline constexpr int kMsgVariantN2KMessage = 1280;
// A colour with all bits set means "no colour".
inline constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;

// The display colour (0x00BBGGRR) of a message variant; kNoColour for a variant it does not
// know. Safe to call from any thread, the first call included.
std::uint32_t MsgVariantToColour(int variant);
