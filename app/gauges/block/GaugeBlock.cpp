/*
 * Packs two equation coefficients, a table of points and a text into one newly allocated byte
 * block. The order is coefficients, eight descriptor bytes, points, text, with numbers stored as
 * scaled 64-bit integers. Anything that does not fit makes the whole build return null, never a
 * partial block.
 */
#include "app/gauges/block/GaugeBlock.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace QuorKitLib {

namespace {

// value x factor, truncated toward zero: 2089.68 ohms is 2089679 thousandths, as the device was
// always given them. A product that is no number or beyond 64 bits has no form in the block.
std::optional<std::int64_t> scaled(double value, double factor)
{
    const double product = value * factor;
    // 2^63 is exact as a double, while the int64 maximum is not, hence >= above but < below.
    // Casting a value outside this range would be undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(product) || product >= limit || product < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(product);
}

// Writes the lowest byte first whatever the host's byte order; negative values go out in two's
// complement.
void writeInt64(std::uint8_t* at, std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

// The caller owns the returned block. size is set only on success and keeps its old value when
// null is returned.
std::unique_ptr<std::uint8_t[]> buildGaugeBlock(const GaugeEquationFields& equation,
    const CommonLib::InterpolationTable& points, const std::string& text, std::uint32_t& size)
{
    const std::size_t count = points.size();
    // Comes before the counts are narrowed to one descriptor byte each and to 32 bits in the
    // length.
    if (text.size() > kGaugeBlockMaxCount || count > kGaugeBlockMaxCount)
        return nullptr;
    const std::optional<std::int64_t> a = scaled(equation.a, 1000000.0);
    const std::optional<std::int64_t> b = scaled(equation.b, 1000000.0);
    if (!a || !b)
        return nullptr;
    const std::uint32_t length = kGaugeBlockHeadSize + kGaugeBlockPointSize * static_cast<std::uint32_t>(count)
        + static_cast<std::uint32_t>(text.size());
    auto block = std::make_unique<std::uint8_t[]>(length);
    std::uint8_t* at = block.get();
    writeInt64(at, *a);
    writeInt64(at + 8, *b);
    const std::uint8_t descriptor[8] = { equation.marker, equation.kind, static_cast<std::uint8_t>(text.size()), 0, 0,
        0xFD, 0xFD, static_cast<std::uint8_t>(count) };
    std::copy(std::begin(descriptor), std::end(descriptor), at + 16);
    at += kGaugeBlockHeadSize;
    for (std::size_t i = 0; i < count; ++i, at += kGaugeBlockPointSize) {
        const auto& [input, output] = points.point(i);
        // Points are in thousandths, unlike the coefficients in millionths: 1.5 is stored as 1500
        // here.
        const std::optional<std::int64_t> in = scaled(input, 1000.0);
        const std::optional<std::int64_t> out = scaled(output, 1000.0);
        if (!in || !out)
            return nullptr;
        writeInt64(at, *in);
        writeInt64(at + 8, *out);
    }
    // The loop has left at just past the last point, or past the head if there are none. No
    // terminator is written; the text's length is in the descriptor.
    std::copy(text.begin(), text.end(), at);
    size = length;
    return block;
}

} // namespace QuorKitLib
