// Feeds arbitrary bytes to the binary firmware body reader. A body it accepts must come back
// the same through the serialiser and the reader again.
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinaryParser.h"
#include "app/firmware/images/QuorBinarySerialiser.h"

#include "common/errors/QuorErr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QuorKitLib::MemBlocks image;
    QuorKitLib::QuorBinaryParser parser;
    try {
        parser.readHeader(data, size, image);
    } catch (const CommonLib::QuorErr&) {
        return 0;
    }
    QuorKitLib::QuorBinarySerialiser serialiser;
    serialiser.setSvId(parser.svId());
    const auto& body = serialiser.serialise(image);
    QuorKitLib::MemBlocks again;
    QuorKitLib::QuorBinaryParser reader;
    reader.readHeader(body.data(), body.size(), again);
    if (!image.compare(again) || !again.compare(image) || image.blockCount() != again.blockCount())
        std::abort();
    return 0;
}
