/*
 * These tests cover the text reports made from a database: the file writer with its line wrapping
 * and error codes, the file names built from database names, and the CSV lists. The list tests
 * build a small gateway database in memory, read it into views and parse the report text back into
 * rows and fields. The details lists must have a line for each entry, while the translation lists
 * pair what is received on one side with what is transmitted on the other.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBReportFile.h"
#include "standards/database/DBReportLists.h"
#include "standards/database/DBSections.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace db_report_test_cases {

using namespace StandardsLib;

namespace {

// Reads in binary mode so that line ends reach the checks as written. A file that cannot be opened
// gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits CSV text into rows of fields: fields in double quotes may hold commas.
std::vector<std::vector<std::string>> parseCsv(const std::string& text)
{
    // Starts with one row holding one empty field, so even an empty text gives a row.
    std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes only switch the state and are dropped, so a doubled quote inside a field vanishes
        // as well.
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            rows.back().emplace_back();
        else if (c == '\r' && !quoted && i + 1 < text.size() && text[i + 1] == '\n') {
            // A line end always opens a new row, so a text ending in one would count a row more.
            // The row counts checked below rely on the lists having no line end after their last
            // row.
            rows.emplace_back(1);
            ++i;
        } else
            rows.back().back().push_back(c);
    }
    return rows;
}

// Gives each test a writer of its own that points to a folder under the temporary directory. The
// folder is kept between tests, so files of the same name are shared.
class ReportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::path(::testing::TempDir()) / "db_report";
        std::filesystem::create_directories(folder_);
        // The name is appended to the folder as it stands, so the separator has to be part of it.
        file_.setFolder(folder_.string() + "/");
    }
    std::string written(const std::string& name) { return readFile((folder_ / name).string()); }

    std::filesystem::path folder_;
    DBReportFile file_;
};

TEST_F(ReportFileTest, WrapColumnIsLimited)
{
    // The accepted range is 30 to 200. Values outside it are moved to the nearer limit, but -1
    // selects the default of 90.
    for (const auto& [given, expected] : { std::pair { -1, 90 }, { 10, 30 }, { 250, 200 }, { 120, 120 } }) {
        file_.setWrapColumn(given);
        EXPECT_EQ(file_.wrapColumn(), expected) << given;
    }
}

TEST_F(ReportFileTest, LinesWrapOutsideAndInsideCommentsAndIndentAfterLineEnds)
{
    ASSERT_EQ(file_.open("wrap.csv"), 0);
    file_.setWrapColumn(30);
    file_.setIndent(1);
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word ";
    // Eight words of five characters. The space at column 30 is not yet past the limit, so the
    // break comes at column 35, after seven words; with the backslash and the line end that makes
    // the 38 characters checked below.
    file_.write(words.substr(0, 40)); // "word word ... " up to column 40
    file_.write("\r\n// ");
    file_.write(words.substr(0, 40));
    // The length is given because a plain literal would end at the NUL. The writer shows the NUL
    // as a visible <0>.
    file_.write(std::string("a\0b", 3));
    // Closing comes before reading the file back, as buffered text may not have reached the disk
    // until then.
    ASSERT_EQ(file_.close(), 0);
    const std::string text = written("wrap.csv");
    // Outside a comment: the first space after column 30 gets " \" and a line end, and the
    // next line is not indented.
    EXPECT_EQ(text.substr(0, 38), "word word word word word word word \\\r\n");
    EXPECT_EQ(text.substr(38, 5), "word ");
    // Inside the comment: a line end, then the indent (4) and three more spaces.
    EXPECT_NE(text.find("word \r\n       word"), std::string::npos) << text;
    EXPECT_NE(text.find("    // word"), std::string::npos) << text;
    EXPECT_NE(text.find("a<0>b"), std::string::npos);
}

TEST_F(ReportFileTest, FilesThatCannotBeOpenedOrWrittenAreReported)
{
    // Opening does not create missing folders. The failure is kept, so a caller that ignores it
    // and writes anyway still gets the error from close.
    file_.setFolder(folder_.string() + "/missing/folder/");
    EXPECT_EQ(file_.open("x.csv"), QVN_ERR_EXPORT_FILE);
    file_.write("lost");
    EXPECT_EQ(file_.close(), QVN_ERR_EXPORT_FILE);
    // On Linux this device can be opened, but writing to it fails as if the disk were full. The
    // error may only appear when buffered text is flushed, so close has to report it. Systems
    // without the device skip this part.
    if (std::filesystem::exists("/dev/full")) {
        DBReportFile full;
        full.setFolder("/dev/");
        ASSERT_EQ(full.open("full"), 0);
        full.write(std::string(5000, 'x'));
        EXPECT_EQ(full.close(), QVN_ERR_EXPORT_FILE);
        EXPECT_EQ(full.result(), QVN_ERR_EXPORT_FILE);
    }
}

TEST(DBReportName, DatabaseNamesBecomePlainFileNames)
{
    // Separators, colons and control characters each become one underscore, and so does each pair
    // of dots. "../../" therefore gives four underscores, and "...." gives two, followed by the
    // one in "_full".
    const std::pair<std::string, std::string> cases[] = {
        { "Harbour", "Harbour_full.csv" },
        { "../../etc/passwd", "____etc_passwd_full.csv" },
        { "a/b\\c", "a_b_c_full.csv" },
        { std::string("tab\there\nnl\x01"), "tab_here_nl__full.csv" },
        { "....", "___full.csv" },
        { "", "_full.csv" },
        { "C:evil", "C_evil_full.csv" },
    };
    for (const auto& [name, expected] : cases) {
        const std::string file = DBReport_fileName(name, "_full");
        EXPECT_EQ(file, expected) << name;
        EXPECT_EQ(file.find('/'), std::string::npos);
        EXPECT_EQ(file.find(".."), std::string::npos);
    }
    // 200 characters of name and 4 of ".csv" are the most a file name may have here.
    EXPECT_LE(DBReport_fileName(std::string(1000, 'n'), "").size(), 204u);
}

// A gateway with GGA received, GLL received without a transmitted match, and the GNSS PGNs
// transmitted; 129025 received and RMC and GLL transmitted.
struct GatewayImage {
    DBComponent root { "Gateway" };
    std::shared_ptr<DBN183Sentences> n183s = std::make_shared<DBN183Sentences>(0, "N183s", nullptr);
    std::shared_ptr<DBElementN2KPGNs> n2ks = std::make_shared<DBElementN2KPGNs>(0, "N2Ks", nullptr, nullptr);
    std::vector<std::uint8_t> bytes;
    // The views hold pointers into bytes, so bytes must not change once they are read. A copy of
    // this struct would have views that still point into the original.
    DBN183View n183 {};
    DBN2KView n2k {};

    GatewayImage()
    {
        root.addShared(n183s);
        root.addShared(n2ks);
        n183s->populate();
        // The result is used without a null check, so the letters passed here must name a sentence
        // that populate creates.
        const auto sentence = [this](const char* letters) {
            return n183s->findByFormatterCode(static_cast<std::uint32_t>(N183_formatterCode(letters)));
        };
        // GGA and DBT are received, so one sentence has a matching transmitted PGN and the other
        // has none. RMC and ZDA do the same for the received 129025, as RMC carries a position and
        // ZDA only date and time.
        sentence("GGA")->rx = 1;
        sentence("DBT")->rx = 1;
        sentence("RMC")->tx = 1;
        sentence("ZDA")->tx = 1;
        for (const std::uint32_t pgn : { 129025u, 129029u, 129026u })
            n2ks->findPGN(pgn)->setTx(1);
        n2ks->findPGN(129025)->setRx(1);
        // Comes after the switches are set and before anything is written, as both sections are
        // written from this one numbering.
        root.assignFinalIndexes();
        TestImage image;
        image.beginBlock(kDBTypeGateway, false);
        image.writeName("Gateway");
        for (const std::uint32_t key : { kDBKeyN183Sentences, kDBKeyN183Fields, kDBKeyN2KPGNs, kDBKeyN2KFields }) {
            image.beginBlock(key, false);
            // The sentence section writes the first two blocks and the PGN section the other two;
            // each is called once for its records and once for its fields.
            const int count = (key == kDBKeyN183Sentences || key == kDBKeyN183Fields)
                ? n183s->writeEntries(image, key)
                : n2ks->writeEntries(image, key);
            image.endBlock(static_cast<std::uint32_t>(count));
        }
        image.endBlock(1);
        bytes = image.bytes();
        DBImage_readN183(&n183, bytes.data(), bytes.size(), kDBTypeGateway);
        DBImage_readN2K(&n2k, bytes.data(), bytes.size(), kDBTypeGateway);
    }
};

TEST(DBReportLists, DetailsListsHoldEveryEntry)
{
    GatewayImage gw;
    const auto sentences = parseCsv(DBReport_sentenceDetailsList(&gw.n183));
    // The 2 stands for the title row and the row of column names, so entry i is found in row 2 +
    // i.
    ASSERT_EQ(sentences.size(), 2 + gw.n183.sentences.count);
    EXPECT_EQ(sentences[0][0], "Database NMEA 0183 Sentence details List");
    for (std::uint32_t i = 0; i < gw.n183.sentences.count; ++i) {
        const auto& row = sentences[2 + i];
        ASSERT_EQ(row.size(), 6u);
        const std::uint8_t* record = N183Section_sentenceAt(&gw.n183, i);
        EXPECT_TRUE(N183Record_isFormatter(record, row[0].c_str())) << row[0];
        EXPECT_EQ(row[2], std::to_string(dbReadU16(record + 18)));
        EXPECT_EQ(row[4], N183Record_txEnabled(record) ? "true" : "false");
        EXPECT_EQ(row[5], N183Record_rxEnabled(record) ? "true" : "false");
    }
    const auto pgns = parseCsv(DBReport_pgnDetailsList(&gw.n2k));
    ASSERT_EQ(pgns.size(), 2 + gw.n2k.pgns.count);
    // The number is given in decimal and in hexadecimal: 129025 is 0x1F801.
    EXPECT_EQ(pgns[2][0], "129025 [1F801]");
    EXPECT_EQ(pgns[2][4], "true");
}

TEST(DBReportLists, TranslationListsNameMatchingEntriesOnly)
{
    GatewayImage gw;
    const auto toPgn = parseCsv(DBReport_sentenceToPgnList(&gw.n183, &gw.n2k));
    // GGA translates into the GNSS PGNs; DBT (depth) has no transmitted PGN and no line.
    ASSERT_EQ(toPgn.size(), 3u);
    EXPECT_EQ(toPgn[1][0], "Received Sentence");
    EXPECT_EQ(toPgn[2][0], "GGA");
    EXPECT_EQ(toPgn[2][2], "true");
    // Matches may run on into a further column. Joining with a bar keeps digits of two columns
    // from forming a number that is in neither.
    const std::string matched = toPgn[2][4] + "|" + (toPgn[2].size() > 5 ? toPgn[2][5] : "");
    EXPECT_NE(matched.find("129029"), std::string::npos) << matched;
    EXPECT_EQ(matched.find("129026"), std::string::npos) << matched; // COG/SOG: no GGA data

    const auto toFormatter = parseCsv(DBReport_pgnToFormatterList(&gw.n183, &gw.n2k));
    ASSERT_EQ(toFormatter.size(), 3u);
    EXPECT_EQ(toFormatter[2][0], "129025 [1F801]");
    const std::string formatters = toFormatter[2][4] + "|" + (toFormatter[2].size() > 5 ? toFormatter[2][5] : "");
    EXPECT_NE(formatters.find("RMC"), std::string::npos) << formatters;
    EXPECT_EQ(formatters.find("ZDA"), std::string::npos) << formatters;

    const DBN183View empty183 {};
    const DBN2KView empty2k {};
    // An empty view still gives the title and the column names, with no line end behind them.
    EXPECT_EQ(DBReport_pgnDetailsList(&empty2k), "Database NMEA 2000 PGN details list\r\nPGN,Description,Tx Rate, tx enable, rx enable");
    EXPECT_EQ(parseCsv(DBReport_sentenceToPgnList(&empty183, &empty2k)).size(), 2u);
}

} // namespace

} // namespace db_report_test_cases
