/*
 * Checks a catalogue that joins built-in gauges with custom ones read from a folder, and the
 * device image that a configuration builder writes from it. Custom gauges are saved as files
 * before the catalogue is made, because a later save shows only after reload(). The image tests
 * pick a data type and then a gauge on an input, build the image, cut the input's record out of it
 * and compare that with the block the gauge itself produces. One of them also loads the image into
 * a second builder.
 */
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/selection/GaugeCatalogue.h"
#include "app/gauges/support/GaugeFolder.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBSections.h"

#include <gtest/gtest.h>

namespace gauge_catalogue_test_cases {

namespace {

using namespace QuorKitLib;
using StandardsLib::GaugeChoice;
using Bytes = std::vector<std::uint8_t>;

// Gives the gauge made-up points: three of them are (0.5, 0), (1.5, 250000) and (2.5, 500000). A
// failed save ends only this helper, not the test that called it.
void saveGauge(const std::string& name, std::int32_t type, std::size_t points)
{
    CustomGauge gauge(type);
    gauge.setName(name);
    for (std::size_t i = 0; i < points; ++i)
        gauge.points().addPoint(0.5 + static_cast<double>(i), 250000.0 * static_cast<double>(i));
    ASSERT_EQ(gauge.save(), 0);
}

std::vector<std::string> keysOf(const std::vector<GaugeChoice>& choices)
{
    std::vector<std::string> keys;
    for (const GaugeChoice& choice : choices)
        keys.push_back(choice.key);
    return keys;
}

class GaugeCatalogueTest : public ::testing::Test {
protected:
    GaugeFolder folder;
};

TEST_F(GaugeCatalogueTest, ListsTheCatalogueGaugesOfATypeThenTheCustomOnes)
{
    saveGauge("Oil 0-100 PSI", 31, 2);
    saveGauge("Another oil", 31, 3);
    saveGauge("Tank", 45, 2);
    GaugeCatalogue catalogue;

    const std::vector<GaugeChoice> oil = catalogue.gaugesOf(31);
    // Stops on a wrong size because the indexes 21 and 22 below rely on it. The built-in gauges
    // take 0 to 20, then come the custom ones by key, not in the order they were saved.
    ASSERT_EQ(oil.size(), 21u + 2);
    EXPECT_EQ(oil.front().key, "EQ12_P_B_T_3_OP");
    EXPECT_EQ(oil.front().displayName, "VDO, 12V, EU, 0 to 5 Bar");
    EXPECT_FALSE(oil.front().custom);
    EXPECT_EQ(oil[21].key, "Another oil");
    EXPECT_EQ(oil[22].key, "Oil 0-100 PSI");
    EXPECT_EQ(oil[22].displayName, "Oil 0-100 PSI");
    EXPECT_TRUE(oil[22].custom);
    EXPECT_EQ(keysOf(catalogue.gaugesOf(0)), std::vector<std::string>());
    EXPECT_EQ(catalogue.gaugesOf(45).size(), 11u + 1);
    EXPECT_EQ(catalogue.longestNameLength(), 45u);

    // Found by key whatever they measure, the catalogue first.
    const auto boost = catalogue.findGauge("EQ12_P_B_T_1_BP");
    ASSERT_NE(boost, nullptr);
    EXPECT_FALSE(boost->isUserDefined());
    EXPECT_EQ(boost->dataType(), 25);
    EXPECT_EQ(boost->displayName(), "VDO, 12V, EU, 0 to 2 Bar");
    const auto tank = catalogue.findGauge("Tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_TRUE(tank->isUserDefined());
    EXPECT_EQ(tank->dataType(), 45);
    // This is the display name of the boost gauge found above: it does not serve as a key.
    EXPECT_EQ(catalogue.findGauge("VDO, 12V, EU, 0 to 2 Bar"), nullptr);
    EXPECT_EQ(catalogue.findGauge(""), nullptr);
}

TEST_F(GaugeCatalogueTest, AReloadFindsChangedCustomGaugesAndHeldGaugesStayValid)
{
    saveGauge("Tank", 45, 2);
    GaugeCatalogue catalogue;
    const auto held = catalogue.findGauge("Tank");
    const std::string longName(60, 'L');
    saveGauge(longName, 45, 2);
    std::filesystem::remove(folder.file("Tank.quoj"));
    // The folder has changed, but the catalogue still answers from its earlier reading until
    // reload().
    EXPECT_EQ(catalogue.findGauge(longName), nullptr);
    catalogue.reload();
    EXPECT_NE(catalogue.findGauge(longName), nullptr);
    EXPECT_EQ(catalogue.findGauge("Tank"), nullptr);
    EXPECT_EQ(catalogue.longestNameLength(), 60u);
    ASSERT_NE(held, nullptr);
    // The file is gone and the catalogue no longer lists the gauge, yet the held one still gives
    // its block. The last term is the length of the name Tank, as 9 is for OilSender further down.
    EXPECT_EQ(held->deviceBlock("Tank").size(), 24u + 32 + 4);
}

// What an engine monitor's configuration writes for its sender inputs, read back the way a
// device's image is.
class EngineMonitorImage : public GaugeCatalogueTest {
protected:
    static StandardsLib::DBEl_AnlgIns& inputsOf(StandardsLib::IDBBuilder& builder)
    {
        auto* anlg = dynamic_cast<StandardsLib::DBBuilder&>(builder).root().getAnlgIns("AnlgIns");
        EXPECT_NE(anlg, nullptr);
        return *anlg;
    }
    static Bytes imageOf(StandardsLib::IDBBuilder& builder)
    {
        // One build time for every image, so that two builds of one configuration compare.
        dynamic_cast<StandardsLib::DBBuilder&>(builder).setClock([] { return 0x01DB123456789ABCull; });
        // The fixed clock must be set before this. Each call builds the image anew from the
        // present selections, so one builder can be asked again after a change.
        builder.buildImage();
        Bytes image;
        EXPECT_EQ(builder.serialiseImage(0, image), 0);
        return image;
    }
    // The bytes that follow the 8-byte head of the configuration record of a channel.
    static Bytes recordTail(const Bytes& image, int channel, std::size_t length)
    {
        DBAnlg view;
        EXPECT_EQ(view.load(image.data(), static_cast<std::uint32_t>(image.size())), 0);
        for (std::uint32_t i = 0; i < view.inputCount(); ++i) {
            const std::uint8_t* input = view.inputEntry(i);
            if (input == nullptr || input[0] != channel)
                continue;
            // Two steps lead to a record: byte 0 of an input entry is the channel to match, byte 7
            // selects its configuration record.
            const std::uint8_t* config = view.configEntry(input[7]);
            // Room for head and tail is checked before copying: a length of 119 needs 127 bytes.
            // Too little room gives an empty result, as does a channel that is not there.
            if (config == nullptr || view.configRoom(config) < 8 + length)
                return {};
            return Bytes(config + 8, config + 8 + length);
        }
        return {};
    }
};

TEST_F(EngineMonitorImage, CatalogueAndCustomGaugesReachTheImageAndAreFoundAgain)
{
    saveGauge("OilSender", 31, 2);
    const auto catalogue = std::make_shared<GaugeCatalogue>();
    const auto builder = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV, catalogue);
    StandardsLib::DBEl_AnlgIns& inputs = inputsOf(*builder);
    inputs.input(14)->parameter()->selectCode(25); // G1: boost pressure
    inputs.input(14)->gauge()->select("EQ12_P_B_T_1_BP");
    inputs.input(15)->parameter()->selectCode(31); // G2: oil pressure
    inputs.input(15)->gauge()->select("OilSender");
    EXPECT_TRUE(builder->usesCustomGauge());
    const Bytes image = imageOf(*builder);

    // The expected bytes come from a Gauges object of the test's own, so the builder's output is
    // not compared with itself.
    Gauges gauges;
    gauges.select(25);
    const Bytes boost = gauges.findByKey("EQ12_P_B_T_1_BP")->deviceBlock("EQ12_P_B_T_1_BP");
    ASSERT_EQ(boost.size(), 119u);
    EXPECT_EQ(recordTail(image, 14, 119), boost);
    const Bytes oil = catalogue->findGauge("OilSender")->deviceBlock("OilSender");
    ASSERT_EQ(oil.size(), 24u + 32 + 9);
    EXPECT_EQ(recordTail(image, 15, oil.size()), oil);
    EXPECT_EQ(oil[16], 0); // the custom marker
    EXPECT_EQ(oil[18], 9);

    // Read back into another configuration: the selectors find both gauges by their keys.
    const auto again = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV, catalogue);
    ASSERT_EQ(again->loadFromBytes(image), 0);
    StandardsLib::DBEl_AnlgIns& loaded = inputsOf(*again);
    EXPECT_EQ(loaded.input(14)->gauge()->text(), "EQ12_P_B_T_1_BP");
    EXPECT_EQ(loaded.input(14)->gauge()->selectedGauge(), catalogue->findGauge("EQ12_P_B_T_1_BP"));
    ASSERT_NE(loaded.input(15)->gauge()->selectedGauge(), nullptr);
    EXPECT_TRUE(loaded.input(15)->gauge()->selectedGauge()->isUserDefined());
    EXPECT_TRUE(again->usesCustomGauge());
    EXPECT_EQ(imageOf(*again), image);
}

// A gauge the block cannot describe leaves the record as one without a gauge.
TEST_F(EngineMonitorImage, AGaugeWithoutABlockWritesTheRecordOfNoGauge)
{
    // 256 points are one more than a byte can count. The gauge still saves and can be selected.
    saveGauge("Huge", 31, 256);
    const auto catalogue = std::make_shared<GaugeCatalogue>();
    const auto builder = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV, catalogue);
    StandardsLib::DBEl_AnlgIns& inputs = inputsOf(*builder);
    inputs.input(15)->parameter()->selectCode(31);
    const Bytes none = recordTail(imageOf(*builder), 15, 16);
    ASSERT_EQ(none.size(), 16u);
    EXPECT_EQ(none, (Bytes { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF }));
    inputs.input(15)->gauge()->select("Huge");
    // Without this check a gauge that was never found would pass too, since an input with no gauge
    // writes the same bytes.
    ASSERT_NE(inputs.input(15)->gauge()->selectedGauge(), nullptr);
    EXPECT_EQ(recordTail(imageOf(*builder), 15, 16), none);
}

} // namespace

} // namespace gauge_catalogue_test_cases
