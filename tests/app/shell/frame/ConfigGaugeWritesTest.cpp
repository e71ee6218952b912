// What an engine monitor's page says of its gauges and what a send writes for them, in the
// program's window on the gateway simulator with the engine monitor behind it: a gauge picked
// with the pointer in place of a device's curve kept under the same text is a change as any
// other edit is.
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/support/GaugeFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/HeldGauges.h"
#include "app/shell/support/PointerPicks.h"
#include "standards/database/ImageGauges.h"


namespace config_gauge_writes_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr int kFluidLevel = 45;
// The catalogue's level sender and the key a device's configuration names it by.
constexpr const char* kCatalogueTank = "VDO, 12V, EU, 3 to 180 R";
constexpr const char* kCatalogueKey = "EQ21_L_T_2";
constexpr const char* kInStep = "Configuration and Device synchronized";
constexpr const char* kOutOfStep = "Configuration and Device not synchronized";
using Points = std::vector<std::pair<double, double>>;

// The curve a custom gauge of those points writes under its name.
std::vector<std::uint8_t> customCurve(const std::string& name, const Points& points)
{
    QuorKitLib::CustomGauge gauge(kFluidLevel);
    gauge.setName(name);
    for (const auto& [input, output] : points)
        gauge.points().addPoint(input, output);
    return gauge.deviceBlock(name);
}

// The catalogue's level sender's curve under the key given.
std::vector<std::uint8_t> catalogueCurve(const std::string& key)
{
    const std::unique_ptr<StandardsLib::IGaugeCatalogue> catalogue = QuorKitLib::GaugeCatalogueSource().makeBuiltIn();
    catalogue->select(kFluidLevel);
    const std::shared_ptr<StandardsLib::IGauge> gauge = catalogue->findByKey(kCatalogueKey);
    EXPECT_NE(gauge, nullptr);
    return gauge ? gauge->deviceBlock(key) : std::vector<std::uint8_t>();
}

std::string allBoxes()
{
    std::string text;
    for (const ShellTest::ShownBox& box : g_boxes)
        text += box.caption + ": " + box.text + "\n";
    return text;
}

class ConfigGaugeWrites : public ShellTest::GatewayWindowAtScreenTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The document's tab in front, the engine monitor chosen in the device list.
    void sendFrom(CQuorvelinToolkitDoc* document, const std::string& picture)
    {
        selectDevice();
        for (std::size_t i = 0; i < area->childCount(); ++i)
            if (area->childAt(i)->document() == document)
                area->activate(*area->childAt(i));
        ASSERT_EQ(manager->activeDocument(), document);
        sendToDevice(picture);
    }
    // Saves the document in front: the file's gauge curve for the control, "none" where it gives
    // none.
    std::string savedCurve(const std::string& control)
    {
        return savedMember(control, [](const boost::property_tree::ptree& entry) {
            return entry.get<std::string>("gauge_block", "none");
        });
    }
    static std::string statusOf(CQuorvelinToolkitView& page)
    {
        GuiTest::pumpFor(50);
        return page.deviceInfo()->GetLabel().utf8_string();
    }
    std::string picture(const std::string& name) const
    {
        return "config_gauge_writes_" + name + "_" + GetParam().name;
    }
};

// A device's curve kept under the name of an entry of its list (the catalogue level sender's
// curve under its name, where the catalogue keys it EQ21_L_T_2: 192 bytes for its 178; another
// curve than the custom gauge of its name) is shown as the device's, and the entry picked with
// the pointer is a change as any other edit is: the tab is changed and not synchronized, closing
// it asks to save, a save holds no curve and a send writes the entry's; where the page showed the
// entry itself, and the pick left the tab synchronized, unchanged and closed without a question.
TEST_P(ConfigGaugeWrites, AnEntryPickedInPlaceOfAKeptCurveOfItsNameIsAChange)
{
    const Points tank { { 0.5, 0 }, { 2.5, 3 }, { 4.5, 100 } };
    saveGaugeFile("Tank", kFluidLevel, tank);
    struct Case {
        const char* what;
        ShellTest::HeldCurve_s held;
        const char* entry;
        std::vector<std::uint8_t> entrysCurve;
    };
    const Case cases[] = {
        { "catalogue", { 19, kCatalogueTank, catalogueCurve(kCatalogueTank) }, kCatalogueTank,
            catalogueCurve(kCatalogueKey) },
        { "custom", { 16, "Tank", customCurve("Tank", { { 0.5, 0 }, { 2.5, 7 }, { 4.5, 100 } }) }, "Tank",
            customCurve("Tank", tank) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string control = "Gauge_" + std::to_string(c.held.channel);
        holdOnTheDevice(*ShellTest::engineMonitorHolding({ c.held }), "Engine room");
        CQuorvelinToolkitDoc* read = readDevice();
        CQuorvelinToolkitView* page = readyPage(read);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, control), "'" + std::string(c.entry) + "' (device's curve)");
        EXPECT_EQ(statusOf(*page), kInStep);
        EXPECT_FALSE(read->IsModified());
        GuiTest::saveScreenshot(*frame, picture(std::string("kept_") + c.what));

        ASSERT_TRUE(ShellTest::pickByPointer(*page, control, c.entry));
        EXPECT_EQ(selectedIn(*page, control), c.entry);
        EXPECT_EQ(statusOf(*page), kOutOfStep);
        EXPECT_TRUE(read->IsModified());
        GuiTest::saveScreenshot(*frame, picture(std::string("picked_") + c.what));
        g_boxes.clear();
        ShellTest::nextBoxAnswers() = { wxCANCEL };
        EXPECT_FALSE(manager->CloseDocument(read, false)) << "closed without a question";
        ASSERT_EQ(g_boxes.size(), 1u);
        EXPECT_EQ(g_boxes.front().text, "Do you want to save changes to " + read->modelName() + "?");

        EXPECT_EQ(savedCurve(control), "none");
        sendFrom(read, std::string("picked_") + c.what);
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), c.held.channel), c.entrysCurve);
        EXPECT_EQ(statusOf(*page), kInStep);
        ASSERT_TRUE(manager->CloseDocument(read, true));
        GuiTest::pumpFor(200);
    }
}

INSTANTIATE_TEST_SUITE_P(At1280x800, ConfigGaugeWrites, ::testing::Values(ShellTest::kAt1280x800));
INSTANTIATE_TEST_SUITE_P(At1024x700, ConfigGaugeWrites, ::testing::Values(ShellTest::kAt1024x700));

} // namespace config_gauge_writes_test_cases
