#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace PlatformLib {

// Reads the bytes of the section called name from the ELF file at path (32 or 64 bits, the
// machine's byte order). False, with out empty, when the file cannot be read, is not such an
// ELF file, is malformed, has no section of that name, or the section is larger than maxSize.
bool readElfSection(
    const std::string& path, const std::string& name, std::vector<std::uint8_t>& out, std::size_t maxSize);

} // namespace PlatformLib
