#pragma once
#include <cstdint>

// Row layouts of the constant NMEA 2000 tables. The rows are plain records so that the
// generated tables are constant-initialised and both deliverables share them without locks.
// "Text" fields point at constant NUL-terminated single-byte (code page 1252) strings.

struct LibN2KPGNField_s {
    std::uint8_t fieldNumber; // 0-based position in the PGN
    std::uint16_t bitLength; // 0xFFFF variable; 0 when another field gives the type
    std::uint16_t bitOffset; // from the payload start; 0xFFFF after a variable field
    std::uint16_t ddIndex; // data dictionary row
    std::uint8_t repeatCountField; // field holding the repetition count; 0xFF none
    std::uint32_t repeatGroupSize; // fields in the group starting here; 0 none
    std::uint32_t typedByField; // 1 for the value field of a parameter pair
    std::uint32_t pgn;
    std::uint32_t number; // the field number again
    const char* name;
};

struct LibN2KPGN_s {
    std::uint32_t pgn;
    std::uint8_t periodAndRange; // low 6 bits period index, top 2 bits range class
    std::uint8_t priorityAndKind; // high nibble default priority, low nibble LibN2KPGNKind_e
    std::uint8_t sidField; // 0xFF none
    std::uint8_t instanceField; // 0xFF none
    std::uint32_t row;
    std::uint32_t length; // bytes; 255 variable
    std::uint8_t fieldCount;
    const LibN2KPGNField_s* firstField;
    std::uint32_t firstFieldIndex;
    const char* name;
    const char* description;
};

// The low nibble of LibN2KPGN_s::priorityAndKind.
enum LibN2KPGNKind_e : std::uint8_t {
    N2KKIND_FAST_PACKET = 0x01, // sent as a fast-packet (multi-frame) message
    N2KKIND_ADDRESSED = 0x02, // PDU1: the low byte of the PGN is the destination
    N2KKIND_PROPRIETARY = 0x04, // a manufacturer proprietary range
    N2KKIND_PLACEHOLDER = 0x08, // a catch-all row without a definition of its own
};

// What a field holds, beside its row in the field table (the public field types).
enum LibN2KFieldKind_e : std::uint8_t {
    N2KFK_NUMBER = 0,
    N2KFK_LOOKUP = 1,
    N2KFK_INDIRECT_LOOKUP = 2, // the meaning depends on another field as well
    N2KFK_BITLOOKUP = 3, // each bit has a name
    N2KFK_BINARY = 4, // bits without a meaning of their own
    N2KFK_MMSI = 5,
    N2KFK_PGN = 6,
    N2KFK_DURATION = 7,
    N2KFK_TIME = 8,
    N2KFK_DATE = 9,
    N2KFK_TEXT = 10,
    N2KFK_OTHER = 11,
    N2KFK_NAME = 12, // a 64-bit ISO NAME: every bit pattern is a NAME
};

// What a field's top codes mean, where its lookup or range does not make them values.
enum LibN2KTopCodes_e : std::uint8_t {
    N2KTOP_NONE = 0, // every code is a value
    N2KTOP_BOTH = 1, // all ones is "not available", all ones - 1 "out of range"
    N2KTOP_ALL_ONES = 2, // all ones is "not available"; all ones - 1 is a value
    N2KTOP_BELOW_ALL_ONES = 3, // all ones is a value; all ones - 1, which the lookup reserves, "out of range"
};

struct LibN2KFieldKind_s {
    std::uint8_t kind; // LibN2KFieldKind_e
    std::uint8_t topCodes; // LibN2KTopCodes_e
    std::uint16_t firstBitName; // row of kN2KBitNames; 0xFFFF none
    std::uint8_t selectingField; // number of the field an indirect lookup also reads; 0xFF none
};

struct LibN2KBitName_s {
    std::uint16_t set; // one number per bit enumeration
    std::uint8_t bit;
    const char* name;
};

struct LibN2KDD_s {
    std::uint8_t multiplier; // 224 and 252 are the int8 multipliers -32 and -4
    std::int8_t decimalExponent;
    std::uint32_t dataType; // row of the data type table
    std::uint32_t bitLength; // 65535 variable
    const char* name;
    const char* description;
    std::uint32_t ddNumber;
    std::uint32_t row;
    const char* unitName;
    const char* unitPlural;
    const char* unitSymbol;
    std::uint32_t quantity; // LibN2KQuantity_e
    const char* typeName;
    const char* range;
    const char* resolution;
    const char* comment;
    std::uint32_t formatCode;
};

// Physical quantity codes of data dictionary units; they choose a value's text form.
enum LibN2KQuantity_e : std::uint32_t {
    N2KQ_NONE = 0,
    N2KQ_CURRENT = 1,
    N2KQ_ANGLE_DEGREES = 2,
    N2KQ_ANGLE_SECONDS = 3,
    N2KQ_DATE = 4,
    N2KQ_DECIBEL = 5,
    N2KQ_FREQUENCY = 6,
    N2KQ_TEMPERATURE_K = 7,
    N2KQ_DISTANCE_M = 8,
    N2KQ_VOLUME = 9,
    N2KQ_FLOW_RATE = 10,
    N2KQ_SPEED_MS = 11,
    N2KQ_FIELD_STRENGTH = 13,
    N2KQ_TIME_MINUTES = 14,
    N2KQ_PRESSURE_PA = 17,
    N2KQ_PRESSURE_RATE = 18,
    N2KQ_PERCENT = 19,
    N2KQ_ANGLE_RADIANS = 20,
    N2KQ_ANGULAR_RATE = 21,
    N2KQ_RPM = 22,
    N2KQ_TIME_SECONDS = 23,
    N2KQ_VOLTAGE = 25,
    N2KQ_POWER = 26,
    N2KQ_RATIO = 28,
    N2KQ_REACTIVE_POWER = 29,
    N2KQ_CHARGE = 30,
    N2KQ_RMS_VOLTAGE = 31,
    N2KQ_PEUKERT = 32,
    N2KQ_MASS = 33,
    N2KQ_PPM = 34,
};

struct LibN2KDataType_s {
    std::uint32_t typeClass; // LibN2KDataClass_e
    std::uint32_t bytes; // 0 for bit fields and strings
    const char* name;
    const char* range;
    const char* notes;
    const char* shortName;
};

enum LibN2KDataClass_e : std::uint32_t {
    N2KCLASS_UNDEFINED = 0,
    N2KCLASS_BITS = 1,
    N2KCLASS_BITS_ZERO_NULL = 2,
    N2KCLASS_CHAR16 = 3,
    N2KCLASS_SIGNED = 4, // signed integers and floating point
    N2KCLASS_UNSIGNED = 5, // unsigned integers and 8-bit characters
};

// Data type numbers the decoders test for.
enum LibN2KDataTypeNumber_e : std::uint32_t {
    N2KDT_UNDEFINED = 0,
    N2KDT_CH8OR16 = 1,
    N2KDT_CHAR16 = 2,
    N2KDT_CHAR8 = 3,
    N2KDT_FLOAT32 = 4,
    N2KDT_BITS = 7,
    N2KDT_BITS0 = 8,
    N2KDT_INT8 = 9,
    N2KDT_INT64 = 13,
    N2KDT_UINT8 = 14,
    N2KDT_UINT16 = 15,
    N2KDT_UINT24 = 16,
    N2KDT_UINT32 = 17,
    N2KDT_UINT48 = 18,
    N2KDT_UINT64 = 19,
};

struct LibN2KEnum_s {
    std::uint16_t ddNumber;
    std::uint8_t value;
    const char* symbol;
    const char* columnTitle;
    const char* text;
};

struct LibN2KManufacturer_s {
    std::uint16_t code;
    const char* name;
};

struct LibN2KDeviceClass_s {
    const char* name;
    std::uint8_t classCode;
    std::uint8_t rowId;
    std::uint8_t supersedes; // its own id where it supersedes nothing
    std::uint8_t versionIndex;
};

struct LibN2KDeviceFunction_s {
    const char* name;
    std::uint8_t classCode;
    std::uint8_t functionCode;
    std::uint8_t versionIndex;
    std::uint16_t rowId;
    std::uint16_t supersedes;
};

struct LibN2KVersion_s {
    std::uint16_t versionIndex;
    std::uint16_t version; // NMEA 2000 edition x 1000
};

// --- Tables binding the standard to the repository of decoded values ---

struct LibN2KFieldRepoMap_s {
    std::uint32_t pgn;
    std::uint8_t fieldNumber;
    std::uint8_t referenceField; // 0xFF none
    std::uint8_t fixedReference; // 0xFF none
    std::uint8_t instanceField; // 0xFF none
    std::uint32_t repositoryType;
    std::uint8_t critical;
    std::uint8_t countsAsValid;
    std::uint8_t nullCheck;
    const char* note;
};

struct LibN2KRepositoryType_s {
    std::uint16_t ddAndFlags; // high 10 bits data dictionary row, low 6 bits LibN2KRepoFlag_e
    std::uint8_t countSource; // repository type giving the used instances; 0 none
    std::uint8_t instances;
    std::uint8_t valueSize; // bytes of one instance
    std::uint32_t referenceKind;
    std::uint32_t index;
    const char* name;
    const char* baseName;
    const char* group;
    const char* description;
    const char* note;
    std::uint32_t storageSize;
};

enum LibN2KRepoFlag_e : std::uint16_t {
    N2KREPO_DOUBLED = 0x01, // kept twice: a primary and a shadow set of slots
    N2KREPO_NOT_KEPT = 0x02, // handed to the decoded-item sink, not stored
    N2KREPO_ZERO_FILL = 0x04, // an unusable value reads as 0, not as all ones
};

struct LibN2KReferenceKind_s {
    std::uint8_t firstRow;
    std::uint8_t count;
};

struct LibN2KReferenceValue_s {
    std::uint32_t value;
    std::uint32_t kind;
    const char* name;
    const char* note;
};

struct LibN2KAisMessage_s {
    std::uint8_t firstMapRow;
    std::uint8_t fieldCount;
    std::uint8_t messageId;
    std::uint8_t pgnRow; // 0xFF none
    std::uint8_t layoutGroup; // 0xFF none
    const char* name;
    const char* sentences;
    const char* section;
    std::uint32_t priority;
    const char* requirement;
    const char* note;
};

struct LibN2KAisFieldMap_s {
    std::uint32_t aisField;
    std::uint32_t repositoryType;
    std::uint8_t position;
    std::uint8_t layoutGroup;
    const char* note;
};

struct LibN2KAisField_s {
    std::uint8_t bits; // 255 variable
    std::uint32_t conversion; // row of the unit conversion table
    std::uint32_t decimalExponent; // low byte: the raw value's scale as an int8
    std::uint32_t range; // row of the range table
    std::uint32_t index;
    const char* unit;
    const char* rangeText;
    std::uint64_t flag; // 1: a signed (two's complement) field
    const char* name;
    const char* description;
};

struct LibN2KAisRange_s {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t notAvailable;
};

struct LibN2KAisConversion_s {
    std::int32_t numerator;
    std::int32_t denominator;
    std::int32_t offsetMantissa;
    std::uint32_t offsetExponent; // low byte: the offset's decimal exponent as an int8
    std::uint32_t quantity; // LibN2KQuantity_e of the converted value
};

struct LibN2KStatusLetter_s {
    std::uint8_t value;
    char letter;
};
