#pragma once
#include <cstdint>

// Single NMEA 0183 letters (and talker ids) and the NMEA 2000 field values they stand for.
// Each list has a default used when nothing matches.
enum LetterCodeList_e : std::uint32_t {
    LCL_DSC_ACKNOWLEDGEMENT = 0,
    LCL_POSITION_MODE = 1,
    LCL_HEADING_MODE = 2,
    LCL_GNSS_STATUS = 3,
    LCL_GNSS_INTEGRITY = 4,
    LCL_GNSS_POSITION_MODE = 5,
    LCL_GNSS_OPERATING_MODE = 6,
    LCL_GNSS_QUALITY = 7,
    LCL_STEERING_DIRECTION = 8, // letter to value only
    LCL_LETTER_LIST_COUNT = 9,
};

enum TalkerCodeList_e : std::uint32_t {
    TCL_TIME_SOURCE = 0,
    TCL_GNSS_TYPE = 1,
    TCL_TALKER_LIST_COUNT = 2,
};

// The value of the first pair whose letter matches, else the list's default value.
std::uint8_t LetterCode_toValue(LetterCodeList_e list, char letter);
// The letter of the first pair whose value matches, else the list's default letter.
char LetterCode_toLetter(LetterCodeList_e list, std::uint8_t value);
// The value of the first talker id that matches both characters, else the default value.
std::uint8_t TalkerCode_toValue(TalkerCodeList_e list, char first, char second);
