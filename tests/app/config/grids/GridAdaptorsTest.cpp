/*
 * These tests drive two grid adaptors, one for PGN entries and one for sentences, over a database
 * builder filled from a base configuration. An edit enters as cell text or as a JSON row, changes
 * the entry behind it and its edited flags, has the transmit load recomputed and is told to the
 * grid's observers. The tests check each stage from outside: cell text, options and colours, the
 * entry's own fields, and counts of notifications and refreshes. Apart from the last, which
 * controls lifetimes itself, each test makes its own fixture, so no edit carries over into
 * another.
 */
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"
#include "common/tables/IGridObserver.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/TransmitLoad.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

namespace grid_adaptors_test_cases {

using namespace QuorKitLib;
using boost::property_tree::ptree;
using CommonLib::GridCellTraits;
using StandardsLib::DBElementN2KPGN;

namespace {

// Keeps running totals that are never reset, so a test notes the count before an edit and compares
// it afterwards.
class CountingObserver : public CommonLib::IGridObserver {
public:
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override { ++changes; }
    void onShowLastRow() override { ++scrolls; }
    int changes = 0;
    int scrolls = 0;
};

// One observer serves both grids, so its counts are the sum of what the two report. The
// constructor body runs after the member initialisers below, so builder and adaptors exist by the
// time they are connected.
struct Gateway {
    CountingObserver observer;

    Gateway()
    {
        pgns->addObserver(&observer);
        sentences->addObserver(&observer);
        // The second half of the chain: the builder tells the adaptors, which tell the observer
        // added above. The builder gets a bare pointer, while ownership stays with the shared
        // pointers here.
        builder.addGridObserver(pgns.get());
        builder.addGridObserver(sentences.get());
    }
    // Finds the row by the text shown in the grid, so the lookup goes through the adaptor too. A
    // missing PGN is recorded as a non-fatal failure and row 0 returned, because gtest's fatal
    // assertions need a function returning void.
    std::size_t rowOf(std::uint32_t pgn)
    {
        for (std::size_t row = 0; row < pgns->rowCount(); ++row)
            if (pgns->cellText(row, "PGN") == std::to_string(pgn))
                return row;
        ADD_FAILURE() << "no row for " << pgn;
        return 0;
    }
    // The PGN must be one the builder holds, as the result is dereferenced at once. The reference
    // is to the live entry, so a test can change it behind the grid's back.
    DBElementN2KPGN& entry(std::uint32_t pgn) { return *builder.findN2KPGNs()->findPGN(pgn); }
    std::size_t sentenceRow(const std::string& formatter)
    {
        for (std::size_t row = 0; row < sentences->rowCount(); ++row)
            if (sentences->cellText(row, "Formatter") == formatter)
                return row;
        ADD_FAILURE() << "no row for " << formatter;
        return 0;
    }
    // The estimate fails from now on: the baud text is no number.
    void breakTheLoadEstimate()
    {
        // The load is detached first so that it does not follow the text change itself. The bad
        // text is then met when an edit has the load recomputed.
        builder.baudRateSelector().removeReflector(builder.transmitLoad());
        builder.baudRateSelector().setText("no number", false);
    }

    // Declared ahead of the adaptors because members are initialised in this order and both take
    // the builder by reference. Destruction runs backwards, so the adaptors go first.
    StandardsLib::DBBuilderTranslate builder { StandardsLib::DBTT_KTR_FULL };
    std::shared_ptr<DBElementN2KPGNsGridTableAdaptor> pgns
        = std::make_shared<DBElementN2KPGNsGridTableAdaptor>(builder);
    std::shared_ptr<DBN183SentencesGridTableAdaptor> sentences
        = std::make_shared<DBN183SentencesGridTableAdaptor>(builder);
};

TEST(GridAdaptors, RowsFollowTheDatabaseComponentInItsOrder)
{
    Gateway gw;
    std::vector<std::string> expected;
    for (const auto& child : gw.builder.findN2KPGNs()->children())
        expected.push_back(std::to_string(static_cast<DBElementN2KPGN*>(child.get())->row()->pgn));
    ASSERT_EQ(gw.pgns->rowCount(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(gw.pgns->cellText(row, "PGN"), expected[row]);
    EXPECT_EQ(gw.pgns->cellText(0, "Name"), gw.pgns->cellText(0, "Name"));
    EXPECT_EQ(gw.pgns->cellText(0, "Whatever"), "Column Out Of Range");
    EXPECT_EQ(gw.pgns->columnCount(), 5u);
    EXPECT_EQ(gw.sentences->columnName(0), "Formatter");
    EXPECT_GT(gw.sentences->rowCount(), 10u);

    // Its own one-table grid, whatever is asked for.
    CommonLib::IGrid& grid = *gw.pgns;
    EXPECT_EQ(grid.name(), "NMEA 2000 PGNs");
    EXPECT_EQ(grid.tableCount(), 1u);
    // Index 7 is past the only table, yet the adaptor itself comes back. It is both a grid and a
    // table, so the casts choose which base is compared, and below, whose name() is called.
    EXPECT_EQ(grid.tableAt(7).get(), static_cast<CommonLib::IGridTable*>(gw.pgns.get()));
    EXPECT_EQ(grid.tableByName("x").get(), static_cast<CommonLib::IGridTable*>(gw.pgns.get()));
    EXPECT_EQ(static_cast<CommonLib::IGridTable&>(*gw.pgns).name(), "DBElementN2KPGNsGridTableAdaptor");
    EXPECT_EQ(static_cast<CommonLib::IGrid&>(*gw.sentences).name(), "NMEA 0183 Sentences");

    // A new base configuration rebuilds the rows and tells the observers, without a scroll.
    const int before = gw.observer.changes;
    gw.builder.setSv(StandardsLib::DBTT_KTR_STANDARD);
    EXPECT_GT(gw.observer.changes, before);
    EXPECT_EQ(gw.observer.scrolls, 0);
}

TEST(GridAdaptors, PeriodsShowOffNonPeriodicOrTheirNumber)
{
    Gateway gw;
    const std::size_t row = gw.rowOf(127250);
    struct Case {
        std::uint32_t period;
        const char* pgnText;
    };
    // 0 and 65534 both show as "Off" and 65535 as "Non-Periodic"; another value such as 100 shows
    // as its number.
    for (const Case& c :
        { Case { 0, "Off" }, Case { 65534, "Off" }, Case { 65535, "Non-Periodic" }, Case { 100, "100" } }) {
        gw.entry(127250).setTxPeriod(c.period);
        EXPECT_EQ(gw.pgns->cellText(row, "Tx Period(ms)"), c.pgnText) << c.period;
    }
    const std::size_t rmc = gw.sentenceRow("RMC");
    // The key packs the three letters into the upper bytes and leaves the lowest 0: 'R' 0x52, 'M'
    // 0x4D and 'C' 0x43 give 0x524D4300.
    gw.builder.findN183Sentences()
        ->findByFormatterCode(static_cast<std::uint32_t>('R') << 24 | static_cast<std::uint32_t>('M') << 16 | 'C' << 8)
        ->rate
        = 65534;
    // Unlike the PGN grid, the sentence grid shows 65534 as a plain number.
    EXPECT_EQ(gw.sentences->cellText(rmc, "Tx Period(ms)"), "65534");
}

TEST(GridAdaptors, CheckEditsTakeTheValueGivenOrTurnOverWithout)
{
    Gateway gw;
    const std::size_t row = gw.rowOf(127250);
    DBElementN2KPGN& heading = gw.entry(127250);
    heading.setRx(0);
    struct Step {
        const char* text;
        std::uint8_t rx;
    };
    // The repeated "1" shows that a given value is set, not toggled. Empty text turns the flag
    // over: after "false" the two empty edits give 1, then 0.
    for (const Step& step :
        { Step { "1", 1 }, Step { "1", 1 }, Step { "false", 0 }, Step { "", 1 }, Step { "", 0 }, Step { "true", 1 } }) {
        const int changes = gw.observer.changes;
        gw.pgns->setCellText(row, "Rx", step.text);
        EXPECT_EQ(heading.rx(), step.rx) << step.text;
        // One notification per edit, even for the second "1", which changes nothing.
        EXPECT_EQ(gw.observer.changes, changes + 1);
        int state = -1;
        EXPECT_TRUE(gw.pgns->cellCheck(row, "Rx", state));
        EXPECT_EQ(state, step.rx);
    }
    EXPECT_EQ(heading.rxEdited, 1);
    EXPECT_EQ(heading.txEdited, 0);
    int state = -1;
    EXPECT_FALSE(gw.pgns->cellCheck(row, "Name", state));
}

TEST(GridAdaptors, PeriodEditsTakeOnlyThePeriodsTheRowOffers)
{
    Gateway gw;
    const std::size_t row = gw.rowOf(127250);
    DBElementN2KPGN& heading = gw.entry(127250);
    heading.setTxPeriod(1000);
    // Transmit starts off so that the period edit below can be seen to switch it on.
    heading.setTx(0);
    const std::vector<std::string> periodic = gw.pgns->cellOptions(static_cast<unsigned>(row), 4);
    ASSERT_EQ(periodic.size(), 19u);
    EXPECT_EQ(periodic.front(), "Off");
    EXPECT_EQ(periodic.back(), "60000");
    // The column offers one choice more than this periodic row, which is refused "Non-Periodic"
    // below.
    EXPECT_EQ(gw.pgns->columnOptions(4).size(), 20u);
    EXPECT_TRUE(gw.pgns->columnOptions(3).empty());
    EXPECT_TRUE(gw.pgns->cellOptions(static_cast<unsigned>(row), 2).empty());

    // A period edit carries the transmit flag with it: "250" sets it to 1 and marks both fields
    // edited, and "Off" stores period 0 and clears the flag.
    gw.pgns->setCellText(row, "Tx Period(ms)", "250");
    EXPECT_EQ(heading.getTxPeriod(), 250u);
    EXPECT_EQ(heading.tx(), 1);
    EXPECT_EQ(heading.txEdited, 1);
    EXPECT_EQ(heading.rateEdited, 1);
    gw.pgns->setCellText(row, "Tx Period(ms)", "Off");
    EXPECT_EQ(heading.getTxPeriod(), 0u);
    EXPECT_EQ(heading.tx(), 0);

    const int changes = gw.observer.changes;
    // 123 is a number that is not offered, "Non-Periodic" does not belong to a periodic row, "abc"
    // is no number, 70000 is above 65535 and -50 is negative.
    for (const char* refused : { "123", "Non-Periodic", "abc", "70000", "-50" }) {
        EXPECT_THROW(gw.pgns->setCellText(row, "Tx Period(ms)", refused), std::invalid_argument) << refused;
        EXPECT_EQ(heading.getTxPeriod(), 0u) << refused;
    }
    EXPECT_EQ(gw.observer.changes, changes) << "a refused edit tells nobody";
    gw.pgns->setCellText(row, "Tx Period(ms)", "");
    gw.pgns->setCellText(row, "Name", "x");
    EXPECT_EQ(heading.getTxPeriod(), 0u);
    EXPECT_EQ(gw.observer.changes, changes + 2) << "no change, but the observers are told";

    // A non-periodic PGN stays one.
    heading.setTxPeriod(65535);
    EXPECT_EQ(gw.pgns->cellOptions(static_cast<unsigned>(row), 4), std::vector<std::string> { "Non-Periodic" });
    EXPECT_THROW(gw.pgns->setCellText(row, "Tx Period(ms)", "100"), std::invalid_argument);
    gw.pgns->setCellText(row, "Tx Period(ms)", "Non-Periodic");
    EXPECT_EQ(heading.getTxPeriod(), 65535u);
    EXPECT_EQ(heading.tx(), 1);
}

TEST(GridAdaptors, CellsAreColouredByWhoChangedThem)
{
    Gateway gw;
    const std::size_t row = gw.rowOf(127250);
    DBElementN2KPGN& heading = gw.entry(127250);
    heading.setTxPeriod(1000);
    heading.rateDiffers = 1;
    const auto traits = [&](const char* column) {
        GridCellTraits t;
        EXPECT_TRUE(gw.pgns->cellTraits(row, column, t)) << column;
        return t;
    };
    // The colours hold blue, green and red from the high byte down: 0x008CFF is blue 00, green 8C,
    // red FF, which makes orange.
    constexpr std::uint32_t orange = 0x008CFF, blue = 0xCC6600, userBack = 0xDDEEFF, deviceBack = 0xFFEEDD;
    EXPECT_EQ(traits("Tx Period(ms)").textColour, blue);
    EXPECT_EQ(traits("Tx Period(ms)").backColour, deviceBack);
    EXPECT_EQ(traits("Tx Period(ms)").editor, GridCellTraits::EditorDropDown);
    EXPECT_EQ(traits("Name").textColour, blue);
    EXPECT_FALSE(traits("Rx").textColourSet);
    EXPECT_FALSE(traits("Tx").backColourSet);
    EXPECT_EQ(traits("Tx").editor, GridCellTraits::EditorCheckBox);
    EXPECT_EQ(traits("Tx").alignment, GridCellTraits::AlignCentre);
    EXPECT_EQ(traits("PGN").alignment, GridCellTraits::AlignLeft);
    EXPECT_FALSE(traits("PGN").textColourSet);

    // The user's edit takes over from the device difference set above. Tx is coloured as well
    // because a period edit also marks the transmit flag, while Name takes the text colour but no
    // background.
    gw.pgns->setCellText(row, "Tx Period(ms)", "500");
    for (const char* column : { "Tx Period(ms)", "Tx", "Name" })
        EXPECT_EQ(traits(column).textColour, orange) << column;
    EXPECT_EQ(traits("Tx Period(ms)").backColour, userBack);
    EXPECT_EQ(traits("Tx").backColour, userBack);
    EXPECT_FALSE(traits("Name").backColourSet);
    GridCellTraits none;
    EXPECT_FALSE(gw.pgns->cellTraits(row, "Other", none));
}

TEST(GridAdaptors, JsonRowsRoundTripMarkWhatDiffersAndRecomputeTheLoad)
{
    Gateway gw;
    DBElementN2KPGN& heading = gw.entry(127250);
    heading.setRx(1);
    heading.setTx(0);
    heading.setTxPeriod(100);
    ptree row;
    gw.pgns->rowToJson(static_cast<unsigned>(gw.rowOf(127250)), row);
    std::vector<std::pair<std::string, std::string>> members;
    for (const auto& member : row)
        members.emplace_back(member.first, member.second.data());
    // A property tree keeps its members in insertion order, so this comparison fixes their order
    // as well as their text.
    EXPECT_EQ(members,
        (std::vector<std::pair<std::string, std::string>> {
            { "pgn", "127250" }, { "is_rx", "true" }, { "is_tx", "false" }, { "tx_rate", "100" } }));

    // The saved row comes back onto an entry that differs: marked as the user's change, and the
    // load recomputed once for the whole list.
    heading.setRx(0);
    heading.setTxPeriod(500);
    const int refreshes = gw.builder.transmitLoad()->refreshCount();
    ptree rows;
    // Elements with an empty key are how a property tree holds a JSON array.
    rows.push_back({ "", row });
    ptree unknown = row;
    // The row with PGN 1 must be passed over without an exception, and must not add a refresh to
    // the one expected below.
    unknown.put("pgn", 1);
    rows.push_back({ "", unknown });
    gw.pgns->fromJson(rows);
    EXPECT_EQ(heading.rx(), 1);
    EXPECT_EQ(heading.getTxPeriod(), 100u);
    EXPECT_EQ(heading.rxEdited, 1);
    EXPECT_EQ(heading.rateEdited, 1);
    EXPECT_EQ(heading.txEdited, 0) << "the same as before";
    EXPECT_EQ(gw.builder.transmitLoad()->refreshCount(), refreshes + 1);
    // The entry already holds these values, so the same row applied again causes no recomputation.
    gw.pgns->rowFromJson(row);
    EXPECT_EQ(gw.builder.transmitLoad()->refreshCount(), refreshes + 1) << "nothing differed";

    ptree missing;
    missing.put("pgn", 127250);
    EXPECT_THROW(gw.pgns->rowFromJson(missing), boost::property_tree::ptree_error);

    ptree sentence;
    gw.sentences->rowToJson(static_cast<unsigned>(gw.sentenceRow("RMC")), sentence);
    EXPECT_EQ(sentence.front().first, "Formatter");
    EXPECT_EQ(sentence.get<std::string>("Formatter"), "RMC");
}

TEST(GridAdaptors, AFailedLoadTakesAPgnEditBackAsItWasAndPassesASentenceEditsFailureOn)
{
    Gateway gw;
    const std::size_t row = gw.rowOf(127250);
    DBElementN2KPGN& heading = gw.entry(127250);
    heading.setTx(1);
    heading.setTxPeriod(1000);
    gw.breakTheLoadEstimate();
    // The new period is stored, the load fails, and the adaptor puts back period, transmit flag
    // and edited marks without letting the exception out.
    EXPECT_NO_THROW(gw.pgns->setCellText(row, "Tx Period(ms)", "250"));
    EXPECT_EQ(heading.getTxPeriod(), 1000u);
    EXPECT_EQ(heading.tx(), 1) << "the transmit flag as it was, not the opposite of the edit's";
    EXPECT_EQ(heading.txEdited, 0);
    EXPECT_EQ(heading.rateEdited, 0);
    EXPECT_NO_THROW(gw.pgns->setCellText(row, "Rx", "1"));
    EXPECT_EQ(heading.rxEdited, 0);

    const std::size_t rmc = gw.sentenceRow("RMC");
    int before = -1;
    gw.sentences->cellCheck(rmc, "Tx", before);
    // Empty text turns the flag over, so the check below works whichever state it began in. Here
    // the exception reaches the caller and the new state stays.
    EXPECT_THROW(gw.sentences->setCellText(rmc, "Tx", ""), std::invalid_argument);
    int after = -1;
    gw.sentences->cellCheck(rmc, "Tx", after);
    EXPECT_NE(after, before) << "the sentence list keeps its edit";
}

TEST(GridAdaptors, AnAdaptorLeavesTheBuilderWhenItGoesAndEmptiesWhenTheBuilderGoes)
{
    // Held by pointer so that the builder can be destroyed while an adaptor is still alive.
    auto builder = std::make_unique<StandardsLib::DBBuilderTranslate>(StandardsLib::DBTT_KTR_FULL);
    auto kept = std::make_shared<DBElementN2KPGNsGridTableAdaptor>(*builder);
    builder->addGridObserver(kept.get());
    {
        auto gone = std::make_shared<DBN183SentencesGridTableAdaptor>(*builder);
        builder->addGridObserver(gone.get());
        EXPECT_EQ(builder->gridObserverCount(), 2u);
    }
    // Leaving the block released the last reference to the second adaptor, which took itself off
    // the builder's list; the test makes no call to remove it.
    EXPECT_EQ(builder->gridObserverCount(), 1u);
    builder->setSv(StandardsLib::DBTT_KTR_AIS); // reaches only the one left
    EXPECT_GT(kept->rowCount(), 0u);
    // The remaining adaptor is still registered here. Afterwards it must act as an empty grid: no
    // rows, empty cell text, and edits that do nothing instead of reaching for the destroyed
    // builder.
    builder.reset();
    EXPECT_EQ(kept->rowCount(), 0u);
    EXPECT_EQ(kept->cellText(0, "PGN"), "");
    EXPECT_NO_THROW(kept->setCellText(0, "Rx", "1"));
}

} // namespace

} // namespace grid_adaptors_test_cases
