// Feeds arbitrary text to the Intel HEX reader, as the body of a programming file. Accepted
// text must give an image whose every block can be read back whole.
#include "app/firmware/images/IntelHexParser.h"
#include "app/firmware/images/MemBlocks.h"

#include "common/errors/QuorErr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuorKitLib::MemBlocks image;
    QuorKitLib::IntelHexParser parser;
    try {
        parser.parse(reinterpret_cast<const char*>(data), size, image);
    } catch (const CommonLib::QuorErr&) {
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    image.appendBytes(bytes);
    if (bytes.size() != image.totalSize())
        std::abort();
    return 0;
}
