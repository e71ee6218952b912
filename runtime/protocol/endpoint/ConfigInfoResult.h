#pragma once
#include "runtime/protocol/codec/BemMessage.h"

#include <cstddef>

// The three texts of a device's NMEA 2000 configuration information, each NUL-terminated and
// at most 70 characters.
constexpr std::size_t kConfigInfoTextSize = 71;

struct ConfigInfoResult {
    BemResult head;
    char installationDescription1[kConfigInfoTextSize];
    char installationDescription2[kConfigInfoTextSize];
    char manufacturerInformation[kConfigInfoTextSize];
};
