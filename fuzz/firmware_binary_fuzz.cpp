// Feeds arbitrary bytes to the binary firmware body reader. The check word is put right first
// where the offsets allow, so the records behind it are reached. A body the reader accepts
// must come back the same through the serialiser and the reader again.
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinaryParser.h"
#include "app/firmware/images/QuorBinarySerialiser.h"

#include "common/checksums/CRC32STM32.h"
#include "common/errors/QuorErr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> body(data, data + size);
    if (size >= 16) {
        const std::uint32_t start = QuorKitLib::readLe32(body.data() + 4);
        const std::uint32_t end = QuorKitLib::readLe32(body.data() + 8);
        if (start >= 16 && start <= end && end <= size) {
            DeviceLib::CRC32STM32 crc;
            crc.updateBytes(body.data() + start, end - start);
            const std::uint32_t word = crc.value();
            for (int i = 0; i < 4; ++i)
                body[12 + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    }
    QuorKitLib::MemBlocks image;
    QuorKitLib::QuorBinaryParser parser;
    try {
        parser.readHeader(body.data(), body.size(), image);
    } catch (const CommonLib::QuorErr&) {
        return 0;
    }
    // An image with no blocks is written as a header without data, which the reader refuses
    // by design.
    if (image.blockCount() == 0)
        return 0;
    QuorKitLib::QuorBinarySerialiser serialiser;
    serialiser.setSvId(parser.svId());
    const auto& written = serialiser.serialise(image);
    QuorKitLib::MemBlocks again;
    QuorKitLib::QuorBinaryParser reader;
    reader.readHeader(written.data(), written.size(), again);
    if (!image.compare(again) || !again.compare(image) || image.blockCount() != again.blockCount())
        std::abort();
    return 0;
}
