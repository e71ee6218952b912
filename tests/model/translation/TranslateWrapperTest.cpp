// The translation wrapper on a gateway database made by the builder with its product defaults:
// values that sentence input stores in "n183" come out as PGNs that our own message model
// decodes back to the same values within the fields' resolution.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/messages/N183Msg.h"
#include "model/messages/N2KFieldInfo.h"
#include "model/messages/N2KMsg.h"
#include "model/translation/TranslateN183N2K_Using_KTR_c.h"
#include "standards/translation/GatewayDatabase.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/access/DBAccess.h"
#include "standards/translation/engine/TranslationEngine.h"
#include "../messages/N2KTestMessages.h"

namespace translate_wrapper_test_cases {

using QuorKitLib::TranslateN183N2K_Using_KTR_c;

namespace {

// Keeps a shared pointer to each message the wrapper hands out, in the order of the calls, so a
// test can look at them after the pass has ended.
class Collector : public StandardsLib::IMessageObserver {
public:
    void onN183Message(const std::shared_ptr<N183Msg>& message) override { sentences.push_back(message); }
    void onN2KMessage(const std::shared_ptr<N2KMsg>& message) override { pgns.push_back(message); }

    std::vector<std::shared_ptr<N183Msg>> sentences;
    std::vector<std::shared_ptr<N2KMsg>> pgns;
};

class TranslateWrapper : public ::testing::Test {
protected:
    // The translation uses the database that the image builder makes with no arguments. Each
    // member is built from the one before it, so this works only in the order in which they are
    // declared below.
    TranslateWrapper()
        : image(gatewaydb::image())
        , access(image.data(), image.size())
        , wrapper(access.access())
    {
        // Takes observer index 0 in each test, which the observer test counts on when it expects 1
        // to 9 for the next ones.
        wrapper.addObserver(&collector);
    }

    // As sentence input stores a value: in the type's own unit, group 0.
    void store(std::int32_t type, std::uint8_t reference, double number)
    {
        // The scaling step turns the plain number into the repository's value form for this type;
        // the reference then tells apart values of one type, such as the wind stored under 2.
        FieldValue v {};
        repositoryScaleValue(&v, type, number);
        Repos_store(&wrapper.engine().n183, static_cast<std::uint32_t>(type), reference, 0, &v, 0);
    }

    void runPgnPass()
    {
        // Setting force asks for a whole pass, and stepping goes on until the scheduler reports
        // its end. After 10000 steps the loop gives up without an error, so a pass that hangs
        // shows up only as PGNs that the test then misses.
        N2KScheduler* scheduler = &wrapper.engine().n2kScheduler;
        scheduler->force = 1;
        for (int guard = 0; guard < 10000 && !N2KScheduler_step(scheduler); ++guard) { }
    }

    // The access object gets a pointer into these bytes, so the vector must be declared before it
    // and keep its contents unchanged while the wrapper is in use.
    std::vector<std::uint8_t> image;
    StandardsLib::DBAccessBuilder access;
    TranslateN183N2K_Using_KTR_c wrapper;
    Collector collector;
};

// The field's value as the message model shows it, and one unit of its resolution.
struct ModelValue {
    // NaN when the field is absent or its text holds no number; EXPECT_NEAR then fails, because no
    // comparison with NaN holds.
    double value;
    double resolution;
};

ModelValue modelValue(N2KMsg& message, unsigned field)
{
    N2KFieldInfo* info = message.fieldAt(field);
    if (info == nullptr || info->dd() == nullptr)
        return { NAN, 0 };
    const LibN2KDD_s* dd = info->dd();
    // One step is a power of ten adjusted by a signed multiplier: above 1 it multiplies, below -1
    // it divides, and -1, 0 and 1 change nothing. With exponent -2, a multiplier of 5 gives 0.05
    // and -2 gives 0.005.
    double resolution = std::pow(10.0, dd->decimalExponent);
    const auto multiplier = static_cast<std::int8_t>(dd->multiplier);
    if (multiplier < -1)
        resolution /= -multiplier;
    else if (multiplier > 1)
        resolution *= multiplier;
    const std::string text = info->valueText(false);
    try {
        // Positions read "D° M.MMMMMM' H", other numbers plainly.
        const std::size_t space = text.find(' ');
        // The last letter tells a position from other texts with a space: "Data not available"
        // ends in a small letter and goes on to the plain conversion. "12° 30.000000' S" gives 12
        // + 30 / 60 = 12.5, returned as -12.5.
        if (space != std::string::npos && text.back() >= 'E' && text.back() <= 'W') {
            const double degrees = std::stod(text) + std::stod(text.substr(space + 1)) / 60.0;
            return { text.back() == 'S' || text.back() == 'W' ? -degrees : degrees, resolution };
        }
        return { std::stod(text), resolution };
    } catch (...) {
        // std::stod throws when a text does not begin with a number.
        return { NAN, resolution };
    }
}

TEST_F(TranslateWrapper, StoredValuesComeBackFromTheMessageModelWithinResolution)
{
    ASSERT_EQ(wrapper.initResult(), 0);
    store(RD_LatitudeWGS84, 0, -33.8567844);
    store(RD_LongitudeWGS84, 0, 151.2152967);
    store(RD_COG, 0, 3.0123);
    store(RD_SOG, 0, 5.14);
    store(RD_HeadingSensor, 1, 0.5236);
    store(RD_WaterDepth, 0, 23.45);
    store(RD_SpeedWaterReferenced, 0, 4.11);
    store(RD_WindSpeed, 2, 9.3);
    store(RD_WindDirection, 2, 5.9);
    store(RD_Date, 0, 20000); // days since 1970-01-01: 2024-10-04
    store(RD_UTC, 0, 45296.25); // 12:34:56.25
    runPgnPass();

    struct Case {
        std::uint32_t pgn;
        unsigned field;
        double expected;
    };
    const Case cases[] = {
        { 129025, 0, -33.8567844 },
        { 129025, 1, 151.2152967 },
        { 129026, 3, 3.0123 },
        { 129026, 4, 5.14 },
        { 127250, 1, 0.5236 },
        { 128267, 1, 23.45 },
        { 128259, 1, 4.11 },
        { 130306, 1, 9.3 },
        { 130306, 2, 5.9 },
    };
    // A PGN sent more than once leaves its last message here.
    std::map<std::uint32_t, std::shared_ptr<N2KMsg>> byPgn;
    for (const auto& m : collector.pgns) {
        EXPECT_EQ(m->source, 0);
        EXPECT_EQ(m->destination, 255);
        byPgn[m->pgn()] = m;
    }
    for (const Case& c : cases) {
        // Must stop the test, because the map's index operator would add a null pointer for a PGN
        // that was not sent, and the next line would follow it.
        ASSERT_TRUE(byPgn.count(c.pgn)) << "PGN " << c.pgn << " not sent";
        const ModelValue v = modelValue(*byPgn[c.pgn], c.field);
        EXPECT_NEAR(v.value, c.expected, v.resolution) << "PGN " << c.pgn << " field " << c.field << " ["
                                                       << byPgn[c.pgn]->fieldAt(c.field)->valueText(false) << "]";
    }
    // Date and time are compared as text, since modelValue would read only their leading number, 4
    // and 12 here.
    ASSERT_TRUE(byPgn.count(126992));
    EXPECT_EQ(byPgn[126992]->fieldAt(3)->valueText(false), "04/10/2024");
    EXPECT_EQ(byPgn[126992]->fieldAt(4)->valueText(false), "12:34:56.250");
}

TEST_F(TranslateWrapper, Nmea2000InputReachesTheN2kRepository)
{
    // Position 10.0, -20.0 degrees.
    wrapper.inputN2K(n2ktest::message(129025, { 0x00, 0xE1, 0xF5, 0x05, 0x00, 0x3E, 0x14, 0xF4 }, 0x10));
    // The eight data bytes are two little-endian numbers in units of 1e-7 degrees. The first is
    // 0x05F5E100, or 100000000, which is 10.0 degrees; rescaling to exponent -7 makes the stored
    // value comparable as that same integer.
    FieldValue latitude {};
    Repos_fetch(&wrapper.engine().n2k, RD_LatitudeWGS84, 0, 0, false, &latitude);
    ASSERT_TRUE(FieldValue_isUsable(&latitude));
    FieldValue_rescale(&latitude, -7);
    EXPECT_EQ(latitude.value, 100000000);
}

TEST_F(TranslateWrapper, ObserversAreKeptOnceAndAtMostTen)
{
    // With the fixture's collector in place, nine of these fill the list up to index 9 and the
    // tenth gets -1. The vector keeps its size, so the registered addresses stay valid.
    std::vector<Collector> more(11);
    EXPECT_EQ(wrapper.addObserver(&collector), 0); // already there
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(wrapper.addObserver(&more[static_cast<std::size_t>(i)]), i + 1);
    EXPECT_EQ(wrapper.addObserver(&more[9]), -1);
    EXPECT_EQ(wrapper.observerCount(), 10);
    store(RD_WaterDepth, 0, 3.0);
    runPgnPass();
    EXPECT_FALSE(more[8].pgns.empty());
    EXPECT_TRUE(more[9].pgns.empty()); // the eleventh is not called
    // The observer in the last place gets as many PGNs as the one in the first.
    EXPECT_EQ(more[8].pgns.size(), collector.pgns.size());
}

} // namespace

} // namespace translate_wrapper_test_cases
