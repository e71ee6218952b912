#pragma once
// For the targets that try a reader's check against the JSON reader it guards: any bytes, as the
// text of a file or reply. The check must let nothing through that takes the reader past a limit,
// and measure what the reader reads whole as the reader meets it.
#include "support/JsonGuardAgreement.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The bytes as a text: the check under limits must agree with the reader, then the text goes to
// read, the program's own reader of that kind, which must refuse or read it without a fault.
template <typename Read>
int tryGuardAndReader(const std::uint8_t* data, std::size_t size, const CommonLib::JsonLimits_s& limits, Read read)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string disagreement = TestLib::jsonGuardDisagreement(text, limits);
    if (!disagreement.empty()) {
        std::fprintf(stderr, "%s\n", disagreement.c_str());
        __builtin_trap();
    }
    read(text);
    return 0;
}
