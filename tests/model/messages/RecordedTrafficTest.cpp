// Every message of the recorded traffic logs of the shared test data becomes a message object
// whose field list, texts and tables can be drawn without an error.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "model/messages/MessageContainer.h"
#include "model/messages/N183Msg.h"
#include "model/messages/N2KMsg.h"
#include "model/messages/QuorZoz.h"
#include "support/N2KLogReader.h"

namespace recorded_traffic_test_cases {

namespace {

// QUOR_DATA_DIR has to be defined by the build as a string naming the test data folder.
std::string dataPath(const std::string& name)
{
    return std::string(QUOR_DATA_DIR) + "/logs/" + name;
}

// Draws every cell of every table of the grid; returns the number of cells.
std::size_t drawGrid(CommonLib::IGrid& grid)
{
    // Counted so that callers can tell a grid that drew something from one that merely did not
    // throw.
    std::size_t cells = 0;
    for (unsigned t = 0; t < grid.tableCount(); ++t) {
        const auto table = grid.tableAt(t);
        const std::size_t rows = table->rowCount();
        const std::size_t columns = table->columnCount();
        for (std::size_t r = 0; r < rows; ++r) {
            (void)table->rowId(r);
            // A table without columns still gets one cellText() call per row, with an empty column
            // name, and that call counts as a cell.
            for (std::size_t c = 0; c < std::max<std::size_t>(columns, 1); ++c, ++cells)
                (void)table->cellText(r, columns ? table->columnName(c) : std::string());
        }
    }
    return cells;
}

// Sums over all messages of one log; the test makes a new one for each log, so its checks hold per
// log and not for the whole set.
struct N2KTally {
    std::size_t messages = 0;
    std::size_t fields = 0;
    // Goes up once per valueText() call, so a single field can add 2.
    std::size_t unaligned = 0;
    std::size_t named = 0;
};

// Calls each text and table function and throws the results away: what counts is that none of them
// throws. Cells are drawn twice, straight from the message and again through its grid adapter.
void drawN2K(N2KMsg& m, N2KTally& tally)
{
    ++tally.messages;
    (void)m.key();
    (void)m.oneLineText();
    (void)m.toZoz();
    for (unsigned line = 0; line < m.titleCount(); ++line)
        (void)m.title(line);
    // A definition without a field list does not count as named. The null check has to come first,
    // as the second test reads through the pointer.
    if (m.pgnDefinition() != nullptr && m.pgnDefinition()->firstField != nullptr)
        ++tally.named;
    for (unsigned i = 0; i < m.fieldCount(); ++i) {
        const N2KFieldInfo* f = m.fieldAt(i);
        ++tally.fields;
        for (bool user : { false, true }) {
            // Must match the text from valueText() letter for letter, since the zero check in the
            // test rests on it.
            if (f->valueText(user) == "N2KFieldInfo::Unaligned Byte Access")
                ++tally.unaligned;
            (void)f->unitsText(user);
        }
        (void)f->rawText();
        (void)f->bitWidth();
        for (unsigned c = 0; c < m.columnCount(); ++c)
            (void)m.cellText(i, m.columnTitle(c));
    }
    // Runs through kinds 0 to 15, including ones that have no text for this message.
    for (std::uint32_t kind = 0; kind < 16; ++kind)
        (void)m.listText(ListColumn { kind });
    drawGrid(*m.grid());
}

TEST(RecordedTraffic, EveryNmea2000MessageDraws)
{
    struct Log {
        const char* name;
        std::size_t atLeast; // messages the log yields
    };
    // The lower bounds stop a log that is missing or hardly read from passing with nothing drawn.
    const Log logs[] = {
        { "n2k/candumpSample1.txt", 2300 },
        { "n2k/candumpSample3.txt", 1800 },
        { "n2k/candump-fast.txt", 5 },
        { "n2k/ais-over-n2k-candump.log", 4300 },
        { "n2k/susteranna2020.raw", 6000 },
        { "n2k/sample-fast.raw", 17 },
    };
    for (const Log& log : logs) {
        const std::vector<n2klog::Message> messages = n2klog::readLog(dataPath(log.name));
        ASSERT_GE(messages.size(), log.atLeast) << log.name;
        N2KTally tally;
        auto container = std::make_shared<MessageContainer>("N2K", "N2K", 10000);
        for (const n2klog::Message& in : messages) {
            N2KMsg_s frame {};
            frame.PGN = in.pgn;
            frame.priority = in.priority;
            frame.source = in.source;
            frame.destination = in.destination;
            // N2KMsg refuses a frame longer than 223 bytes, so longer log entries are cut: 300
            // bytes would become 223. The copy below uses the cut length.
            frame.length = static_cast<std::uint32_t>(std::min<std::size_t>(in.data.size(), 223));
            std::copy(in.data.begin(), in.data.begin() + frame.length, frame.data);
            auto m = std::make_shared<N2KMsg>(frame);
            ASSERT_NO_THROW(drawN2K(*m, tally)) << log.name << " PGN " << in.pgn;
            container->onMessageObject(m);
        }
        // All messages of the log go in first, then one update(), and only then are the
        // container's rows drawn.
        ASSERT_NO_THROW(container->update()) << log.name;
        EXPECT_GT(drawGrid(*container), 0u) << log.name;
        for (std::size_t row = 0; row < container->rowCount(); ++row)
            container->cellMetaData(row, 0);
        EXPECT_EQ(tally.unaligned, 0u) << log.name;
        // The catch-all definition yields one field per message, so a log decoded by it alone
        // would only reach equality and fail here.
        EXPECT_GT(tally.fields, tally.messages) << log.name;
        // More than half must have a field list; with 17 messages the bound is 8, so at least 9
        // are needed.
        EXPECT_GT(tally.named, tally.messages / 2) << log.name;
    }
}

TEST(RecordedTraffic, TheEmptyLinesOfTheRawLogDrawToo)
{
    // The log reader skips "2020-08-22T13:52:43.993Z,7,65301,255,0,0", a message without payload.
    N2KMsg_s frame {};
    frame.priority = 7;
    frame.PGN = 65301;
    frame.source = 255;
    frame.destination = 0;
    N2KMsg m(frame);
    N2KTally tally;
    ASSERT_NO_THROW(drawN2K(m, tally));
    // With no payload there is no field to show, but the header alone still makes a full key: the
    // PGN padded to six digits, instance 0, source 255 as FF and destination 0 as 00.
    EXPECT_EQ(m.fieldCount(), 0u);
    EXPECT_EQ(m.key(), "p065301_i000_sFF_d00");
}

TEST(RecordedTraffic, AReassembledFastPacketIsOneWholeMessage)
{
    // candump-fast.txt: fast-packet frames of PGN 127489 (Engine Parameters, Dynamic), 26 bytes.
    const std::vector<n2klog::Message> messages = n2klog::readLog(dataPath("n2k/candump-fast.txt"));
    ASSERT_FALSE(messages.empty());
    N2KMsg_s frame {};
    frame.PGN = messages[0].pgn;
    frame.length = static_cast<std::uint32_t>(messages[0].data.size());
    std::copy(messages[0].data.begin(), messages[0].data.end(), frame.data);
    N2KMsg m(frame);
    EXPECT_EQ(m.pgn(), 127489u);
    // A single CAN frame carries at most 8 bytes, so 26 shows that the frames were joined.
    EXPECT_EQ(m.length(), 26u);
    // A field reaching past the 26 bytes would give this error text instead of a value; the
    // field's name is printed to find it.
    for (unsigned i = 0; i < m.fieldCount(); ++i)
        EXPECT_NE(m.fieldAt(i)->valueText(false), "Error: byte index out of range") << m.fieldAt(i)->name();
}

TEST(RecordedTraffic, EveryNmea0183SentenceDraws)
{
    const char* const logs[]
        = { "n0183/instruments-plaka.log", "n0183/converted-merrimac.log", "n0183/ais-gps-merrimac.log" };
    for (const char* name : logs) {
        std::ifstream in(dataPath(name));
        ASSERT_TRUE(in.good()) << name;
        auto container = std::make_shared<MessageContainer>("N183", "N183", 10000);
        std::string line;
        std::size_t sentences = 0;
        std::size_t named = 0;
        while (std::getline(in, line)) {
            // getline() removes only the line feed, so logs with CR LF endings leave a carriage
            // return that would otherwise become part of the sentence.
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.pop_back();
            if (line.empty())
                continue;
            // The view points into line, so its pointer holds only until the next getline() call.
            N183SentenceView view { static_cast<std::uint32_t>(sentences), line.size(), line.size(), line.data() };
            auto m = std::make_shared<N183Msg>(view);
            ++sentences;
            // A sentence without a definition is no failure by itself; it only lowers the share
            // checked at the end.
            if (m->sentenceDefinition() != nullptr)
                ++named;
            // One macro argument holds the whole block, so a comma outside parentheses in it would
            // split the argument and not compile. On failure the log name and the sentence are
            // printed.
            ASSERT_NO_THROW({
                (void)m->key();
                (void)m->dataText();
                (void)m->toZoz();
                for (unsigned row = 0; row < m->rowCount(); ++row) {
                    for (unsigned c = 0; c < m->columnCount(); ++c)
                        (void)m->cellText(row, m->columnTitle(c));
                }
                for (std::uint32_t kind = 0; kind < 16; ++kind)
                    (void)m->listText(ListColumn { kind });
                drawGrid(*m->grid());
            }) << name
               << ": " << line;
            container->onMessageObject(m);
        }
        EXPECT_GT(sentences, 500u) << name;
        EXPECT_GT(named, sentences / 2) << name;
        // As with the NMEA 2000 logs, update() comes after the last message and before drawing.
        container->update();
        EXPECT_GT(drawGrid(*container), 0u) << name;
    }
}

} // namespace

} // namespace recorded_traffic_test_cases
