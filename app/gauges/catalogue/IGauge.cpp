/*
 * Copies the array deviceBlob returns into a vector of size bytes, with null turned into an empty
 * vector.
 */
#include "app/gauges/catalogue/IGauge.h"

namespace QuorKitLib {

std::vector<std::uint8_t> IGauge::deviceBlock(const std::string& text) const
{
    std::uint32_t size = 0;
    const std::unique_ptr<std::uint8_t[]> block = deviceBlob(text, size);
    if (!block)
        return {};
    return std::vector<std::uint8_t>(block.get(), block.get() + size);
}

} // namespace QuorKitLib
