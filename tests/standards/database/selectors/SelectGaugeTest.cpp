#include "standards/database/FakeGauges.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/selectors/SelectParameter.h"

#include <gtest/gtest.h>

namespace QuorKitLib {

void PrintTo(const SelectGauge::Namesake_s& namesake, std::ostream* out)
{
    *out << (namesake.catalogue ? "the catalogue's '" : "'") << namesake.name << "'";
}

} // namespace QuorKitLib

namespace select_gauge_test_cases {

using namespace QuorKitLib;

namespace {

constexpr int kEngineTemperature = 37;
constexpr int kOilPressure = 31;
constexpr int kBoostPressure = 25;
constexpr int kFluidLevel = 45;

FakeGaugeSource withCustomGauges(std::vector<std::shared_ptr<FakeGauge>> more)
{
    FakeGaugeSource source;
    source.custom.insert(source.custom.end(), more.begin(), more.end());
    return source;
}

struct SenderChannel {
    explicit SenderChannel(unsigned channel = 14, std::vector<std::shared_ptr<FakeGauge>> moreCustom = {})
        : source(withCustomGauges(std::move(moreCustom)))
        , parameter("Parameter", channel, nullptr)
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

// A configuration's text keeps no degree sign: a name given without them stands for the custom
// gauge whose name it is once they are taken out, shown by its own name and written to a device
// under its own key; where two gauges' names differ only by them, it stands for neither, given
// with or without them.
TEST(SelectGauge, ANameWithoutItsDegreeSignsStandsForItsCustomGauge)
{
    const std::vector<std::shared_ptr<FakeGauge>> custom {
        std::make_shared<FakeGauge>("Tank 90\u00B0", "Tank 90\u00B0", kFluidLevel, true, 2),
        std::make_shared<FakeGauge>("Bilge 50", "Bilge 50", kFluidLevel, true, 2),
        std::make_shared<FakeGauge>("Bilge 50\u00B0", "Bilge 50\u00B0", kFluidLevel, true, 2),
        std::make_shared<FakeGauge>("Oil 1\u00B00", "Oil 1\u00B00", kOilPressure, true, 2),
    };
    struct Case {
        const char* given;
        const char* shown;
        const char* key; // none: no gauge
        std::vector<SelectGauge::Namesake_s> namesakes = {};
    };
    const Case cases[] = {
        { "Tank 90", "Tank 90\u00B0", "Tank 90\u00B0" },
        { "Tank 90\u00B0", "Tank 90\u00B0", "Tank 90\u00B0" },
        // Blanks at its ends count: a text that answers to the gauge only once they are set aside
        // names another gauge, which this computer does not have.
        { " Tank 90 ", " Tank 90 ", "" },
        { "Tank 9", "Tank 9", "" },
        { "Bilge 50", "Bilge 50", "", { { "Bilge 50" }, { "Bilge 50\u00B0" } } },
        // Nor does one of the two names given with its sign, which a configuration would not keep.
        { "Bilge 50\u00B0", "Bilge 50\u00B0", "", { { "Bilge 50" }, { "Bilge 50\u00B0" } } },
        // Only the gauges of the parameter's type count.
        { "Oil 10", "Oil 10", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        SenderChannel channel(14, custom);
        channel.parameter.selectCode(kFluidLevel);
        channel.gauge.setText(c.given, true);
        EXPECT_EQ(channel.gauge.getText(), c.shown);
        EXPECT_EQ(channel.gauge.selectedKey(), c.key);
        EXPECT_EQ(channel.gauge.selectedGauge() != nullptr, *c.key != 0);
        EXPECT_EQ(channel.gauge.namesakesOfText(), c.namesakes);
        // A device's gauge of that key is the same.
        SenderChannel read(14, custom);
        read.parameter.selectCode(kFluidLevel);
        read.gauge.showDeviceGauge(c.given, {});
        EXPECT_EQ(read.gauge.getText(), c.shown);
    }

    // A device's curve is the one whose key the configuration gives, its degree signs aside.
    const std::vector<std::uint8_t> block
        = FakeGauge("Oil 1\u00B00", "", kOilPressure, true, 2).deviceBlock("Oil 1\u00B00");
    EXPECT_TRUE(SelectGauge::isCurveOf(block, "Oil 1\u00B00"));
    EXPECT_TRUE(SelectGauge::isCurveOf(block, "Oil 10"));
    EXPECT_FALSE(SelectGauge::isCurveOf(block, "Oil 1"));
    EXPECT_FALSE(SelectGauge::isCurveOf(block, "Oil 100"));
}

// A catalogue gauge's block of 3 points under the key, as a device may hold one.
std::vector<std::uint8_t> curveBlock(const std::string& key)
{
    return FakeGauge(key, key, kFluidLevel, false, 3).deviceBlock(key);
}

// A sender's configuration record of a fluid level holding the bytes, padded with 0xFF to four.
std::vector<std::uint8_t> senderRecord(const std::vector<std::uint8_t>& block)
{
    std::vector<std::uint8_t> record { 0xFF, kFluidLevel, 0, 0, 3, 0, 2, 0 };
    record.insert(record.end(), block.begin(), block.end());
    record.resize((record.size() + 3) / 4 * 4, 0xFF);
    return record;
}

// Whatever curve a device's record holds is kept as the record holds it, under a text a page and a
// file hold (its key, with the bytes that are not text written out, or the text of a curve without
// a name), and what the page cannot read of it as a gauge's is said; the file's curve of that text
// is taken back, and nothing else is.
TEST(SelectGauge, ARecordsCurveOfAnyBytesIsKeptAsTheRecordHoldsItUnderATextItsFileGivesBack)
{
    std::vector<std::uint8_t> many = curveBlock("TANK");
    many[23] = 200;
    const std::vector<std::uint8_t> manyRecord = senderRecord(many);
    std::vector<std::uint8_t> equation = curveBlock("EQ21_L_T_2");
    equation[16] = 0;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block; // as the record holds it
        std::string text;
        std::string fault; // its start
        bool cut = false; // held only in part: a byte more is held in part too
    };
    const Case cases[] = {
        { "a gauge's", curveBlock("TANK"), "TANK", "" },
        { "a key that is not text", curveBlock("EQ21\xFF\xFE_L"), "EQ21\\xFF\\xFE_L",
            "has a name of bytes that are not" },
        { "a key cut inside a character", curveBlock("EQ21_L_T_2\xC2"), "EQ21_L_T_2\\xC2",
            "has a name of bytes that are not" },
        { "a key of no bytes", curveBlock(""), SelectGauge::kUnnamedCurve, "has a name of no bytes" },
        { "a key of a degree sign", curveBlock("\u00B0"), SelectGauge::kUnnamedCurve,
            "has a name of degree signs alone" },
        // The record holds 3 points and the key after them: all it holds is kept.
        { "200 points counted over 3", std::vector<std::uint8_t>(manyRecord.begin() + 8, manyRecord.end()),
            SelectGauge::kUnnamedCurve,
            "is held only in part: its head counts 200 points and a name of 4 bytes (3228 bytes in all), where its "
            "record holds 76",
            true },
        { "a custom gauge's with an equation", equation, "EQ21_L_T_2", "is a custom gauge's with an equation" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> record = senderRecord(c.block);
        const auto read = SelectGauge::gaugeBlockOf(record.data(), static_cast<std::uint32_t>(record.size()));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, c.block);
        EXPECT_EQ(SelectGauge::curveText(*read), c.text);
        EXPECT_EQ(SelectGauge::curveFault(*read).rfind(c.fault, 0), 0u) << SelectGauge::curveFault(*read);
        EXPECT_EQ(SelectGauge::curveFault(*read).empty(), c.fault.empty());
        EXPECT_TRUE(SelectGauge::isCurveOf(*read, c.text));
        // A file's curve is one a record gives, under its text: none with a byte more, or another text.
        std::vector<std::uint8_t> longer = *read;
        longer.push_back(0xFF);
        EXPECT_EQ(SelectGauge::isCurveOf(longer, c.text), c.cut);
        EXPECT_FALSE(SelectGauge::isCurveOf(*read, c.text + "x"));

        SenderChannel channel(16);
        channel.parameter.selectCode(kFluidLevel);
        channel.gauge.showDeviceGauge(c.text, *read);
        EXPECT_EQ(channel.gauge.getText(), c.text);
        ASSERT_NE(channel.gauge.keptDeviceBlock(), nullptr);
        EXPECT_EQ(*channel.gauge.keptDeviceBlock(), c.block);
    }

    // No curve where the channel measures nothing, or the record ends with its head.
    std::vector<std::uint8_t> record = senderRecord(curveBlock("TANK"));
    record[1] = 0;
    EXPECT_FALSE(SelectGauge::gaugeBlockOf(record.data(), static_cast<std::uint32_t>(record.size())).has_value());
    record[1] = kFluidLevel;
    EXPECT_FALSE(SelectGauge::gaugeBlockOf(record.data(), 8).has_value());

    // The record as the program writes a channel without a gauge (its head and 16 bytes) is read
    // as it is, "No Gauge Defined": kept and told where the lists offer gauges for the type, whose
    // first would stand in its place; what the page shows anyway where they offer none.
    const std::vector<std::uint8_t> none { 0xFF, kFluidLevel, 0, 0, 3, 0, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,
        0xFF, 0xFF, 0xFF };
    const auto read = SelectGauge::gaugeBlockOf(none.data(), static_cast<std::uint32_t>(none.size()));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, SelectGauge::noGaugeBlock());
    EXPECT_EQ(SelectGauge::curveText(*read), "No Gauge Defined");
    EXPECT_TRUE(SelectGauge::isCurveOf(*read, "No Gauge Defined"));
    EXPECT_EQ(SelectGauge::curveFault(*read), "is none: the channel has no gauge, where its parameter has gauges");
    constexpr int kOilTemperature = 32; // no gauge of the lists has it
    for (const int type : { kFluidLevel, kOilTemperature }) {
        SCOPED_TRACE(type);
        SenderChannel channel(16);
        channel.parameter.selectCode(type);
        const bool offered = channel.gauge.itemCount() > 0;
        EXPECT_EQ(offered, type == kFluidLevel);
        channel.gauge.showDeviceGauge(SelectGauge::curveText(*read), *read);
        EXPECT_EQ(channel.gauge.getText(), "No Gauge Defined");
        EXPECT_EQ(channel.gauge.keptDeviceBlock() != nullptr, offered);
        EXPECT_EQ(channel.gauge.showsUnlistedGauge(), offered);
        EXPECT_FALSE(channel.gauge.lacksItsCurve());
    }
}

// A text that answers to a gauge only once the blanks at its ends are set aside (or that has none
// where the gauge's name has) is not that gauge's, whether it would be read as a catalogue gauge
// by its name or key or as a custom gauge: it names a gauge this computer does not have, which
// cannot be written, and the gauge it would otherwise be read as is told with it. A gauge of that
// very name is found.
TEST(SelectGauge, ATextDifferingFromAGaugesNameByBlanksAtItsEndsIsNotThatGauge)
{
    using Namesakes = std::vector<SelectGauge::Namesake_s>;
    const std::vector<std::shared_ptr<FakeGauge>> custom {
        std::make_shared<FakeGauge>("Tank 90", "Tank 90", kFluidLevel, true, 2),
        std::make_shared<FakeGauge>("Bilge ", "Bilge ", kFluidLevel, true, 2),
    };
    struct Case {
        const char* given;
        const char* key; // of the gauge it stands for; none: no gauge
        Namesakes otherwise = {};
    };
    const Case cases[] = {
        { " VDO, Tank 10-180", "", Namesakes { { "VDO, Tank 10-180", true } } },
        { "VDO_10_180 ", "", Namesakes { { "VDO, Tank 10-180", true } } },
        { "Tank 90 ", "", Namesakes { { "Tank 90" } } },
        { "\tTank 90", "", Namesakes { { "Tank 90" } } },
        { "Bilge", "", Namesakes { { "Bilge " } } },
        { "Bilge ", "Bilge " },
        { "Tank 90", "Tank 90" },
        { "VDO_10_180", "VDO_10_180" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        for (const bool fromDevice : { false, true }) {
            SenderChannel channel(14, custom);
            channel.parameter.selectCode(kFluidLevel);
            if (fromDevice)
                channel.gauge.showDeviceGauge(c.given, {});
            else
                channel.gauge.setText(c.given, true);
            EXPECT_EQ(channel.gauge.selectedKey(), c.key);
            EXPECT_EQ(channel.gauge.lacksItsCurve(), *c.key == 0);
            EXPECT_EQ(channel.gauge.blockWritten().empty(), *c.key == 0);
            if (*c.key == 0) {
                EXPECT_EQ(channel.gauge.getText(), c.given);
                EXPECT_TRUE(channel.gauge.namesakesOfText().empty());
                EXPECT_EQ(channel.gauge.gaugesAnsweringText(), c.otherwise);
            }
        }
    }
}

// A gauge is offered and found only where a configuration, which keeps its name without degree
// signs and a device's database, which keeps its key, find it alone among the gauges of the type:
// a custom gauge named as a catalogue gauge or as its key (with or without a degree sign), of a
// name of degree signs only, or of a name that another's differs from only by them, is neither
// listed nor found, and a configuration naming such a name or key is told with every gauge it
// answers to.
TEST(SelectGauge, AGaugeIsListedAndFoundOnlyWhereItsNameAndKeyFindItAlone)
{
    using Namesakes = std::vector<SelectGauge::Namesake_s>;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> custom; // name (and key) and type
        int type;
        std::vector<std::string> listed; // the custom gauges listed after the stock ones
        const char* given; // a configuration's text
        const char* key; // of the gauge it stands for; none: no gauge
        Namesakes namesakes = {};
    };
    const char* const k120 = "VDO, Temperature 120C";
    const Case cases[] = {
        { "alone", { { "Hot 120\u00B0C", kEngineTemperature } }, kEngineTemperature, { "Hot 120\u00B0C" }, "Hot 120C",
            "Hot 120\u00B0C" },
        { "a catalogue name with a sign", { { "VDO, Temperature 120\u00B0C", kEngineTemperature } },
            kEngineTemperature, {}, k120, "", Namesakes { { k120, true }, { "VDO, Temperature 120\u00B0C" } } },
        { "a catalogue name", { { k120, kEngineTemperature } }, kEngineTemperature, {}, k120, "",
            Namesakes { { k120, true }, { k120 } } },
        { "a catalogue key", { { "EQ21_L_T_2", kEngineTemperature } }, kEngineTemperature, {}, k120, "",
            Namesakes { { k120, true }, { "EQ21_L_T_2" } } },
        // A configuration's text is read as a key too: a name that is a catalogue key once its
        // degree signs are out stands for that gauge as much as for itself.
        { "a catalogue key with a sign", { { "EQ21_L_T_2\u00B0", kEngineTemperature } }, kEngineTemperature, {},
            "EQ21_L_T_2", "", Namesakes { { k120, true }, { "EQ21_L_T_2\u00B0" } } },
        { "the key of a catalogue gauge whose name a custom gauge bears", { { k120, kEngineTemperature } },
            kEngineTemperature, {}, "EQ21_L_T_2", "", Namesakes { { k120, true }, { k120 } } },
        { "a catalogue name of another type", { { k120, kFluidLevel } }, kFluidLevel, { k120 }, k120, k120 },
        { "degree signs only", { { "\u00B0", kFluidLevel }, { "\u00B0\u00B0", kFluidLevel } }, kFluidLevel, {},
            "\u00B0", "" },
        { "names equal but for signs", { { "Bilge 5\u00B00", kFluidLevel }, { "Bilge\u00B0 50", kFluidLevel } },
            kFluidLevel, {}, "Bilge 50", "", Namesakes { { "Bilge 5\u00B00" }, { "Bilge\u00B0 50" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<FakeGauge>> custom;
        for (const auto& [name, type] : c.custom)
            custom.push_back(std::make_shared<FakeGauge>(name, name, type, true, 2));
        SenderChannel channel(14, custom);
        channel.parameter.selectCode(c.type);
        std::vector<std::string> listed = c.type == kFluidLevel
            ? std::vector<std::string> { "VDO, Tank 10-180", "My tank" }
            : std::vector<std::string> { k120, "VDO, Temperature 150C" };
        listed.insert(listed.end(), c.listed.begin(), c.listed.end());
        EXPECT_EQ(channel.items(), listed);
        channel.gauge.setText(c.given, true);
        EXPECT_EQ(channel.gauge.selectedKey(), c.key);
        EXPECT_EQ(channel.gauge.selectedGauge() != nullptr, *c.key != 0);
        EXPECT_EQ(channel.gauge.namesakesOfText(), c.namesakes);
        // Nor does a device's key find a custom gauge that is not listed.
        for (const auto& [name, type] : c.custom) {
            SenderChannel read(14, custom);
            read.parameter.selectCode(c.type);
            read.gauge.showDeviceGauge(name, {});
            EXPECT_EQ(read.gauge.selectedKey(), c.listed.empty() ? "" : name) << name;
        }
    }
}

// A device's curve is the gauge its key finds (as a configuration's text finds one) only where
// that gauge writes that very block: a custom curve under a catalogue gauge's key, or another
// curve than the custom gauge of its name, is kept as the device holds it under its key, and
// written so, until a gauge of the list is chosen.
TEST(SelectGauge, ADevicesCurveIsTheGaugeItsKeyFindsOnlyWhereThatGaugeWritesIt)
{
    const auto tank = std::make_shared<FakeGauge>("TANK", "TANK", kFluidLevel, true, 2);
    struct Case {
        const char* what;
        int type;
        const char* key;
        std::vector<std::uint8_t> block;
        const char* shown;
        bool deviceCurve;
    };
    const Case cases[] = {
        { "the catalogue gauge's own", kEngineTemperature, "EQ21_L_T_2",
            FakeGauge("", "", kEngineTemperature, false, 2).deviceBlock("EQ21_L_T_2"), "VDO, Temperature 120C", false },
        { "a custom curve under a catalogue key", kEngineTemperature, "EQ21_L_T_2\u00B0",
            FakeGauge("", "", kEngineTemperature, true, 2).deviceBlock("EQ21_L_T_2\u00B0"), "EQ21_L_T_2\u00B0", true },
        { "the same with blanks around it", kEngineTemperature, " EQ21_L_T_2 ",
            FakeGauge("", "", kEngineTemperature, true, 2).deviceBlock(" EQ21_L_T_2 "), " EQ21_L_T_2 ", true },
        { "the custom gauge's own", kFluidLevel, "TANK", tank->deviceBlock("TANK"), "TANK", false },
        { "another curve than the custom gauge's", kFluidLevel, "TANK",
            FakeGauge("", "", kFluidLevel, true, 3).deviceBlock("TANK"), "TANK", true },
        { "a catalogue curve under a custom gauge's name", kFluidLevel, "TANK",
            FakeGauge("", "", kFluidLevel, false, 2).deviceBlock("TANK"), "TANK", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SenderChannel read(14, { tank });
        read.parameter.selectCode(c.type);
        read.gauge.showDeviceGauge(c.key, c.block);
        EXPECT_EQ(read.gauge.getText(), c.shown);
        EXPECT_EQ(read.gauge.showsDeviceCurve(), c.deviceCurve);
        EXPECT_EQ(read.gauge.selectedGauge() == nullptr, c.deviceCurve);
        EXPECT_EQ(read.gauge.showsUnlistedGauge(), c.deviceCurve);
        // The gauge's own curve is that gauge; another is kept as the device holds it.
        EXPECT_EQ(read.gauge.keptDeviceBlock() != nullptr, c.deviceCurve);
        EXPECT_EQ(read.gauge.blockWritten(), c.block);
        EXPECT_EQ(read.gauge.gaugesAnsweringText().size(), 1u);
        // The gauge of the list chosen by its name is that gauge.
        read.gauge.setText(read.gauge.itemText(c.type == kFluidLevel ? 2 : 0), true);
        EXPECT_FALSE(read.gauge.showsDeviceCurve());
        EXPECT_EQ(read.gauge.keptDeviceBlock(), nullptr);
        EXPECT_NE(read.gauge.selectedGauge(), nullptr);
    }

    // The custom gauge changed in the Custom Gauge Manager after a read that found it: the channel
    // is that gauge, written as the folder holds it now. A curve kept as the device's stays so,
    // whatever the folder holds then.
    SenderChannel read(14, { tank });
    read.parameter.selectCode(kFluidLevel);
    read.gauge.showDeviceGauge("TANK", tank->deviceBlock("TANK"));
    SenderChannel kept(14, { tank });
    kept.parameter.selectCode(kFluidLevel);
    const std::vector<std::uint8_t> other = FakeGauge("", "", kFluidLevel, true, 3).deviceBlock("TANK");
    kept.gauge.showDeviceGauge("TANK", other);
    tank->points = 3;
    for (SenderChannel* channel : { &read, &kept })
        channel->gauge.reloadCustomGauges();
    EXPECT_FALSE(read.gauge.showsDeviceCurve());
    EXPECT_EQ(read.gauge.selectedGauge(), tank);
    EXPECT_EQ(read.gauge.blockWritten(), tank->deviceBlock("TANK"));
    EXPECT_TRUE(kept.gauge.showsDeviceCurve());
    EXPECT_EQ(kept.gauge.blockWritten(), other);
    EXPECT_EQ(kept.gauge.getText(), "TANK");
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
