/*
 * Tests a logger that gives its rows a level, filters them by a bit mask and limits how often
 * observers are told. The first test shows how levels follow from codes. The mask tests share five
 * rows logged in SetUp and compare the filtered texts, titled lists and collected texts, and an
 * export is compared with a golden file. The throttle tests replace the clock with a variable, so
 * row timing is exact and needs no sleeping.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/logging/LoggerAdvanced.h"
#include "common/logging/LoggerTestSupport.h"

#include <gtest/gtest.h>

namespace logger_advanced_test_cases {

namespace {

using namespace CommonLib;
using namespace LoggingTest;

TEST(LoggerAdvancedTest, PlainLoggingTakesTheLevelFromTheCode)
{
    auto logger = std::make_shared<LoggerAdvanced>(true);
    logger->logf(-7, "failed %d", 7);
    logger->logf(7, "kind");
    logger->logText("text");
    logger->logRow(0, "row", "");
    logger->logLevelf(5, 9, "%s", "levelled");
    logger->logLevelBlank(6);
    // A negative code gives level 1, a positive one 2 and zero 3. The last two calls name their
    // level themselves, so code 9 does not turn level 5 into 2.
    const char* levels[] = { "1", "2", "3", "3", "5", "6" };
    for (std::size_t row = 0; row < std::size(levels); ++row)
        EXPECT_EQ(logger->cellText(row, "Level"), levels[row]) << row;
    EXPECT_EQ(logger->cellText(4, "Result"), "levelled");
    EXPECT_EQ(logger->columnName(0), "Level");
    // Six rows were logged, so index 6 is the first one past the end.
    EXPECT_EQ(logger->cellText(6, "Level"), "Row Out Of Range");
}

class LoggerAdvancedMaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logger->logLevelRow(1, -4, "error", "08:00:00");
        logger->logLevelRow(2, 5, "kind", "08:00:01");
        logger->logLevelRow(3, 0, "plain", "08:00:02");
        // Levels 0 and 32 lie outside the range that kAllLogLevels covers, to show how the mask
        // treats them.
        logger->logLevelRow(0, 0, "zero", "08:00:03");
        logger->logLevelRow(32, 0, "thirty-two", "08:00:04");
    }
    std::string texts(std::uint32_t mask)
    {
        std::ostringstream out;
        logger->writeLevelCsv(mask, out, false);
        return out.str();
    }
    std::shared_ptr<LoggerAdvanced> logger = std::make_shared<LoggerAdvanced>(true);
};

TEST_F(LoggerAdvancedMaskTest, TheMaskPicksRowsByLevel)
{
    struct Case {
        std::uint32_t mask;
        const char* texts;
    };
    // Level n is selected by bit n - 1: mask 6 has bits 1 and 2 set, which picks levels 2 and 3.
    // The output ends with an empty line even when no row matches.
    const Case cases[] = {
        { 0, "\n" },
        { 1, "error\n\n" },
        { 6, "kind\nplain\n\n" },
        { kAllLogLevels, "error\nkind\nplain\n\n" },
        { 1u << 31, "zero\nthirty-two\n\n" }, // level 0 and level 32 both wrap to bit 31
        { 0xFFFFFFFFu, "error\nkind\nplain\nzero\nthirty-two\n\n" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(c.mask), c.texts) << "mask " << c.mask;
        std::ostringstream rows;
        logger->writeLevelRows(c.mask, rows, false);
        EXPECT_EQ(rows.str(), c.texts) << "mask " << c.mask;
    }

    std::ostringstream plain;
    logger->writeRows(plain, false);
    EXPECT_EQ(plain.str(), texts(kAllLogLevels)) << "the ILogger form writes levels 1 to 6";

    std::ostringstream header;
    logger->writeLevelCsv(0, header, true);
    // The header does not depend on the mask, so it is written even when no row is selected.
    EXPECT_EQ(header.str(), "Level,Line,Time,Result,Error\r\n\r\n");
}

TEST_F(LoggerAdvancedMaskTest, TitledAndCollectedFormsListTheSelectedRows)
{
    std::ostringstream withHeader;
    // Mask 3 picks levels 1 and 2. With the flag set, a row shows its line number, time, text and
    // code; without it, only text and code.
    logger->writeLevelRowsTitled(3, withHeader, "Upgrade", true);
    EXPECT_EQ(withHeader.str(), "Upgrade\n1, 0, 08:00:00, error, -4\n2, 1, 08:00:01, kind, 5\n\n");

    std::ostringstream bare;
    // Mask 5 is bits 0 and 2, levels 1 and 3, so the level 2 row between them is left out.
    logger->writeLevelRowsTitled(5, bare, "Upgrade", false);
    EXPECT_EQ(bare.str(), "Upgrade\nerror, -4\nplain, 0\n\n");

    std::vector<std::string> collected { "kept" };
    // The shift binds tighter than the bitwise or, so this is bit 31 together with bit 1. Texts
    // are appended after what the vector already holds.
    logger->collectTexts(1u << 31 | 2u, collected);
    EXPECT_EQ(collected, (std::vector<std::string> { "kept", "kind [5]", "zero [0]", "thirty-two [0]" }));
}

TEST(LoggerAdvancedExportTest, ExportLevelCsvMatchesTheGoldenFile)
{
    ExportFolder folder;
    auto logger = std::make_shared<LoggerAdvanced>(true);
    logger->logRow(-98, "No reply, retrying", "09:15:00");
    logger->logRow(5, "Firmware 2.1", "09:15:01");
    logger->logRow(0, "Device added", "09:15:02");

    // By their codes the three rows get levels 1, 2 and 3, and mask 5 selects the first and the
    // last.
    EXPECT_EQ(logger->exportLevelCsv(5, "progress", false, true), 0);
    EXPECT_EQ(readFile(folder.root / "TestLogs" / "progress.csv"),
        readFile(QUOR_TEST_DATA_DIR "/logging/logger_advanced_export.csv"));

    EXPECT_EQ(logger->exportCsv((folder.root / "none" / "all.csv").string(), true, true), QVN_ERR_EXPORT_FILE);
}

// Drives the throttle with a clock the test moves by hand.
class LoggerAdvancedThrottleTest : public ::testing::Test {
protected:
    void SetUp() override { logger->addObserver(&observer); }
    // The logger was given a plain pointer, and observer, declared last, is destroyed before the
    // logger, so it must be removed here.
    void TearDown() override { logger->removeObserver(&observer); }

    // Logs one row at the given time; true when observers were told.
    bool logAt(std::uint64_t time)
    {
        now = time;
        const int before = observer.changes;
        logger->logText("row");
        return observer.changes > before;
    }

    // Declared before the logger, whose clock reads it through the captured this.
    std::uint64_t now = 0;
    std::shared_ptr<LoggerAdvanced> logger = std::make_shared<LoggerAdvanced>(true, [this] { return now; });
    CountingObserver observer;
};

TEST_F(LoggerAdvancedThrottleTest, ABusyWindowSpacesOutTheNextWindowsNotifications)
{
    // Sixty rows in 60 ms make this window busy; the effect is looked for in the next one, from
    // 1200.
    for (std::uint64_t t = 1000; t < 1060; ++t)
        logAt(t);
    std::vector<std::uint64_t> told;
    for (std::uint64_t t = 1200; t < 1400; ++t) {
        if (logAt(t))
            told.push_back(t);
    }
    // Notifications 60 ms apart fit at most four times into these 200 ms. The lower bound shows
    // that observers are still told, and gives the loop a gap to measure.
    ASSERT_GE(told.size(), 2u);
    EXPECT_LT(told.size(), 10u);
    for (std::size_t i = 1; i < told.size(); ++i)
        EXPECT_GE(told[i] - told[i - 1], 60u) << "notification " << i;
}

TEST_F(LoggerAdvancedThrottleTest, FewerThanFiftyRowsPerWindowNotifyOnEveryRow)
{
    int rows = 0;
    for (std::uint64_t window = 1000; window < 1800; window += 200) {
        // The last of the 49 rows falls at 4 * 48 = 192 ms, still inside its 200 ms window. Four
        // windows make 196 rows.
        for (std::uint64_t k = 0; k < 49; ++k) {
            EXPECT_TRUE(logAt(window + 4 * k)) << "row at " << window + 4 * k;
            ++rows;
        }
    }
    EXPECT_EQ(observer.changes, rows);
}

TEST_F(LoggerAdvancedThrottleTest, ClearNotifiesAtOnceWhileThrottled)
{
    for (std::uint64_t t = 1000; t < 1100; ++t)
        logAt(t);
    // These two asserts prove that the throttle is in force; without that, a notification from
    // clear would show nothing.
    ASSERT_TRUE(logAt(1200));
    ASSERT_FALSE(logAt(1201)) << "the throttle should hold this row back";
    const int before = observer.changes;
    logger->clear();
    EXPECT_EQ(observer.changes, before + 1);
    EXPECT_EQ(logger->rowCount(), 0u);
}

} // namespace

} // namespace logger_advanced_test_cases
