#include "model/devices/AddressClaimCfg.h"
#include "model/devices/NameRender.h"
#include "model/devices/ProductInfoRender.h"
#include "model/devices/RenderRowsToLog.h"

#include "DeviceTestSupport.h"
#include "common/logging/ILogger.h"

#include <gtest/gtest.h>

#include <cstring>

namespace record_renderers_test_cases {

using namespace QuorKitLib;

namespace {

// Keeps the lines written to it.
class LineLogger : public CommonLib::NullLogger {
public:
    void logText(std::string text) override { lines.push_back(std::move(text)); }
    std::vector<std::string> lines;
};

// A grid whose cells are given by the test.
class FixedGrid : public IGridRender {
public:
    explicit FixedGrid(std::vector<std::vector<std::string>> rows)
        : m_rows(std::move(rows))
    {
    }
    unsigned titleCount() override { return 0; }
    std::string title(unsigned) override { return {}; }
    unsigned rowCount() override { return static_cast<unsigned>(m_rows.size()); }
    unsigned columnCount() override { return m_rows.empty() ? 0 : static_cast<unsigned>(m_rows[0].size()); }
    std::string rowName(unsigned) override { return {}; }
    std::string columnTitle(unsigned column) override { return std::to_string(column); }
    std::string cellText(unsigned row, const std::string& heading) override
    {
        return m_rows[row][static_cast<std::size_t>(std::stoi(heading))];
    }

private:
    std::vector<std::vector<std::string>> m_rows;
};

TEST(RenderRowsToLogTest, CellsAreCutOrPaddedToTheirTabStops)
{
    struct Case {
        const char* what;
        std::vector<std::string> cells;
        std::vector<unsigned> tabs;
        std::string separator;
        std::string line;
    } cases[] = {
        { "long cell cut and marked", { "123456789012", "x" }, { 10 }, "", "123456789~ x         " },
        { "short cell padded", { "abc", "x" }, { 10 }, "", "abc        x         " },
        { "exactly the stop is cut", { "1234567890", "x" }, { 10, 0 }, "", "123456789~ x" },
        { "zero stop neither cuts nor pads", { "abc", "def" }, { 0 }, "", "abcdef" },
        { "separator counts toward the width", { "ab", "cd" }, { 5, 0 }, "|", "ab|   cd|" },
        // Each column starts one place after the previous stop, so a stop of 2 leaves the later
        // columns no room.
        { "last stop serves the later columns", { "a", "b", "c" }, { 2 }, "", "a  ~ ~ " },
        { "empty tab list: no stops", { "a", "b" }, {}, "", "ab" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedGrid grid({ c.cells });
        LineLogger logger;
        renderRowsToLog(grid, logger, c.separator, c.tabs, 0, 1);
        ASSERT_EQ(logger.lines.size(), 1u);
        EXPECT_EQ(logger.lines[0], c.line);
    }
}

TEST(RenderRowsToLogTest, RowRangeIsCutToTheRows)
{
    FixedGrid grid({ { "0" }, { "1" }, { "2" }, { "3" }, { "4" }, { "5" }, { "6" }, { "7" } });
    const std::pair<unsigned, unsigned> ranges[] = { { 5, 2 }, { 3, 100 }, { 2, 2 } };
    const std::vector<std::string> expected[] = { { "0", "1" }, { "3", "4", "5", "6", "7" }, {} };
    for (std::size_t i = 0; i < 3; ++i) {
        LineLogger logger;
        renderRowsToLog(grid, logger, "", { 0 }, ranges[i].first, ranges[i].second);
        EXPECT_EQ(logger.lines, expected[i]) << i;
    }
    FixedGrid noColumns({ {}, {} });
    LineLogger logger;
    renderRowsToLog(noColumns, logger, "", { 4 }, 0, 10);
    EXPECT_EQ(logger.lines, (std::vector<std::string> { "", "" }));
}

TEST(NameRenderTest, CellsOfARealName)
{
    NMEAname_R render(NMEAname(0xC0A0A0001CBEA005ULL));
    EXPECT_EQ(render.title(0), "NMEA Name");
    ASSERT_EQ(render.rowCount(), 8u);
    const std::vector<std::array<std::string, 3>> expected = {
        { "Name (64-bit)", "C0A0A0001CBEA005", "" },
        { "Industry Group", "Marine", "(4)" },
        { "System Instance", "0", "(0x00)" },
        { "Device Class", "Instrumentation/general systems", "(80)" },
        { "Device Function", "General Purpose Displays", "(160)" },
        { "Device Instance", "0", "(0x00)" },
        { "Manufacturer ID", "Garmin", "(229)" },
        { "Unique ID", "2007045", "(0x1EA005)" },
    };
    for (unsigned row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(render.cellText(row, "Field"), expected[row][0]);
        EXPECT_EQ(render.cellText(row, "Name"), expected[row][1]);
        EXPECT_EQ(render.cellText(row, "Value"), expected[row][2]);
    }
    EXPECT_EQ(render.cellText(8, "Name"), "Row out of Range");
    EXPECT_EQ(render.cellText(0, "Property"), "Unknown Column");
    EXPECT_EQ(render.columnTitle(3), "None");
    EXPECT_EQ(render.rowName(8), "");

    NMEAname_R small(NMEAname(0x15ULL << 32 | 0x00000ABCULL));
    EXPECT_EQ(small.cellText(0, "Name"), "0000001500000ABC") << "leading zeros kept";
    EXPECT_EQ(small.cellText(5, "Name"), "21");
    EXPECT_EQ(small.cellText(5, "Value"), "(0x15)");
}

TEST(NameRenderTest, AddressClaimConfigurationAddsTheTwoAddresses)
{
    AddressClaimCfg_SVR cfg;
    EXPECT_EQ(cfg.title(0), "Address Claim Config");
    ASSERT_EQ(cfg.rowCount(), 10u);
    EXPECT_EQ(cfg.cellText(8, "Field"), "Preferred Address");
    EXPECT_EQ(cfg.cellText(9, "Field"), "Previous Address");
    for (unsigned row : { 8u, 9u }) {
        EXPECT_EQ(cfg.cellText(row, "Name"), "254");
        EXPECT_EQ(cfg.cellText(row, "Value"), "(0xFE)");
    }
    EXPECT_EQ(cfg.cellText(0, "Name"), "0000000000000000");
    EXPECT_EQ(cfg.cellText(10, "Name"), "Row out of Range");

    const std::uint8_t bytes[kAddressClaimCfgSize] = { 0x05, 0xa0, 0xbe, 0x1c, 0x00, 0xa0, 0xa0, 0xc0, 35, 7 };
    cfg.read(bytes);
    EXPECT_EQ(cfg.cellText(6, "Name"), "Garmin");
    EXPECT_EQ(cfg.cellText(8, "Name"), "35");
    EXPECT_EQ(cfg.cellText(9, "Value"), "(0x07)");
    EXPECT_EQ(cfg.nameRecord().name(), 0xC0A0A0001CBEA005ULL);

    auto logger = std::make_shared<LineLogger>();
    cfg.renderRowsToLog(logger, { 20, 30 }, 0, 100);
    ASSERT_EQ(logger->lines.size(), 10u);
    EXPECT_EQ(logger->lines[8], "Preferred Address    35                            (0x23)                        ");
}

TEST(ProductInfoRenderTest, RowsShowTheProductInformation)
{
    ProductInfoRecord record {};
    record.format = 17;
    record.n2kVersion = 2100;
    record.productCode = 0xFFFF;
    record.certificationLevel = 0xFF;
    record.loadEquivalency = 3;
    std::strcpy(record.modelId, "Test unit");
    std::strcpy(record.softwareVersion, "1.000,1.030");
    NMEAProductInfo info;
    info.setFromRecord(record);
    NMEAProductInfo_R render(info);
    EXPECT_EQ(render.title(0), "NMEA Product Info");
    ASSERT_EQ(render.rowCount(), 8u);
    const std::vector<std::array<std::string, 3>> expected = {
        { "Database Version", "2100", "" },
        { "Product ID", "Not Available", "" },
        { "Manu Model ID", "\"Test unit\"", "" },
        { "Manu Software Version", "\"1.000,1.030\"", "" },
        { "Manu Hardware Version", "\"\"", "" },
        { "Manu Model Serial", "\"\"", "" },
        { "Certification Level", "Not Available", "(Not Available)" },
        { "Load Equivalency Number", "3", "(150 mA)" },
    };
    for (unsigned row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(render.cellText(row, "Property"), expected[row][0]);
        EXPECT_EQ(render.cellText(row, "Name"), expected[row][1]);
        EXPECT_EQ(render.cellText(row, "Value"), expected[row][2]);
    }
    EXPECT_EQ(render.cellText(0, "Field"), "Unknown Column");
    EXPECT_EQ(render.cellText(8, "Property"), "Row out of Range");

    NMEAProductInfo_R fresh;
    EXPECT_EQ(fresh.cellText(0, "Name"), "Not Available");
    EXPECT_EQ(fresh.cellText(7, "Name"), "Not Available");
    EXPECT_EQ(fresh.cellText(7, "Value"), "");
}

} // namespace

} // namespace record_renderers_test_cases
