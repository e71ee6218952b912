/*
 * Checks the selectors behind an engine monitor channel's settings: parameter, instance, reference
 * and typed numbers. SelectInstance and SelectRefVal are given a pointer to the channel's
 * SelectParameter and follow it, so a change of parameter alters their ranges, items and texts.
 * Most tests therefore change the parameter first and then look at what the dependent selector
 * shows. SelectDouble and DoubleFormatter are tested alone, for range and number format.
 */
#include "standards/database/selectors/DoubleFormatter.h"
#include "standards/database/selectors/SelectDouble.h"
#include "standards/database/selectors/SelectInstance.h"
#include "standards/database/selectors/SelectParameter.h"
#include "standards/database/selectors/SelectRefVal.h"
#include "standards/tables/LibN2KBinding.h"

#include <gtest/gtest.h>

namespace engine_selectors_test_cases {

using namespace QuorKitLib;

namespace {

constexpr int kEngineTemperature = 37;
constexpr int kFluidLevel = 45;

TEST(SelectParameter, EachChannelOffersItsListAndStartsOnItsDefault)
{
    // Data types shown by their descriptions in the standards tables.
    const auto described = [](int code) { return std::string(LibN2K_dataTypeDescription(code)); };
    struct Case {
        unsigned channel;
        std::size_t entries;
        std::string shown;
    };
    // Channels 14, 15, 0 and 4 start on a real parameter, the others on "Channel Off". Where the
    // text comes from the standards table, the expected value is read from that table too, so a
    // reworded description does not break the test.
    const Case cases[] = {
        { 14, 11, described(37) },
        { 15, 11, described(31) },
        { 16, 11, "Channel Off" },
        { 0, 3, described(6) },
        { 4, 2, described(36) },
        { 5, 2, "Channel Off" },
        { 7, 30, "Channel Off" },
        { 10, 3, "Channel Off" },
    };
    for (const Case& c : cases) {
        SelectParameter parameter("Parameter", c.channel, nullptr);
        EXPECT_EQ(parameter.itemCount(), c.entries) << c.channel;
        EXPECT_EQ(parameter.getText(), c.shown) << c.channel;
        EXPECT_EQ(parameter.name(), "Parameter_" + std::to_string(c.channel));
    }
}

TEST(SelectParameter, AlarmBitsAndCodesThatTheChannelDoesNotOffer)
{
    SelectParameter alarm("Parameter", 7, nullptr);
    // The code alone does not name the alarm: the text belongs to bit 3 of code 28. Asking for bit
    // 9 afterwards leaves that text standing.
    alarm.selectCodeAndFlag(28, 3);
    EXPECT_EQ(alarm.getText(), "Maintenance Needed");
    EXPECT_EQ(alarm.getSelectedCode(), 28);
    EXPECT_EQ(alarm.getSelectedFlag(), 3);
    alarm.selectCodeAndFlag(28, 9);
    EXPECT_EQ(alarm.getText(), "Maintenance Needed") << "bit 9 is not offered";

    // A code from a device that the channel does not offer leaves no other parameter standing
    // in for it: the choice is emptied, and the instance range follows.
    SelectParameter sender("Parameter", 14, nullptr);
    // Declared after the parameter it points to, and so destroyed before it.
    SelectInstance instance("Instance", 14, &sender, nullptr);
    sender.selectCode(kFluidLevel);
    EXPECT_EQ(instance.maximum(), 15);
    // Code 6 is what channel 0 starts on, but channel 14 does not offer it. With the choice
    // emptied, the code reads 0 and the instance's upper limit goes from the fluid level's 15 to
    // 252.
    sender.selectCode(6);
    EXPECT_EQ(sender.getText(), "");
    EXPECT_EQ(sender.getSelectedCode(), 0);
    EXPECT_EQ(instance.maximum(), 252);
}

TEST(SelectInstance, KeepsTheInstanceInsideTheParametersRange)
{
    SelectParameter parameter("Parameter", 16, nullptr);
    SelectInstance instance("Instance", 16, &parameter, nullptr);
    EXPECT_EQ(instance.getText(), "0");
    parameter.selectCode(kEngineTemperature);
    // Instances 0 to 252, which makes 253 items.
    EXPECT_EQ(instance.itemCount(), 253u);
    // 200 is valid for a temperature but far above a fluid level's limit, so the next change of
    // parameter has to pull it down to 15.
    instance.setText("200", true);
    EXPECT_EQ(instance.getText(), "200");
    // A parameter with a smaller range brings the instance into it.
    parameter.selectCode(kFluidLevel);
    EXPECT_EQ(instance.itemCount(), 16u);
    EXPECT_EQ(instance.itemText(15), "15");
    EXPECT_EQ(instance.itemText(16), "");
    EXPECT_EQ(instance.getText(), "15");
    struct Case {
        const char* entered;
        const char* shown;
    };
    // One selector takes all the entries in turn. " 7" is in range and keeps its space as typed;
    // the last entry, too large for 32 bits, then gives 15 and not " 7", which shows that it is
    // brought to the limit rather than ignored.
    for (const Case& c :
        { Case { "20", "15" }, Case { "-3", "15" }, Case { " 7", " 7" }, Case { "99999999999", "15" } }) {
        instance.setText(c.entered, true);
        EXPECT_EQ(instance.getText(), c.shown) << c.entered;
    }
    EXPECT_EQ(instance.maxTextLength(), 3u);
}

// What a channel keeps beside the page's choices, as a device or a file gave it, stays when the
// parameter shown is chosen again; only a change of the parameter moves it.
TEST(SelectParameter, ChosenAgainLeavesWhatItsChannelKeeps)
{
    SelectParameter parameter("Parameter", 16, nullptr);
    SelectInstance instance("Instance", 16, &parameter, nullptr);
    SelectRefVal reference("Reference", 16, &parameter, nullptr);
    parameter.selectCode(kFluidLevel);
    // Instances a device may hold above the range, up to what its byte holds.
    for (const char* held : { "16", "252", "253", "255" }) {
        ASSERT_TRUE(instance.keepUnlisted(held)) << held;
        EXPECT_EQ(instance.getText(), held);
    }
    EXPECT_FALSE(instance.keepUnlisted("256"));
    EXPECT_FALSE(instance.keepUnlisted("7")) << "within the range: an item";
    ASSERT_TRUE(reference.keepUnlisted("Channel Off"));

    // The same parameter again, so the kept 255 and "Channel Off" must survive.
    parameter.setText("Fluid Level", true);
    EXPECT_EQ(instance.getText(), "255");
    EXPECT_EQ(reference.getText(), "Channel Off");

    // A real change this time, away from the fluid level and back: 255 comes down to 15 and the
    // reference falls back to the first fluid.
    parameter.setText(parameter.itemText(1), true);
    parameter.setText("Fluid Level", true);
    EXPECT_EQ(instance.getText(), "15");
    EXPECT_EQ(reference.getText(), "Fuel");
}

TEST(SelectRefVal, ListsTheReferencesOfTheParametersType)
{
    SelectParameter parameter("Parameter", 16, nullptr);
    SelectRefVal reference("Reference", 16, &parameter, nullptr);
    EXPECT_EQ(reference.name(), "RefVal_16");
    parameter.selectCode(kFluidLevel);
    ASSERT_EQ(reference.itemCount(), 6u) << "the six fluid types";
    EXPECT_TRUE(reference.isVisible());
    EXPECT_EQ(reference.itemText(0), "Fuel");
    // The text of a type without references named none of these: the first is shown, the
    // reference the channel is written with (and one a saved configuration opens with).
    EXPECT_EQ(reference.getText(), "Fuel");
    EXPECT_EQ(reference.getValue(), 0);
    EXPECT_EQ(reference.itemText(6), "");
    const std::string third = reference.itemText(2);
    // The value is the reference's number, here also its place in the list. 40 matches no fluid
    // and leaves the third one chosen.
    reference.setValue(2, true);
    EXPECT_EQ(reference.getText(), third);
    EXPECT_EQ(reference.getValue(), 2);
    reference.setValue(40, true);
    EXPECT_EQ(reference.getText(), third) << "no such fluid";

    // A type without references still lists one placeholder item. The selector is hidden and its
    // value reads 255.
    parameter.selectCode(kEngineTemperature);
    EXPECT_EQ(reference.itemCount(), 1u);
    EXPECT_EQ(reference.itemText(0), "Null Reference Type ");
    EXPECT_FALSE(reference.isVisible());
    EXPECT_EQ(reference.getValue(), 255);
    // The text shown is not that of the placeholder item, and setting a number does not replace
    // it.
    reference.setValue(3, true);
    EXPECT_EQ(reference.getText(), "Special 'Null' reference detail value");
}

TEST(SelectDouble, TheTypedNumberIsBroughtIntoRangeAndReformatted)
{
    // Starts at 5.0 with a range from 0.1 to 40 and one decimal.
    SelectDouble level("Level (Volts)", 6, 5.0, 0.1, 40, 1);
    EXPECT_EQ(level.getText(), "5.0");
    EXPECT_EQ(level.name(), "Level (Volts)_6");
    EXPECT_EQ(level.kind(), 1);
    struct Case {
        const char* entered;
        const char* shown;
    };
    // Entries above the range become 40.0 and those below it 0.1. Text without a number also ends
    // at the lower bound, and an exponent is understood: 2e1 is 20.
    for (const Case& c : { Case { "12.345", "12.3" }, Case { "55", "40.0" }, Case { "volts", "0.1" },
             Case { "-7", "0.1" }, Case { " 2e1", "20.0" } }) {
        level.setText(c.entered, true);
        EXPECT_EQ(level.getText(), c.shown) << c.entered;
    }
    // Empty text is not treated like "volts": the number entered last, 20.0, stays.
    level.setText("", true);
    EXPECT_EQ(level.getText(), "20.0");
    EXPECT_DOUBLE_EQ(level.getNumber(), 20.0);
    EXPECT_EQ(SelectDouble("Ratio (PPR)", 4, 4.0, 0.1, 1000, 2).getText(), "4.00");
}

TEST(DoubleFormatter, HoldsATextOrANumberAndRemembersAClamp)
{
    DoubleFormatter formatter;
    formatter.setDecimals(3);
    // 12 decimals are refused and the 3 set before remain.
    formatter.setDecimals(12);
    EXPECT_EQ(formatter.decimals(), 3);
    formatter.setRange(1, 10);
    // setText only holds the text, so getText still returns "0.5" below the range. The clamp
    // happens in getValue, which also rewrites the held text to "1.000"; the order of these calls
    // matters.
    formatter.setText("0.5");
    EXPECT_EQ(formatter.getText(), "0.5");
    EXPECT_DOUBLE_EQ(formatter.getValue(), 1.0);
    EXPECT_EQ(formatter.getText(), "1.000") << "the held text takes the bound";
    // Reading the mark clears it, so one clamp is reported once.
    EXPECT_TRUE(formatter.testAndClearClamped());
    EXPECT_FALSE(formatter.testAndClearClamped());
    EXPECT_DOUBLE_EQ(formatter.setValue(3.25), 3.25);
    EXPECT_EQ(formatter.getText(), "3.250");
    // A NaN compares false with both bounds, so it needs its own care; it has to come out as the
    // lower bound, 1.
    formatter.setText("nan");
    EXPECT_DOUBLE_EQ(formatter.getValue(), 1.0);
}

} // namespace

} // namespace engine_selectors_test_cases
