#include "app/gui/listview/TableCsvExport.h"
#include "common/errors/QVNErrorCode.h"
#include "app/gui/support/RowsTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace table_csv_export_test_cases {

using namespace GuiLib;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An RFC 4180 reader for the export's dialect: fields separated by ", " (the blank after the
// comma is not part of the field), records by CR LF, quoted fields with doubled quotes.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t at = 0;
    bool fieldStart = true;
    while (at < text.size()) {
        const char c = text[at];
        if (fieldStart && c == '"') {
            ++at;
            while (at < text.size()) {
                if (text[at] == '"' && at + 1 < text.size() && text[at + 1] == '"') {
                    field += '"';
                    at += 2;
                } else if (text[at] == '"') {
                    ++at;
                    break;
                } else {
                    field += text[at++];
                }
            }
            fieldStart = false;
        } else if (c == ',') {
            record.push_back(field);
            field.clear();
            at += (at + 1 < text.size() && text[at + 1] == ' ') ? 2 : 1;
            fieldStart = true;
        } else if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            record.push_back(field);
            records.push_back(record);
            record.clear();
            field.clear();
            at += 2;
            fieldStart = true;
        } else {
            field += c;
            ++at;
            fieldStart = false;
        }
    }
    EXPECT_TRUE(record.empty() && field.empty()) << "the export ends with a line end";
    return records;
}

class TableCsvExportTest : public ::testing::Test {
protected:
    // One file per test and process: ctest runs the tests of this suite side by side.
    std::string path = (std::filesystem::temp_directory_path()
        / ("table_export_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_"
            + std::to_string(::getpid()) + ".csv"))
                           .string();
    void TearDown() override { std::filesystem::remove(path); }
};

} // namespace

TEST_F(TableCsvExportTest, ReadsBackEveryCellUnchangedExceptNeutralisedFormulas)
{
    auto table = std::make_shared<GuiTest::RowsTable>(std::vector<std::string> { "Name", "Value, unit" }, 4);
    table->change(0, 0, "plain");
    table->change(0, 1, "-12.5");
    table->change(1, 0, "say \"hi\", then\r\nleave");
    table->change(1, 1, "+4");
    table->change(2, 0, "=HYPERLINK(\"http://x\")");
    table->change(2, 1, "@SUM(A1)");
    table->change(3, 0, "-cmd");
    table->change(3, 1, "");

    ASSERT_EQ(exportTableCsv(*table, path), QVN_SUCCESS);
    const std::vector<std::vector<std::string>> expected {
        { "Name", "Value, unit" },
        { "plain", "-12.5" },
        { "say \"hi\", then\r\nleave", "+4" },
        { "'=HYPERLINK(\"http://x\")", "'@SUM(A1)" },
        { "'-cmd", "" },
        { "" },
    };
    EXPECT_EQ(parseCsv(readFile(path)), expected);
}

TEST_F(TableCsvExportTest, TableWithoutRowsGivesTheHeaderAndTwoLineEnds)
{
    GuiTest::RowsTable table({ "A", "B" }, 0);
    ASSERT_EQ(exportTableCsv(table, path), QVN_SUCCESS);
    EXPECT_EQ(readFile(path), "A, B\r\n\r\n");
}

TEST_F(TableCsvExportTest, ReplacesAnExistingFileAndReportsOneThatCannotBeWritten)
{
    std::ofstream(path) << "old contents that are longer than the export\n";
    GuiTest::RowsTable table({ "A" }, 1);
    ASSERT_EQ(exportTableCsv(table, path), QVN_SUCCESS);
    EXPECT_EQ(readFile(path), "A\r\nA 0\r\n\r\n");

    EXPECT_EQ(exportTableCsv(table, "/nonexistent-folder/export.csv"), QVN_ERR_EXPORT_FILE);
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(exportTableCsv(table, "/dev/full"), QVN_ERR_EXPORT_FILE) << "a full device";
    }
}

} // namespace table_csv_export_test_cases
