/*
 * Tests the estimate of how much of a serial line a gateway configuration fills, from the
 * simulated input up to the text shown to the user. RepositorySimulator supplies a value for each
 * of its entries, drawn from a seed. NMEASimulator runs a configuration's database for a number of
 * ticks and counts the characters of the sentences sent, and loadPercent turns that count and a
 * baud rate into a percentage. The last tests build real configurations and compare the builder's
 * TransmitLoad text with a simulation run by the test. Equal seeds and equal runs must give equal
 * counts, or those comparisons would not hold.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "GatewayDatabase.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/TransmitLoad.h"
#include "common/ticks/TickCounter.h"
#include "standards/repository/Repository.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"
#include "standards/translation/harness/NMEASimulator.h"
#include "standards/translation/harness/RepositorySimulator.h"
#include "standards/translation/access/DBAccess.h"

#include <cstdio>

namespace transmit_load_test_cases {

using StandardsLib::NMEASimulator;
using StandardsLib::RepositorySimulator;

namespace {

TEST(RepositorySimulator, EveryKeyOnceAndEveryStartButTheArrivedDistanceInsideItsRange)
{
    // The entries can be read without a repository; one is needed only where the test stores
    // values.
    RepositorySimulator simulator(nullptr);
    std::set<std::tuple<std::uint32_t, std::uint8_t, std::uint8_t>> keys;
    double toDestination = 0;
    for (const RepositorySimulator::Entry& e : simulator.entries()) {
        // A set refuses a key it already has, so second is false for a repeated type, reference
        // and instance.
        EXPECT_TRUE(keys.insert({ e.type, e.reference, e.instance }).second)
            << "type " << e.type << " ref " << int(e.reference) << " instance " << int(e.instance);
        if (e.type == RD_DistanceToDestWpt) {
            // Kept for the check after the loop and left out of the range checks. The 0 it starts
            // from makes that check fail if the entry is missing.
            toDestination = e.value;
            continue;
        }
        EXPECT_GE(e.value, e.minimum) << "type " << e.type;
        EXPECT_LE(e.value, e.maximum) << "type " << e.type;
    }
    EXPECT_EQ(keys.count({ RD_WaterDepthRange, 0, 0 }), 1u);
    // Pins the size of the table, so adding or removing an entry means changing this number.
    EXPECT_EQ(simulator.entries().size(), 153u);
    // The one start below its range: the destination inside the arrival circle (8 m) entered.
    EXPECT_EQ(toDestination, 5);
}

TEST(RepositorySimulator, DrawsAreIndependentAndReproducibleFromTheSeed)
{
    // Two simulators share seed 7 and must match value for value in both rounds; the one with seed
    // 8 must differ in at least one entry each round.
    RepositorySimulator first(nullptr, 7);
    RepositorySimulator again(nullptr, 7);
    RepositorySimulator other(nullptr, 8);
    std::vector<double> fractions;
    for (int round = 0; round < 2; ++round) {
        first.draw();
        again.draw();
        other.draw();
        std::size_t differentSeedDiffers = 0;
        for (std::size_t i = 0; i < first.entries().size(); ++i) {
            const RepositorySimulator::Entry& e = first.entries()[i];
            EXPECT_EQ(e.value, again.entries()[i].value);
            // After a draw every entry has to be inside its range, the distance to the destination
            // included, unlike at the start.
            EXPECT_GE(e.value, e.minimum);
            EXPECT_LE(e.value, e.maximum);
            differentSeedDiffers += e.value != other.entries()[i].value ? 1 : 0;
            // An entry whose range is a single value has no fraction, and would divide by zero.
            if (e.maximum > e.minimum)
                fractions.push_back((e.value - e.minimum) / (e.maximum - e.minimum));
        }
        EXPECT_GT(differentSeedDiffers, 0u);
    }
    // Entries and rounds do not all share one fraction of their range.
    std::set<double> distinct(fractions.begin(), fractions.end());
    // With 153 entries and two rounds there are at most 306 fractions. One fraction shared by all
    // entries of a round would leave about two distinct ones, far below half.
    EXPECT_GT(distinct.size(), fractions.size() / 2);
}

TEST(RepositorySimulator, StoresItsValuesAtTheTypesResolution)
{
    RepositoryContext repos {};
    Repos_init(&repos);
    // The order matters: the slots are planned on an initialised context, then allocated, and only
    // then can the simulator store into them.
    Repos_planSlotsDefault(&repos);
    ASSERT_EQ(Repos_allocate(&repos, 0), 0);
    RepositorySimulator simulator(&repos);
    simulator.store();
    FieldValue v {};
    ASSERT_EQ(Repos_fetch(&repos, RD_LatitudeWGS84, 0, 0, false, &v), 0);
    EXPECT_TRUE(FieldValue_isUsable(&v));
    ASSERT_EQ(Repos_fetch(&repos, RD_WaterDepth, 0, 0, false, &v), 0);
    EXPECT_TRUE(FieldValue_isUsable(&v));
    Repos_free(&repos);
}

TEST(NMEASimulator, EstimatesTheSentencesOfAConfigurationWithoutMovingTheTick)
{
    const auto db = gatewaydb::access({}, StandardsLib::DBTT_KTR_STANDARD);
    const std::uint32_t before = tickCount();
    NMEASimulator simulator(*db);
    ASSERT_EQ(simulator.run(0), 0);
    const std::uint32_t firstPass = simulator.n183Characters();
    EXPECT_GT(firstPass, 0u);
    // The run of 0 ticks already sends a first pass of sentences; running on for 3000 ticks must
    // give a higher count.
    ASSERT_EQ(simulator.run(3000), 0);
    EXPECT_GT(simulator.n183Characters(), firstPass);
    EXPECT_EQ(tickCount(), before);
    // The same configuration and seed give the same estimate.
    NMEASimulator again(*db);
    // Repeats the same two runs in the same order, so both counts are compared after the same
    // history.
    again.run(0);
    again.run(3000);
    EXPECT_EQ(again.n183Characters(), simulator.n183Characters());
    EXPECT_DOUBLE_EQ(NMEASimulator::loadPercent(4800, 4800), 100.0);
    EXPECT_DOUBLE_EQ(NMEASimulator::loadPercent(0, 38400), 0.0);
}

TEST(NMEASimulator, TheEstimateDoesNotDependOnHowLongBeforeTheRunTheSimulatorWasMade)
{
    // A busy machine can put seconds between making the simulator and running it.
    const auto db = gatewaydb::access({}, StandardsLib::DBTT_KTR_STANDARD);
    const TickSimulation clock; // the whole process: the test sets the time
    tickSet(1000);
    NMEASimulator prompt(*db);
    ASSERT_EQ(prompt.run(3000), 0);
    // Made at tick 1000 like the first one, but run at 4000. If the 3000 ticks of waiting counted
    // as simulated time, its characters and sentences would differ from those of the prompt run.
    NMEASimulator late(*db);
    tickSet(4000);
    ASSERT_EQ(late.run(3000), 0);
    EXPECT_EQ(late.n183Characters(), prompt.n183Characters());
    EXPECT_EQ(late.sentences(), prompt.sentences());
}

TEST(NMEASimulator, ADatabaseWithoutSectionsTransmitsNothing)
{
    // Bytes that hold no database sections: the run must still return 0, with no characters
    // counted.
    const std::vector<std::uint8_t> junk(64, 0x5A);
    StandardsLib::DBAccess db;
    db.load(junk.data(), junk.size());
    NMEASimulator simulator(db);
    EXPECT_EQ(simulator.run(100), 0);
    EXPECT_EQ(simulator.n183Characters(), 0u);
}

} // namespace

namespace {

TEST(TransmitLoadEstimate, IsTheCharactersTimes100OverTheBaudRateWithSixDecimals)
{
    struct Case {
        std::uint32_t characters;
        double baud;
        const char* shown;
    };
    // The first row works out as 48000 * 100 / 4800 = 1000, so a load above 100 percent is shown
    // as it is and not capped. The row 1 at 3 checks the rounding to six decimals.
    const Case cases[] = {
        { 48000, 4800, "1000.000000" },
        { 48000, 38400, "125.000000" },
        { 4800, 4800, "100.000000" },
        { 1, 3, "33.333333" },
        { 0, 4800, "0.000000" },
    };
    char text[64];
    for (const Case& c : cases) {
        std::snprintf(text, sizeof text, "%f", NMEASimulator::loadPercent(c.characters, c.baud));
        EXPECT_STREQ(text, c.shown) << c.characters << " at " << c.baud;
    }

    // The estimate shown is that figure for the characters the built configuration transmits in
    // 10000 ticks, at each rate chosen.
    StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
    // Fetched once and read again after each change of rate, so its text has to follow the
    // builder's current configuration.
    QuorKitLib::TransmitLoad* load = builder.transmitLoad();
    ASSERT_NE(load, nullptr);
    for (const std::uint32_t baud : { 4800u, 38400u, 115200u }) {
        builder.baudRateSelector().setValue(static_cast<int>(baud), true);
        builder.buildImage();
        std::vector<std::uint8_t> image;
        ASSERT_EQ(builder.serialiseImage(0, image), 0);
        // The test goes the long way round, through the serialised image, and makes a new
        // simulator for each rate so that no count carries over.
        StandardsLib::DBAccessBuilder access(image.data(), image.size());
        NMEASimulator simulator(access.access());
        ASSERT_EQ(simulator.run(QuorKitLib::TransmitLoad::kSimulatedTicks), 0);
        // Without characters both texts would be 0.000000 and the comparison would prove nothing.
        ASSERT_GT(simulator.n183Characters(), 0u);
        // The formula is written out here instead of calling loadPercent, so the text is checked
        // against independent arithmetic.
        std::snprintf(text, sizeof text, "%f", simulator.n183Characters() * 100.0 / baud);
        EXPECT_EQ(load->getText(), text) << baud;
    }
}

TEST(TransmitLoadEstimate, TheBuiltConfigurationsShareOfTheLine)
{
    StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
    QuorKitLib::TransmitLoad* load = builder.transmitLoad();
    ASSERT_NE(load, nullptr);
    builder.baudRateSelector().setValue(4800, true);
    const double slow = std::stod(load->getText());
    EXPECT_GT(slow, 0);
    builder.baudRateSelector().setValue(38400, true);
    // 38400 is 8 times 4800, so the same characters fill an eighth of the line. Both figures are
    // read back from text with six decimals, hence the tolerance instead of equality.
    EXPECT_NEAR(std::stod(load->getText()), slow / 8, 1e-5);
    EXPECT_NE(load->getText().find('.'), std::string::npos) << load->getText();
}

} // namespace

} // namespace transmit_load_test_cases
