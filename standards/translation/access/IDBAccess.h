#pragma once
#include <cstdint>

#include "standards/database/DBImageReader.h"

namespace StandardsLib {

// Read-only face of a gateway configuration database for code that reads its NMEA 2000 and
// NMEA 0183 sections directly, above all the translation engine.
class IDBAccess {
public:
    virtual ~IDBAccess() = default;
    // The copied image bytes; null before the first load.
    virtual const std::uint8_t* image() const = 0;
    virtual std::uint64_t length() const = 0;
    virtual const DBN2KView* n2kSection() const = 0;
    virtual std::uint32_t pgnCount() const = 0;
    virtual const DBN183View* n183Section() const = 0;
};

} // namespace StandardsLib
