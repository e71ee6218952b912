// Feeds arbitrary bytes to the ELF2 firmware body reader, with and without the binary header.
#include "app/firmware/images/ELF2BinaryParser.h"
#include "app/firmware/images/MemBlocks.h"

#include "common/errors/QuorErr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (bool withHeader : { true, false }) {
        QuorKitLib::MemBlocks image;
        QuorKitLib::ELF2BinaryParser parser;
        try {
            parser.parse(data, size, image, withHeader);
        } catch (const CommonLib::QuorErr&) {
        }
    }
    return 0;
}
