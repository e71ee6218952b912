#pragma once

#include <cstdint>

// AIS field rows (of the AIS data field table) that need more than a plain number.
enum AISFieldRow_e : std::uint32_t {
    AISF_BINARY_DATA = 3,
    AISF_RATE_OF_TURN = 4,
    AISF_UTC_DATE = 15,
    AISF_UTC_TIME = 16,
    AISF_CALL_SIGN = 21,
    AISF_NAME = 22,
    AISF_TO_BOW = 24,
    AISF_TO_STERN = 25,
    AISF_TO_PORT = 26,
    AISF_TO_STARBOARD = 27,
    AISF_ETA_DATE = 28,
    AISF_ETA_TIME = 30,
    AISF_DESTINATION = 32,
    AISF_VENDOR_ID = 57,
    AISF_DESTINATION_INDICATOR = 60,
    AISF_NAME_EXTENSION = 66,
    AISF_SAFETY_TEXT = 68,
};
