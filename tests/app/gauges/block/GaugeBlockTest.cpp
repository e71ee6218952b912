/*
 * Checks byte by byte the block a gauge yields for a device: a 24-byte head, 16 bytes for each
 * point, then the text. The gauges come from the catalogue, where a data type must be selected
 * before a key can be found, or are custom ones filled point by point. blockOf turns the returned
 * buffer and size into a vector, which tests compare whole or read through int64At, while
 * appendInt64 builds expected bytes in the same little-endian order. Further tests settle when no
 * block is given: counts over 255, values out of range, unknown equations or tables.
 */
#include "app/gauges/block/GaugeBlock.h"
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace gauge_block_test_cases {

namespace {

using namespace QuorKitLib;
using Bytes = std::vector<std::uint8_t>;

// A refused block comes back as an empty vector, which cannot be mistaken for a real one: even
// without points or text a block has its 24-byte head.
Bytes blockOf(const IGauge& gauge, const std::string& text)
{
    std::uint32_t size = 0xDEAD;
    const auto block = gauge.deviceBlob(text, size);
    if (!block)
        return {};
    return Bytes(block.get(), block.get() + size);
}

std::int64_t int64At(const Bytes& block, std::size_t at)
{
    std::uint64_t value = 0;
    // Goes from the highest byte down to the lowest, so DF 1C 00... gives 0x1CDF = 7391. at()
    // throws on a short block instead of reading past its end.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | block.at(at + static_cast<std::size_t>(i));
    return static_cast<std::int64_t>(value);
}

void appendInt64(Bytes& bytes, std::int64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

TEST(GaugeBlock, CatalogueExampleOfOneHundredNineteenBytes)
{
    Gauges gauges;
    gauges.select(25);
    const Gauge* gauge = gauges.findByKey("EQ12_P_B_T_1_BP");
    ASSERT_NE(gauge, nullptr);
    // Bytes 0 to 15 hold two signed numbers, here 7391 and -12315. Byte 18 is the length of the
    // text (0x0F = 15) and byte 23 the number of points (5).
    Bytes expected { 0xDF, 0x1C, 0, 0, 0, 0, 0, 0, 0xE5, 0xCF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0x01, 0x0F,
        0, 0, 0xFD, 0xFD, 0x05 };
    for (const auto& [in, out] : { std::pair<std::int64_t, std::int64_t> { 10000, 0 }, { 55000, 50000000 },
             { 100000, 100000000 }, { 144000, 150000000 }, { 184000, 200000000 } }) {
        appendInt64(expected, in);
        appendInt64(expected, out);
    }
    const std::string key = "EQ12_P_B_T_1_BP";
    expected.insert(expected.end(), key.begin(), key.end());
    ASSERT_EQ(expected.size(), 119u);
    EXPECT_EQ(blockOf(*gauge, key), expected);
    // The same gauge through the configuration database's face.
    EXPECT_EQ(static_cast<const StandardsLib::IGauge&>(*gauge).deviceBlock(key), expected);
}

TEST(GaugeBlock, CustomExampleOfSixtyFiveBytes)
{
    CustomGauge gauge(31);
    gauge.points().addPoint(0.5, 0);
    gauge.points().addPoint(4.5, 1000000);
    // Both coordinates are stored times 1000: 0.5 becomes 500 (F4 01), 4.5 becomes 4500 (94 11)
    // and 1000000 becomes 1000000000 (00 CA 9A 3B). The first 16 bytes are zero for this custom
    // gauge.
    const Bytes expected { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0xFD, 0xFD, 0x02, 0xF4, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x94, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCA, 0x9A, 0x3B, 0x00,
        0x00, 0x00, 0x00, 0x4F, 0x69, 0x6C, 0x53, 0x65, 0x6E, 0x64, 0x65, 0x72 };
    EXPECT_EQ(blockOf(gauge, "OilSender"), expected);
    EXPECT_TRUE(gauge.isCustom());
    EXPECT_TRUE(gauge.isUserDefined());
}

TEST(GaugeBlock, ValuesAreTruncatedTowardZero)
{
    Gauges gauges;
    gauges.select(32);
    // EQ11 with "T_C_Table 21"; EQ36 with "T_C_Table 25", whose first input is 2089.68 ohms.
    const Bytes eq11 = blockOf(*gauges.findByKey("EQ11_T_C_T_21_EOT"), "");
    ASSERT_FALSE(eq11.empty());
    EXPECT_EQ(int64At(eq11, 0), 92927);
    EXPECT_EQ(int64At(eq11, 8), -15966); // -0.015967 x 10^6 is -15966.99...
    const Bytes wema = blockOf(*gauges.findByKey("EQ36_T_C_T_25_EOT"), "");
    ASSERT_FALSE(wema.empty());
    // The first point's input starts right after the head, its output 8 bytes later. The product
    // by 1000 is cut, not rounded, hence 2089679 and not 2089680.
    EXPECT_EQ(int64At(wema, 24), 2089679);
    EXPECT_EQ(int64At(wema, 32), 263150);
    gauges.select(38);
    const Bytes eq44 = blockOf(*gauges.findByKey("EQ44_T_T_13_ETT"), "");
    EXPECT_EQ(int64At(eq44, 8), -3313); // -0.003313354
    EXPECT_EQ(eq44[17], 0); // kind 0

    CustomGauge negative(45);
    negative.points().addPoint(-0.0019, -0.5);
    const Bytes custom = blockOf(negative, "");
    // -0.0019 x 1000 is -1.9, which becomes -1; rounding down or to the nearest would give -2.
    EXPECT_EQ(int64At(custom, 24), -1);
    EXPECT_EQ(int64At(custom, 32), -500);
    EXPECT_EQ(Bytes(custom.begin() + 32, custom.end()), (Bytes { 0x0C, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }));
}

TEST(GaugeBlock, HeadOfEachKindOfGauge)
{
    CustomGauge tank(45);
    EXPECT_EQ(blockOf(tank, "Tank"),
        (Bytes { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0xFD, 0xFD, 0, 'T', 'a', 'n', 'k' }));

    Gauges gauges;
    gauges.select(37);
    const Bytes kindOne = blockOf(*gauges.findByKey("EQ1_T_C_T_1_ET"), "");
    ASSERT_EQ(kindOne.size(), 24u + 16 * 17);
    EXPECT_EQ(kindOne[16], 0xFA);
    EXPECT_EQ(kindOne[17], 1);
    EXPECT_EQ(kindOne[18], 0); // no text, and nothing after the points
    EXPECT_EQ(kindOne[19], 0);
    EXPECT_EQ(kindOne[20], 0);
    EXPECT_EQ(kindOne[21], 0xFD);
    EXPECT_EQ(kindOne[22], 0xFD);
    EXPECT_EQ(kindOne[23], 17);
}

TEST(GaugeBlock, TheFuelTwinOfTheTwentyFourVoltSenderHasItsBoostTwinsCurve)
{
    Gauges gauges;
    gauges.select(29);
    const Bytes fuel = blockOf(*gauges.findByKey("EQ24_P_B_T_1_FP"), "");
    gauges.select(25);
    const Bytes boost = blockOf(*gauges.findByKey("EQ20_P_B_T_1_BP"), "");
    ASSERT_EQ(fuel.size(), 24u + 16 * 5);
    // Gauges of types 29 and 25 can match byte for byte because the block does not tell the data
    // type. The text is left empty on both sides, since the differing keys would make the blocks
    // differ.
    EXPECT_EQ(fuel, boost);
    EXPECT_EQ(int64At(fuel, 0), 3560); // EQ20, not EQ24
}

// Counts are single bytes: 255 fits, 256 is refused rather than written as 0.
TEST(GaugeBlock, TextOrPointsBeyondOneByteAreRefused)
{
    struct Case {
        std::size_t points;
        std::size_t text;
        bool block;
    };
    const Case cases[] = { { 255, 0, true }, { 256, 0, false }, { 0, 255, true }, { 0, 256, false }, { 255, 255, true },
        { 300, 17, false } };
    for (const Case& c : cases) {
        CustomGauge gauge(45);
        for (std::size_t i = 0; i < c.points; ++i)
            gauge.points().addPoint(static_cast<double>(i) / 100, static_cast<double>(i));
        std::uint32_t size = 7;
        const auto block = gauge.deviceBlob(std::string(c.text, 'x'), size);
        EXPECT_EQ(block != nullptr, c.block) << c.points << " points, " << c.text << " bytes";
        if (c.block) {
            EXPECT_EQ(size, 24 + 16 * c.points + c.text);
            EXPECT_EQ(block[18], c.text);
            EXPECT_EQ(block[23], c.points);
        } else {
            EXPECT_EQ(size, 7u); // untouched
        }
        // The other interface has no null to return, so it reports the same refusal as an empty
        // vector.
        EXPECT_EQ(static_cast<const StandardsLib::IGauge&>(gauge).deviceBlock(std::string(c.text, 'x')).empty(), !c.block);
    }
}

TEST(GaugeBlock, AValueBeyondTheBlocksRangeIsRefused)
{
    // 1e16 x 1000 is 1e19, beyond the signed 64-bit limit of about 9.22e18, and infinity and NaN
    // have no integer form. One such point refuses the whole block, though the first point is
    // fine.
    for (const double output : { 1e16, -1e16, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() }) {
        CustomGauge gauge(31);
        gauge.points().addPoint(0.5, 0);
        gauge.points().addPoint(4.5, output);
        std::uint32_t size = 0;
        EXPECT_EQ(gauge.deviceBlob("g", size), nullptr) << output;
    }
    CustomGauge largest(31);
    largest.points().addPoint(0, 9.2e15); // x 1000 still fits
    std::uint32_t size = 0;
    EXPECT_NE(largest.deviceBlob("g", size), nullptr);
}

TEST(GaugeBlock, ACatalogueGaugeOfAnUnknownEquationOrTableHasNone)
{
    Gauges gauges; // registers everything
    std::uint32_t size = 99;
    // Each gauge has one unknown name only, so the equation and the table are shown to be checked
    // separately.
    EXPECT_EQ(Gauge("EQ99", "P_B_Table 1", 25, "m", "n").deviceBlob("t", size), nullptr);
    EXPECT_EQ(Gauge("EQ1", "P_B_Table 2", 25, "m", "n").deviceBlob("t", size), nullptr);
    EXPECT_EQ(size, 99u);
}

} // namespace

} // namespace gauge_block_test_cases
