#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/selection/GaugeCatalogueSource.h"
#include "app/gauges/support/GaugeFolder.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBSections.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/selectors/SelectParameter.h"

#include <gtest/gtest.h>

namespace gauge_catalogue_source_test_cases {

namespace {

using namespace QuorKitLib;
using Bytes = std::vector<std::uint8_t>;

constexpr int kBoostPressure = 25;
constexpr int kOilPressure = 31;
constexpr int kFluidLevel = 45;

void saveGauge(const std::string& name, std::int32_t type, std::size_t points)
{
    CustomGauge gauge(type);
    gauge.setName(name);
    for (std::size_t i = 0; i < points; ++i)
        gauge.points().addPoint(0.5 + static_cast<double>(i), 250000.0 * static_cast<double>(i));
    ASSERT_EQ(gauge.save(), 0);
}

std::vector<std::string> namesOf(const StandardsLib::IGaugeCatalogue& collection)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < collection.count(); ++i)
        names.push_back(collection.nameAt(i));
    return names;
}

class GaugeCatalogueSourceTest : public ::testing::Test {
protected:
    GaugeFolder folder;
};

TEST_F(GaugeCatalogueSourceTest, TheCatalogueSelectsTheGaugesOfOneTypeInCatalogueOrder)
{
    const GaugeCatalogueSource source;
    const auto catalogue = source.makeBuiltIn();
    EXPECT_EQ(catalogue->loadedCount(), 187u);
    EXPECT_EQ(catalogue->count(), 0u) << "nothing selected before select";
    catalogue->select(kOilPressure);
    ASSERT_EQ(catalogue->count(), 21u);
    EXPECT_EQ(catalogue->nameAt(0), "VDO, 12V, EU, 0 to 5 Bar");
    EXPECT_EQ(catalogue->nameAt(21), StandardsLib::IGaugeCatalogue::kNoGauge);
    EXPECT_EQ(catalogue->keyAt(0), "EQ12_P_B_T_3_OP");
    EXPECT_EQ(catalogue->keyAt(21), "");
    EXPECT_EQ(catalogue->longestNameLength(), 45u);
    // Look-ups search the selection only: a boost gauge is not among the oil gauges.
    EXPECT_EQ(catalogue->findByKey("EQ12_P_B_T_1_BP"), nullptr);
    catalogue->select(kBoostPressure);
    const auto boost = catalogue->findByKey("EQ12_P_B_T_1_BP");
    ASSERT_NE(boost, nullptr);
    EXPECT_FALSE(boost->isUserDefined());
    EXPECT_EQ(boost->displayName(), "VDO, 12V, EU, 0 to 2 Bar");
    EXPECT_EQ(boost->deviceBlock("EQ12_P_B_T_1_BP").size(), 119u);
    catalogue->select(kFluidLevel);
    EXPECT_EQ(catalogue->count(), 11u);
    EXPECT_EQ(catalogue->keyAt(0), "EQ21_L_T_2");
}

TEST_F(GaugeCatalogueSourceTest, CustomGaugesAreReadFromTheFolderAndAgainAfterAChange)
{
    saveGauge("Oil 0-100 PSI", kOilPressure, 2);
    saveGauge("Another oil", kOilPressure, 3);
    saveGauge("Tank", kFluidLevel, 2);
    folder.write("notes.txt", "no gauge");
    const GaugeCatalogueSource source;
    const auto custom = source.makeCustom();
    custom->loadFolder();
    EXPECT_EQ(custom->loadedCount(), 3u);
    custom->select(kOilPressure);
    EXPECT_EQ(namesOf(*custom), (std::vector<std::string> { "Another oil", "Oil 0-100 PSI" }));
    const auto held = custom->findByKey("Oil 0-100 PSI");
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->isUserDefined());
    EXPECT_EQ(custom->keyAt(1), "Oil 0-100 PSI");

    // The user renamed one gauge and added a long one: a reload lists what the folder holds,
    // and a gauge held from before still describes itself.
    const std::string longName(60, 'L');
    saveGauge(longName, kOilPressure, 2);
    std::filesystem::remove(folder.file("Oil 0-100 PSI.quoj"));
    custom->clear();
    custom->loadFolder();
    custom->select(kOilPressure);
    EXPECT_EQ(namesOf(*custom), (std::vector<std::string> { "Another oil", longName }));
    EXPECT_EQ(custom->findByKey("Oil 0-100 PSI"), nullptr);
    EXPECT_EQ(custom->longestNameLength(), 60u);
    EXPECT_EQ(held->deviceBlock("Oil 0-100 PSI").size(), 24u + 32 + 13);
}

// The configuration's gauge selector over the installed source: the catalogue's gauges of the
// channel's type, then the custom ones, anew once the custom gauges changed.
TEST_F(GaugeCatalogueSourceTest, TheGaugeSelectorListsCatalogueThenCustomGauges)
{
    saveGauge("My oil sender", kOilPressure, 2);
    const GaugeCatalogueSource source;
    SelectParameter parameter("Parameter", 14, nullptr);
    SelectGauge gauge("Gauge", 14, &parameter, source);
    parameter.selectCode(kOilPressure);
    ASSERT_EQ(gauge.itemCount(), 21u + 1);
    EXPECT_EQ(gauge.getText(), "VDO, 12V, EU, 0 to 5 Bar");
    EXPECT_EQ(gauge.itemText(21), "My oil sender");
    EXPECT_EQ(gauge.maxTextLength(), 45u);

    saveGauge("Second oil sender", kOilPressure, 2);
    gauge.reloadCustomGauges();
    ASSERT_EQ(gauge.itemCount(), 21u + 2);
    gauge.select("Second oil sender");
    EXPECT_EQ(gauge.getText(), "Second oil sender");
    EXPECT_EQ(gauge.selectedKey(), "Second oil sender");
    ASSERT_NE(gauge.selectedGauge(), nullptr);
    EXPECT_TRUE(gauge.selectedGauge()->isUserDefined());
}

// With no custom gauge, a configuration finds every catalogue gauge alone by its name and by its
// key: no two gauges of a type share either.
TEST_F(GaugeCatalogueSourceTest, EveryCatalogueGaugeIsFoundByItsNameAndItsKey)
{
    const GaugeCatalogueSource source;
    const Gauges catalogue;
    SelectParameter parameter("Parameter", 14, nullptr);
    SelectGauge gauge("Gauge", 14, &parameter, source);
    for (const Gauges::Entry& entry : catalogue.entries()) {
        SCOPED_TRACE(entry.first);
        parameter.selectCode(entry.second->dataType());
        gauge.setText(entry.second->displayName(), true);
        EXPECT_EQ(gauge.selectedKey(), entry.first);
        gauge.setText(StandardsLib::IGaugeCatalogue::kNoGauge, true);
        gauge.select(entry.first);
        EXPECT_EQ(gauge.getText(), entry.second->displayName());
    }
}

// What an engine monitor's configuration writes for its sender inputs with the installed
// source, read back the way a device's image is.
class EngineMonitorImage : public GaugeCatalogueSourceTest {
protected:
    void SetUp() override { StandardsLib::installGaugeCatalogueSource(std::make_shared<GaugeCatalogueSource>()); }
    void TearDown() override { StandardsLib::installGaugeCatalogueSource(nullptr); }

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
            const std::uint8_t* config = view.configEntry(input[7]);
            if (config == nullptr || view.configRoom(config) < 8 + length)
                return {};
            return Bytes(config + 8, config + 8 + length);
        }
        return {};
    }
};

TEST_F(EngineMonitorImage, CatalogueAndCustomGaugesReachTheImageAndAreFoundAgain)
{
    saveGauge("OilSender", kOilPressure, 2);
    const auto builder = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    StandardsLib::DBEl_AnlgIns& inputs = inputsOf(*builder);
    inputs.input(14)->parameter()->selectCode(kBoostPressure); // G1
    inputs.input(14)->gauge()->select("EQ12_P_B_T_1_BP");
    inputs.input(15)->parameter()->selectCode(kOilPressure); // G2
    inputs.input(15)->gauge()->select("OilSender");
    EXPECT_TRUE(builder->usesCustomGauge());
    const Bytes image = imageOf(*builder);

    Gauges gauges;
    gauges.select(kBoostPressure);
    const Bytes boost = gauges.findByKey("EQ12_P_B_T_1_BP")->deviceBlock("EQ12_P_B_T_1_BP");
    ASSERT_EQ(boost.size(), 119u);
    EXPECT_EQ(recordTail(image, 14, 119), boost);
    const Bytes oil = inputs.input(15)->gauge()->selectedGauge()->deviceBlock("OilSender");
    ASSERT_EQ(oil.size(), 65u);
    EXPECT_EQ(recordTail(image, 15, oil.size()), oil);
    EXPECT_EQ(oil[16], 0); // the custom marker
    EXPECT_EQ(oil[18], 9);

    // Read back into another configuration: the selectors find both gauges by their keys.
    const auto again = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    ASSERT_EQ(again->loadFromBytes(image), 0);
    StandardsLib::DBEl_AnlgIns& loaded = inputsOf(*again);
    EXPECT_EQ(loaded.input(14)->gauge()->getText(), "VDO, 12V, EU, 0 to 2 Bar");
    EXPECT_EQ(loaded.input(14)->gauge()->selectedKey(), "EQ12_P_B_T_1_BP");
    EXPECT_EQ(loaded.input(15)->gauge()->getText(), "OilSender");
    ASSERT_NE(loaded.input(15)->gauge()->selectedGauge(), nullptr);
    EXPECT_TRUE(loaded.input(15)->gauge()->selectedGauge()->isUserDefined());
    EXPECT_TRUE(again->usesCustomGauge());
    EXPECT_EQ(imageOf(*again), image);
}

// A gauge the block cannot describe (an output beyond the block's 64-bit values; a file of more
// points than a block counts is no gauge at all) leaves the record as one without a gauge.
TEST_F(EngineMonitorImage, AGaugeWithoutABlockWritesTheRecordOfNoGauge)
{
    CustomGauge huge(kOilPressure);
    huge.setName("Huge");
    huge.points().addPoint(0.5, 0);
    huge.points().addPoint(4.5, 1e300);
    ASSERT_EQ(huge.save(), 0);
    const auto builder = StandardsLib::DBBuilderFactory(StandardsLib::DBTT_ZAV);
    StandardsLib::DBEl_AnlgIns& inputs = inputsOf(*builder);
    inputs.input(15)->parameter()->selectCode(kOilPressure);
    inputs.input(15)->gauge()->select("Huge");
    ASSERT_NE(inputs.input(15)->gauge()->selectedGauge(), nullptr);
    EXPECT_EQ(recordTail(imageOf(*builder), 15, 16),
        (Bytes { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF }));
}

} // namespace

} // namespace gauge_catalogue_source_test_cases
