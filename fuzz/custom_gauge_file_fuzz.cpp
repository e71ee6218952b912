// Reads any bytes as the text of a custom gauge file (".quoj"). What reads is written again and
// must read back to the same gauge, with no member given twice, and its device block must be
// built or refused cleanly.

#include "app/gauges/block/GaugeBlock.h"
#include "app/gauges/custom/GaugeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    QuorKitLib::GaugeFileContent content;
    if (QuorKitLib::parseGaugeFile(text, content) != 0)
        return 0;
    CommonLib::InterpolationTable points("custom");
    for (const auto& point : content.points)
        points.addPoint(point);
    QuorKitLib::GaugeFileContent again;
    if (QuorKitLib::parseGaugeFile(QuorKitLib::formatGaugeFile(content.dataType, points), again) != 0
        || again.dataType != content.dataType || again.points != content.points || !again.unreadTwice.empty())
        __builtin_trap();
    std::uint32_t blockSize = 0;
    const auto block = QuorKitLib::buildGaugeBlock({}, points, "fuzz", blockSize);
    if (block && blockSize != 24 + 16 * points.size() + 4)
        __builtin_trap();
    return 0;
}
