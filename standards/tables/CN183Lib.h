#pragma once
#include <cstdint>

#include "standards/tables/CN183Rows.h"

// Accessors of the NMEA 0183 tables. They return a pointer to a constant row or null and
// never throw.

std::uint32_t CN183Lib_sentenceCount();
// The sentence whose formatter is the code's top three bytes (letter 1 << 24 | letter 2 << 16
// | letter 3 << 8); the talker plays no part. Null when no row has that formatter.
const CN183Sentence_s* CN183Lib_findSentence(std::int32_t formatterCode);
const CN183Sentence_s* CN183Lib_sentenceAt(std::uint32_t index);
const CN183Field_s* CN183Lib_fieldAt(std::uint32_t index);
const CN183DataType_s* CN183Lib_dataType(std::uint32_t dataType);
const CN183UnitType_s* CN183Lib_unitType(std::uint32_t unitType);
// Null for 36 and above.
const CN183UnitLetter_s* CN183Lib_unitLetter(int unitType);
// The unit type reached by following the chain of alternatives from unitType to the first
// row with that letter (or reference value); -1 when the chain ends first.
int CN183Lib_unitWithLetter(int unitType, std::uint32_t letter);
int CN183Lib_unitWithReference(int unitType, std::uint32_t reference);

namespace StandardsLib {

// The NMEA 0183 library object, the static sibling of LibN2K_impl.
class CN183Lib {
public:
    virtual ~CN183Lib();
};

const CN183Lib& CN183Lib_instance();

} // namespace StandardsLib
