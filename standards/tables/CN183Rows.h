#pragma once
#include <cstdint>

// Row layouts of the constant NMEA 0183 tables. Plain records, so that the generated tables
// are constant-initialised and shared by both deliverables without locks. Text fields point
// at constant NUL-terminated single-byte strings.

struct CN183Field_s;

struct CN183Sentence_s {
    char address[6]; // default talker (2) + formatter (3) + NUL, e.g. "GPAAM"
    char startCharacter; // '$', or '!' for the encapsulation sentences
    std::uint8_t fieldCount; // rows of this sentence in the field table
    const CN183Field_s* firstField; // row 0, the dummy, when the sentence has no rows
    std::uint32_t firstFieldIndex;
    std::uint32_t defaultPeriod; // ms; 65535 event driven, 0 not sent periodically
    std::uint8_t eventFlag;
    std::uint8_t tableFlag1; // carried with the table data; nothing reads them
    std::uint8_t tableFlag2;
    std::uint32_t index;
    const char* name;
    const char* description;
    const char* note;
    const char* category;
    std::uint32_t versionBits;
};

struct CN183Field_s {
    std::uint32_t fieldNumber; // 0-based position after the address field
    std::uint32_t dataType; // DT0183_e
    std::uint32_t unitType; // UT183_e; 0 no unit
    std::uint32_t repositoryType; // repository data type row; 0 none
    std::uint8_t unitSymbolField; // field carrying the unit letter; 0xFF none
    std::uint8_t decimals; // decimals written; as int8 -w: w zero-padded digits
    std::uint8_t repeatSize; // fields per repetition of a group starting here
    std::uint8_t repeatMaximum;
    std::uint32_t repeatRepositoryType; // repository data type that numbers the repetitions
    std::uint8_t validityField; // status field validating this value; 0xFF none
    std::uint32_t validityKind; // low 3 bits
    std::uint8_t linkedUnits; // the unit letter may vary along the unit chain
    std::uint8_t keep; // a database entry takes it without a repository type
    std::uint8_t critical;
    std::uint8_t countsAsValid;
    const char* state; // "Yes", "WIP" or ""
    const char* name;
    const char* description;
    const char* note;
};

struct CN183DataType_s {
    std::uint32_t span; // low 3 bits: fields a value occupies; bit 3: a text
    const char* description;
    const char* notes;
    std::uint32_t index;
    const char* name;
};

struct CN183UnitType_s {
    const char* symbol; // "UT183_" name
    const char* name;
    const char* description;
    std::uint32_t index;
};

// Parallel to the unit types.
struct CN183UnitLetter_s {
    std::uint32_t conversion; // unit conversion code
    std::uint32_t letter; // unit or reference letter; 255 none
    std::uint32_t reference; // reference value; 255 none
    std::uint32_t next; // next unit type of the chain of alternatives; 0 ends
};
