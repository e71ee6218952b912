/*
 * Exports small in-memory tables to CSV files and checks the result, either byte for byte or by
 * parsing it back with a strict reader. The fixture gives the test a path in the temporary
 * directory and removes the file afterwards. The round trip proves only as much as the reader
 * refuses, so a separate test pins down what that reader takes. Write failures are checked through
 * the returned error code.
 */
#include "app/gui/listview/TableCsvExport.h"
#include "common/errors/QVNErrorCode.h"
#include "app/gui/support/RowsTable.h"
#include "support/CsvReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace table_csv_export_test_cases {

using namespace GuiLib;

namespace {

// Binary mode keeps the \r\n line ends as they are on disk. A file that cannot be opened gives an
// empty string, not an error.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TableCsvExportTest : public ::testing::Test {
protected:
    // One file per test and process: ctest runs the tests of this suite side by side.
    std::string path = (std::filesystem::temp_directory_path()
        / ("table_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_"
            + std::to_string(::getpid()) + ".csv"))
                           .string();
    // A missing file is no error for remove, so a test that stopped before exporting still tears
    // down quietly.
    void TearDown() override { std::filesystem::remove(path); }
};

} // namespace

TEST_F(TableCsvExportTest, AStrictReaderGetsEveryCellBackInTheHeadersFieldCount)
{
    auto table = std::make_shared<GuiTest::RowsTable>(std::vector<std::string> { "Name", "Value, unit", "Version" }, 5);
    const std::vector<std::vector<std::string>> cells {
        { "plain", "-12.5", "1.004,1.022" },
        { "say \"hi\", then\r\nleave", "+4", "\"1.004,1.022\"" },
        { "=HYPERLINK(\"http://x\")", "@SUM(A1)", " padded " },
        { "-cmd", "", "line\nbreak" },
        { "", ",", "\"" },
    };
    for (std::size_t row = 0; row < cells.size(); ++row)
        for (std::size_t column = 0; column < 3; ++column)
            table->change(row, column, cells[row][column]);

    ASSERT_EQ(exportTableCsv(*table, path), QVN_SUCCESS);
    const std::string written = readFile(path);
    std::string error;
    const auto records = CsvTest::readCsv(written, &error);
    ASSERT_TRUE(records) << error << "\n" << written;
    // Text starting with =, @ or - comes back with an apostrophe in front, so that a spreadsheet
    // does not run it as a formula; the numbers -12.5 and +4 stay as they are.
    const std::vector<CsvTest::Record> expected {
        { "Name", "Value, unit", "Version" },
        { "plain", "-12.5", "1.004,1.022" },
        { "say \"hi\", then\r\nleave", "+4", "\"1.004,1.022\"" },
        { "'=HYPERLINK(\"http://x\")", "'@SUM(A1)", " padded " },
        { "'-cmd", "", "line\nbreak" },
        { "", ",", "\"" },
        {}, // the final empty line
    };
    EXPECT_EQ(*records, expected);
    // Quoted only where needed, no blank added after a comma.
    EXPECT_NE(written.find("\r\nplain,-12.5,\"1.004,1.022\"\r\n"), std::string::npos) << written;
}

// The reader the export is checked with refuses the forms that split or garble a record.
TEST(StrictCsvReader, RefusesWhatASpreadsheetWouldSplitOrMisread)
{
    struct Case {
        const char* text;
        bool read;
    };
    // A record has to end in \r\n: a lone \n, a lone \r and a missing line end are refused, and so
    // is a quote left open.
    const Case cases[] = {
        { "a,\"b,c\",\"d\"\"e\"\r\n\r\n", true },
        { "a,,\r\n", true },
        { "a, \"b,c\"\r\n", false }, // a blank before the quote: the quote sits inside a bare field
        { "a,\"b\"c\r\n", false },
        { "a,b\n", false },
        { "a,b\r", false },
        { "a,b", false },
        { "\"a\r\n", false },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CsvTest::readCsv(c.text, &error).has_value(), c.read) << c.text << " " << error;
    }
    // The blank line gives a record with no fields, not one with a single empty field.
    EXPECT_EQ(*CsvTest::readCsv("a,\"b,c\",\"d\"\"e\"\r\n\r\n"),
        (std::vector<CsvTest::Record> { { "a", "b,c", "d\"e" }, {} }));
}

TEST_F(TableCsvExportTest, TableWithoutRowsGivesTheHeaderAndTwoLineEnds)
{
    GuiTest::RowsTable table({ "A", "B" }, 0);
    ASSERT_EQ(exportTableCsv(table, path), QVN_SUCCESS);
    EXPECT_EQ(readFile(path), "A,B\r\n\r\n");
}

TEST_F(TableCsvExportTest, ReplacesAnExistingFileAndReportsOneThatCannotBeWritten)
{
    // The old text is longer than the 10 bytes exported below, so a file that was not truncated
    // would show leftovers.
    std::ofstream(path) << "old contents that are longer than the export\n";
    GuiTest::RowsTable table({ "A" }, 1);
    ASSERT_EQ(exportTableCsv(table, path), QVN_SUCCESS);
    EXPECT_EQ(readFile(path), "A\r\nA 0\r\n\r\n");

    EXPECT_EQ(exportTableCsv(table, "/nonexistent-folder/export.csv"), QVN_ERR_EXPORT_FILE);
    // This device opens normally and fails when data is written, whereas the missing folder above
    // already fails at opening. Not every system has it.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(exportTableCsv(table, "/dev/full"), QVN_ERR_EXPORT_FILE) << "a full device";
    }
}

} // namespace table_csv_export_test_cases
