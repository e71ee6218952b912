/*
 * Exercises the plain logger as a log, as a grid table and as a source of CSV files, with the
 * advanced logger beside it where both should agree or differ. Most tests log a few rows and read
 * them back through cells, written text or an exported file parsed by a CSV reader. Others cover
 * colours, menu commands, sorting, observers and several threads logging at once. The last two
 * tests use logRows, which writes another table's rows into a logger as padded lines.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/logging/Logger.h"
#include "common/logging/LoggerAdvanced.h"
#include "common/tables/MockGridTable.h"
#include "common/logging/LoggerTestSupport.h"
#include "support/CsvReader.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace logger_test_cases {

namespace {

using namespace CommonLib;
using namespace LoggingTest;

// A logger of texts alone, as a task's own logger may be.
struct TaskTextLogger : NullLogger {
    // Keeps only the text, so a failure's reason is seen here only if it was put into that text.
    void logRow(int, std::string text, std::string) override { rows.push_back(std::move(text)); }
    std::vector<std::string> rows;
};

// Returns what writeRows produces, so that line endings can be compared exactly.
std::string written(Logger& logger, bool header)
{
    std::ostringstream out;
    logger.writeRows(out, header);
    return out.str();
}

TEST(LoggerTest, RowsAreNumberedFromZeroAgainAfterClear)
{
    auto logger = std::make_shared<Logger>(true);
    logger->logText("first");
    logger->logf("%s %d", "second", 2);
    // A blank row has no text but still takes a line number.
    logger->logBlank(99);
    EXPECT_EQ(logger->rowCount(), 3u);
    EXPECT_EQ(logger->cellText(2, "Line"), "2");
    EXPECT_EQ(logger->cellText(1, "Result"), "second 2");
    EXPECT_EQ(logger->cellText(2, "Result"), "");
    // The seconds pattern lets 60 through, which a leap second can produce. regex_match must fit
    // the whole cell, so extra characters fail.
    EXPECT_TRUE(std::regex_match(logger->cellText(0, "Time"), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));

    logger->clear();
    EXPECT_EQ(logger->rowCount(), 0u);
    // A time that is passed in is kept as given, whereas the rows above were stamped by the
    // logger.
    logger->logRow(-3, "again", "01:02:03");
    EXPECT_EQ(logger->cellText(0, "Line"), "0");
    EXPECT_EQ(logger->cellText(0, "Time"), "01:02:03");
}

TEST(LoggerTest, ResultLogsTheVerdictAndReturnsItsCode)
{
    auto logger = std::make_shared<Logger>(true);
    EXPECT_EQ(logger->result(true), 0);
    EXPECT_EQ(logger->result(false), QVN_ERR_TEST_FAILED);
    EXPECT_EQ(logger->cellText(0, "Result"), "Passed");
    EXPECT_EQ(logger->cellText(1, "Result"), "!!!!  Failed  !!!!");
    // This is the colour code -1 gets in RowColoursFollowTheCode, so the verdict's row carries its
    // code as well as its text.
    EXPECT_EQ(logger->rowBackColour(1), 0xAAAAFFu) << "a failure row is coloured as an error";
}

TEST(LoggerTest, WriteRowsOfAnEmptyLoggerEndsWithOneEmptyLine)
{
    auto logger = std::make_shared<Logger>(true);
    // With a header the lines end in CRLF and all columns are written; without one there is only
    // the result text and a bare newline.
    EXPECT_EQ(written(*logger, true), "Line,Time,Result,Error\r\n\r\n");
    EXPECT_EQ(written(*logger, false), "\n");
    logger->logRow(4, "a, b", "10:00:00");
    EXPECT_EQ(written(*logger, false), "a, b\n\n") << "the plain text form is not CSV";
}

TEST(LoggerTest, ExportCsvMatchesTheGoldenFileAndQuotesFieldsThatNeedIt)
{
    ExportFolder folder;
    auto logger = std::make_shared<Logger>(true);
    // The texts cover a comma, quotes and a line break, the characters that force a CSV field into
    // quotes. Fixed times keep the output identical from run to run.
    logger->logRow(0, "Port opened", "09:15:00");
    logger->logRow(14, "Gateway found at COM3, 115200 baud", "09:15:01");
    logger->logRow(-98, "Reply \"timeout\" after 3 tries", "09:15:02");
    logger->logRow(0, "two\nlines", "09:15:03");
    logger->logRow(QVN_ERR_TEST_FAILED, "!!!!  Failed  !!!!", "09:15:04");

    const std::string golden = readFile(QUOR_TEST_DATA_DIR "/logging/logger_export.csv");
    // An empty golden text would match an empty export and prove nothing, so the test stops here
    // in that case.
    ASSERT_FALSE(golden.empty());

    EXPECT_EQ(logger->exportCsv("session", false, true), 0);
    const std::string exported = readFile(folder.root / "TestLogs" / "session.csv");
    EXPECT_EQ(exported, golden) << "folder made, .csv added";
    // A spreadsheet reads every text back whole, each record in the header's four fields.
    std::string error;
    const auto records = CsvTest::readCsv(exported, &error);
    ASSERT_TRUE(records) << error;
    // Seven records are the header, five rows and the final empty line. The row with a line break
    // inside must still count as one.
    ASSERT_EQ(records->size(), 7u);
    // Stops before the last record, which has no fields.
    for (std::size_t i = 0; i + 1 < records->size(); ++i)
        EXPECT_EQ((*records)[i].size(), 4u) << "record " << i;
    EXPECT_TRUE(records->back().empty()) << "the final empty line";
    // Record 0 is the header, so record 2 is the second row, whose line number is 1.
    EXPECT_EQ((*records)[2], (CsvTest::Record { "1", "09:15:01", "Gateway found at COM3, 115200 baud", "(14)" }));
    EXPECT_EQ((*records)[3][2], "Reply \"timeout\" after 3 tries");
    EXPECT_EQ((*records)[4][2], "two\nlines");

    // The ending .txt shows that no .csv is added to a full path.
    const auto fullPath = folder.root / "chosen.txt";
    EXPECT_EQ(logger->exportCsv(fullPath.string(), true, true), 0);
    EXPECT_EQ(readFile(fullPath), golden) << "a full path is used unchanged";
}

TEST(LoggerTest, AFailureRowShowsItsReasonInTheErrorColumnAndItsExport)
{
    // Both keeping loggers; a logger without an Error column puts the reason into the text.
    const std::shared_ptr<ILogger> loggers[]
        = { std::make_shared<Logger>(false), std::make_shared<LoggerAdvanced>(true) };
    for (const std::shared_ptr<ILogger>& logger : loggers) {
        logger->logRow(0, "Connecting...", "");
        logger->logFailure(
            QVN_ERR_FW_PROGRAMMING_FAILED, "Programming operation failed", "Programming did not complete");
        // ILogger gives no access to cells, so this casts across to the table side of the same
        // object; a logger without one would throw bad_cast.
        auto& table = dynamic_cast<IGridTable&>(*logger);
        EXPECT_EQ(table.cellText(0, "Error"), "");
        EXPECT_EQ(table.cellText(1, "Result"), "Programming operation failed");
        EXPECT_EQ(table.cellText(1, "Error"), "Programming did not complete");
        std::ostringstream out;
        logger->writeRows(out, true);
        std::string error;
        const auto records = CsvTest::readCsv(out.str(), &error);
        // Header, two rows and the empty last line make four. The pointer is tested first because
        // a failed parse leaves nothing to measure.
        ASSERT_TRUE(records && records->size() == 4u) << error << out.str();
        // The advanced logger has a Level column more, so the field is taken from the end, where
        // Error stands in both. The cell of a row without a reason is empty, but its export still
        // shows the code.
        EXPECT_EQ((*records)[1].back(), "(0)");
        EXPECT_EQ((*records)[2].back(), "(-3296) Programming did not complete");
    }
    TaskTextLogger plain;
    plain.logFailure(-1, "Programming operation failed", "The device did not answer");
    // With no column for it, the reason follows the text after a colon.
    EXPECT_EQ(plain.rows, (std::vector<std::string> { "Programming operation failed: The device did not answer" }));
}

TEST(LoggerTest, ExportCsvReportsAFileThatCannotBeWritten)
{
    ExportFolder folder;
    auto logger = std::make_shared<Logger>(true);
    logger->logText("kept");
    // A full path's missing folder is not created, unlike the export folder in the golden file
    // test.
    EXPECT_EQ(logger->exportCsv((folder.root / "missing" / "x.csv").string(), true, true), QVN_ERR_EXPORT_FILE);

    // The export folder's parent is a file, so the folder cannot be made.
    std::ofstream(folder.root / "blocker") << "x";
    PlatformLib::setExportFolder((folder.root / "blocker" / "TestLogs").string());
    EXPECT_EQ(logger->exportCsv("session", false, true), QVN_ERR_EXPORT_FILE);
    // This Linux device can be opened but refuses written data. A short log may sit in the
    // stream's buffer until it is flushed, so the error has to be looked for after that and not
    // only at opening. Systems without the device skip the check.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(logger->exportCsv("/dev/full", true, true), QVN_ERR_EXPORT_FILE) << "a failed write";
    }
}

TEST(LoggerTest, CellsAndRowIdsAnswerOutOfRangeWithTexts)
{
    auto logger = std::make_shared<Logger>(true);
    logger->logRow(7, "text", "12:00:00");
    logger->logRow(8, "more", "12:00:01");
    struct Case {
        std::size_t row;
        const char* column;
        const char* text;
    };
    // Two rows exist, so row 2 is the first out of range. Code 8 came with no reason, which leaves
    // its Error cell empty. Level is a column only the advanced logger has.
    const Case cases[] = {
        { 1, "Line", "1" },
        { 1, "Time", "12:00:01" },
        { 1, "Result", "more" },
        { 1, "Error", "" },
        { 0, "Level", "Column Out Of Range" },
        { 2, "Line", "Row Out Of Range" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(logger->cellText(c.row, c.column), c.text) << c.row << " " << c.column;

    // The three answers differ in form: row 0 has a fixed text, row 1 a numbered one, and row 2,
    // past the end, an error text.
    EXPECT_EQ(logger->rowId(0), "row");
    EXPECT_EQ(logger->rowId(1), "ROW_01");
    EXPECT_EQ(logger->rowId(2), "ROW Error");
    // Only the column is checked: row 9 does not exist, yet column 3, the last of four, gets an
    // answer, while column 4 does not.
    EXPECT_EQ(logger->cellMetaData(9, 3), "cellMetaData_03");
    EXPECT_EQ(logger->cellMetaData(0, 4), "cellMetaDataErr");
}

// Both keeping loggers colour rows by code; they differ for 11, 16 and 17.
TEST(LoggerTest, RowColoursFollowTheCode)
{
    struct Case {
        int code;
        std::uint32_t logger;
        std::uint32_t advanced;
    };
    // 0xAACCFF is what codes without a colour of their own get, such as 1 and 19. Code 11 has its
    // own colour only in the plain logger, 16 and 17 only in the advanced one.
    const Case cases[] = {
        { -1, 0xAAAAFF, 0xAAAAFF },
        { 0, 0xCCFFCC, 0xCCFFCC },
        { 1, 0xAACCFF, 0xAACCFF },
        { 10, 0x0000FF, 0x0000FF },
        { 11, 0x8080FF, 0xAACCFF },
        { 12, 0x00A5FF, 0x00A5FF },
        { 13, 0x00FFFF, 0x00FFFF },
        { 14, 0x00FF00, 0x00FF00 },
        { 15, 0xFF8080, 0xFF8080 },
        { 16, 0xAACCFF, 0xFFC0C0 },
        { 17, 0xAACCFF, 0x2D52A0 },
        { 18, 0xCC6600, 0xCC6600 },
        { 19, 0xAACCFF, 0xAACCFF },
    };
    auto logger = std::make_shared<Logger>(true);
    auto advanced = std::make_shared<LoggerAdvanced>(true);
    for (const Case& c : cases) {
        logger->logRow(c.code, "x", "00:00:00");
        advanced->logRow(c.code, "x", "00:00:00");
    }
    // Nothing was sorted, so the row number is also the index of the case.
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        EXPECT_EQ(logger->rowBackColour(row), cases[row].logger) << "code " << cases[row].code;
        EXPECT_EQ(advanced->rowBackColour(row), cases[row].advanced) << "code " << cases[row].code;
    }
    // A row past the end answers with 0xFFFFFF instead of failing.
    EXPECT_EQ(logger->rowBackColour(std::size(cases)), 0xFFFFFFu);
    EXPECT_EQ(advanced->rowBackColour(std::size(cases)), 0xFFFFFFu);
}

TEST(LoggerTest, ContextMenuOffersExportAndClearButServesOnlyClear)
{
    auto logger = std::make_shared<Logger>(true);
    MenuItems items { { 1, "Copy" } };
    logger->contextMenuItems(items);
    // The logger adds its two entries behind those already in the list and leaves these alone.
    EXPECT_EQ(items, (MenuItems { { 1, "Copy" }, { 12000, "Export log to File" }, { 12002, "Clear log" } }));

    logger->logText("row");
    // False means the command was not handled here, and the row count shows that nothing was
    // cleared either.
    EXPECT_FALSE(logger->onMenuCommand(12000));
    EXPECT_EQ(logger->rowCount(), 1u);
    EXPECT_TRUE(logger->onMenuCommand(12002));
    EXPECT_EQ(logger->rowCount(), 0u);
}

TEST(LoggerTest, SortOrdersByTheChosenColumnInTheChosenDirection)
{
    // Joins the one-letter texts, so a row order can be compared as a short word.
    auto texts = [](Logger& logger) {
        std::string all;
        for (std::size_t row = 0; row < logger.rowCount(); ++row)
            all += logger.cellText(row, "Result");
        return all;
    };
    struct Case {
        const char* column;
        bool ascending;
        const char* order;
    };
    // clang-format off
    const Case cases[] = {
        { "Result", true, "abc" },
        { "Result", false, "cba" },
        { "Time", true, "bca" },
        { "Line", false, "cab" },
        { "Line", true, "bac" },
        { "Level", true, "bac" },   // unknown to this logger: the kept order decides
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new logger for each case, since a sort changes the kept order that the next case would
        // start from.
        auto logger = std::make_shared<Logger>(true);
        // Texts, times and line numbers each give a different order: by time it is b, c, a, and by
        // line b, a, c.
        logger->logRow(0, "b", "10:00:00");
        logger->logRow(0, "a", "12:00:00");
        logger->logRow(0, "c", "11:00:00");
        logger->sortByColumn(c.column, c.ascending);
        EXPECT_EQ(texts(*logger), c.order) << c.column << " " << c.ascending;
    }

    // The constructor's flag decides whether sorting is allowed; with false the request is ignored
    // without an error.
    auto fixed = std::make_shared<Logger>(false);
    fixed->logText("b");
    fixed->logText("a");
    fixed->sortByColumn("Result", true);
    EXPECT_EQ(texts(*fixed), "ba") << "a logger built unsortable keeps its order";
}

TEST(LoggerTest, IsItsOwnOneTableGridAndTellsObserversOfEveryRow)
{
    auto logger = std::make_shared<Logger>(true);
    // Both pointers share ownership of the one logger object, so the comparisons below test for
    // identity.
    const std::shared_ptr<IGrid> grid = logger;
    const std::shared_ptr<IGridTable> table = logger;
    EXPECT_EQ(grid->name(), "Message Log");
    EXPECT_EQ(table->name(), "Logger");
    EXPECT_EQ(table->title(), "Message Log");
    EXPECT_EQ(grid->tableCount(), 1u);
    // The name and the index are not checked, as the logger itself is the only table.
    EXPECT_EQ(grid->tableByName("anything"), table);
    EXPECT_EQ(grid->tableAt(5), table);

    CountingObserver observer;
    logger->addObserver(&observer);
    logger->logText("one");
    logger->logf(3, "two");
    // One change and one scroll per row; clear then adds a third change.
    EXPECT_EQ(observer.changes, 2);
    EXPECT_EQ(observer.scrolls, 2);
    EXPECT_EQ(observer.lastGrid, grid);
    logger->clear();
    EXPECT_EQ(observer.changes, 3);
    logger->removeObserver(&observer);

    // No shared pointer owns this logger. It keeps its row but tells no observer, so the count
    // stays at 3.
    Logger unowned(true);
    unowned.addObserver(&observer);
    unowned.logText("not owned by a shared pointer");
    EXPECT_EQ(observer.changes, 3);
    EXPECT_EQ(unowned.rowCount(), 1u);
}

TEST(LoggerTest, ThreadsLoggingAtOnceLoseNoRowAndShareOneLineCounter)
{
    auto logger = std::make_shared<Logger>(true);
    CountingObserver observer;
    logger->addObserver(&observer);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop goes on changing it. The logger can be taken by reference,
        // as the threads are joined before it goes out of scope.
        threads.emplace_back([&logger, t] {
            for (int i = 0; i < 200; ++i)
                logger->logf(t, "thread %d row %d", t, i);
        });
    }
    // Sorting and reading run here while the threads append, so the rows are reordered under them.
    for (int i = 0; i < 50; ++i) {
        logger->sortByColumn("Result", i % 2 == 0);
        // The count can only grow meanwhile, so the index stays valid; with no rows yet, row 0
        // answers with the out-of-range text.
        logger->cellText(logger->rowCount() / 2, "Result");
    }
    for (std::thread& thread : threads)
        thread.join();
    logger->removeObserver(&observer);

    ASSERT_EQ(logger->rowCount(), 800u);
    // Four threads with 200 rows each give 800 changes, so the 50 sorts above added none.
    EXPECT_EQ(observer.changes, 800);
    // Sorting by Line goes by number, or 10 would come before 2. Finding each row at its own
    // number then shows that no line number was skipped or given twice.
    logger->sortByColumn("Line", true);
    for (std::size_t row = 0; row < 800; ++row)
        ASSERT_EQ(logger->cellText(row, "Line"), std::to_string(row));
}

// Short cell texts: "a", "bb", "ccc", "dd" in every row.
class ShortTextTable : public GridTable {
public:
    ShortTextTable()
        : GridTable("short", "short", false)
    {
        setColumnNames({ "a", "bb", "ccc", "dd" });
        setRowCount(3);
    }
    // The row is ignored and the column's name is its own text, so the names set above fix the
    // width of the cells.
    std::string cellText(std::size_t, std::string column) override { return column; }
};

TEST(LogRowsTest, PadsColumnsToTheirTabPositions)
{
    struct Case {
        const char* separator;
        std::vector<int> widths; // empty: the defaults
        std::string line;
    };
    // The separator counts toward a column's width: "a | " is 4 characters, so width 5 adds one
    // blank. Width 0 adds nothing, nor do columns beyond the end of the list. With the defaults,
    // "abb" and 17 blanks make 20, "ccc" and 36 more reach 59, and "dd" and 57 more reach 118.
    const Case cases[] = {
        // Each later tab lands one character earlier than its position: 20, then 59, then 118.
        { "", {}, "abb" + std::string(17, ' ') + "ccc" + std::string(36, ' ') + "dd" + std::string(57, ' ') },
        { " | ", { 5 }, "a | " + std::string(1, ' ') + "bb | ccc | dd | " },
        { ",", { 0 }, "a,bb,ccc,dd," },
        { "", { 3, 0 }, "a  bbcccdd" },
    };
    auto table = std::make_shared<ShortTextTable>();
    for (const Case& c : cases) {
        auto logger = std::make_shared<Logger>(true);
        // A null pointer selects the default positions, which an empty list in the case stands
        // for. The range from 0 to 1 writes a single row.
        table->logRows(logger.get(), c.separator, c.widths.empty() ? nullptr : &c.widths, 0, 1);
        ASSERT_EQ(logger->rowCount(), 1u);
        EXPECT_EQ(logger->cellText(0, "Result"), c.line) << "separator '" << c.separator << "'";
    }
}

TEST(LogRowsTest, WritesTheChosenRangeOfRows)
{
    struct Case {
        unsigned first;
        std::size_t end;
        std::vector<std::string> lines;
    };
    auto mock = std::make_shared<MockGridTable>(3, 1, "m", "m");
    // A width of 0 switches the padding off, so a line is just the cell's text.
    const std::vector<int> widths { 0 };
    // The end row is not written, and an end past the table stops at its last row, here 2. First
    // equal to end selects nothing; only a first greater than the end starts over from row 0.
    const Case cases[] = {
        { 1, 2, { "R 01 C COL_00" } },
        { 0, 99, { "R 00 C COL_00", "R 01 C COL_00", "R 02 C COL_00" } },
        { 5, 2, { "R 00 C COL_00", "R 01 C COL_00" } }, // first beyond end: from row 0
        { 2, 2, {} },
    };
    for (const Case& c : cases) {
        auto logger = std::make_shared<Logger>(true);
        mock->logRows(logger.get(), "", &widths, c.first, c.end);
        std::vector<std::string> lines;
        for (std::size_t row = 0; row < logger->rowCount(); ++row)
            lines.push_back(logger->cellText(row, "Result"));
        EXPECT_EQ(lines, c.lines) << c.first << ".." << c.end;
    }
}

} // namespace

} // namespace logger_test_cases
