#include "standards/database/FakeGauges.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/selectors/SelectParameter.h"

#include <gtest/gtest.h>

namespace select_gauge_test_cases {

using namespace QuorKitLib;

namespace {

constexpr int kEngineTemperature = 37;
constexpr int kOilPressure = 31;
constexpr int kBoostPressure = 25;
constexpr int kFluidLevel = 45;

struct SenderChannel {
    explicit SenderChannel(unsigned channel = 14)
        : parameter("Parameter", channel, nullptr)
        , gauge("Gauge", channel, &parameter, source)
    {
    }
    std::vector<std::string> items() const
    {
        std::vector<std::string> out;
        for (std::uint64_t i = 0; i < gauge.itemCount(); ++i)
            out.push_back(gauge.itemText(i));
        return out;
    }
    FakeGaugeSource source;
    SelectParameter parameter;
    SelectGauge gauge;
};

TEST(SelectGauge, ListsTheCataloguesGaugesOfTheTypeThenTheCustomOnes)
{
    SenderChannel channel; // engine temperature
    EXPECT_EQ(channel.gauge.name(), "Gauge_14");
    EXPECT_EQ(channel.items(), (std::vector<std::string> { "VDO, Temperature 120C", "VDO, Temperature 150C" }));
    EXPECT_EQ(channel.gauge.getText(), "VDO, Temperature 120C");
    EXPECT_EQ(channel.gauge.selectedKey(), "EQ21_L_T_2");
    channel.parameter.selectCode(kFluidLevel);
    EXPECT_EQ(channel.items(), (std::vector<std::string> { "VDO, Tank 10-180", "My tank" }));
    EXPECT_EQ(channel.gauge.itemText(2), "No Gauge Defined");
    // The width hint spans both whole collections.
    EXPECT_EQ(channel.gauge.maxTextLength(), std::string("VDO, Temperature 120C").size());

    SenderChannel off(16); // "Channel Off"
    EXPECT_EQ(off.gauge.itemCount(), 0u);
    EXPECT_EQ(off.gauge.getText(), "No Gauge Defined");
    EXPECT_FALSE(off.gauge.isVisible());
    EXPECT_EQ(off.gauge.selectedGauge(), nullptr);
    EXPECT_EQ(off.gauge.selectedKey(), "");
}

TEST(SelectGauge, AChosenGaugeOfTheNewTypeStaysAndNoGaugeOnlyWhenTheTypeHasNone)
{
    SenderChannel channel;
    channel.parameter.selectCode(kFluidLevel);
    channel.gauge.select("MY_TANK");
    EXPECT_EQ(channel.gauge.getText(), "My tank");
    ASSERT_NE(channel.gauge.selectedGauge(), nullptr);
    EXPECT_TRUE(channel.gauge.selectedGauge()->isUserDefined());
    // The same parameter again: the custom gauge still fits and stays.
    channel.parameter.setText(channel.parameter.getText(), true);
    EXPECT_EQ(channel.gauge.getText(), "My tank");
    // So does a device's curve that no list holds, with its block.
    const std::vector<std::uint8_t> block { 1, 2, 3 };
    channel.gauge.showDeviceGauge("THEIR_TANK", block);
    channel.parameter.setText(channel.parameter.getText(), true);
    EXPECT_EQ(channel.gauge.getText(), "THEIR_TANK");
    ASSERT_NE(channel.gauge.keptDeviceBlock(), nullptr);
    EXPECT_EQ(*channel.gauge.keptDeviceBlock(), block);
    channel.gauge.select("MY_TANK");
    // Away and back: the first catalogue gauge.
    channel.parameter.selectCode(kOilPressure);
    EXPECT_EQ(channel.gauge.getText(), "VDO, Pressure 5 bar");
    channel.parameter.selectCode(kFluidLevel);
    EXPECT_EQ(channel.gauge.getText(), "VDO, Tank 10-180");

    // A type only a custom gauge has: that gauge, not "No Gauge Defined".
    channel.parameter.selectCode(kBoostPressure);
    EXPECT_EQ(channel.gauge.getText(), "My boost sender");
    EXPECT_EQ(channel.gauge.selectedKey(), "MY_BOOST");

    // A key of another type, or of no gauge, changes nothing.
    channel.gauge.select("EQ21_L_T_2");
    channel.gauge.select("NOTHING");
    EXPECT_EQ(channel.gauge.getText(), "My boost sender");
    channel.parameter.selectCode(kEngineTemperature);
    channel.gauge.select("EQ22_L_T_3");
    EXPECT_EQ(channel.gauge.getText(), "VDO, Temperature 150C");
}

TEST(SelectGauge, AReloadReadsTheCustomGaugesAgainAndKeepsTheText)
{
    SenderChannel channel;
    channel.parameter.selectCode(kFluidLevel);
    const std::string shown = channel.gauge.getText();
    channel.gauge.reloadCustomGauges();
    EXPECT_EQ(channel.gauge.getText(), shown);
    EXPECT_EQ(channel.gauge.itemCount(), 2u);
}

} // namespace

} // namespace select_gauge_test_cases
