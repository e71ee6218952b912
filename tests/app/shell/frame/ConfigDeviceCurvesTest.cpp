// An engine monitor behind the gateway simulator whose G3 (a fluid level sender) holds a curve
// under a name that answers to a gauge of this computer, which writes another curve: a custom
// gauge sent and renamed since, or changed since; a custom curve under a catalogue gauge's key,
// or a catalogue curve under a custom gauge's name. Load from Device in the program's window says
// so and keeps the device's curve under its name; the file saved from the read holds the curve,
// opens telling it, is saved again with it, and a send writes it as the device held it.
#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/support/GaugeFiles.h"
#include "app/routes/folders/AppFolders.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/HeldGauges.h"
#include "common/support/HexDigits.h"
#include "standards/database/ImageGauges.h"

#include <filesystem>
#include <functional>

namespace config_device_curves_test_cases {

using namespace Shell;
using ShellTest::selectedIn;

auto& g_boxes = ShellTest::shownBoxes();

constexpr const char* kG3Gauge = "Gauge_16";
constexpr int kFluidLevel = 45;
using Points = std::vector<std::pair<double, double>>;

// The engine monitor's G3 record as its configuration sector holds it: the entry's head and the
// gauge block, up to the next entry.
std::vector<std::uint8_t> g3RecordIn(const std::vector<std::uint8_t>& image)
{
    DBAnlg view;
    if (view.load(image.data(), static_cast<std::uint32_t>(image.size())) != 0)
        return {};
    for (std::uint32_t i = 0; i < view.inputCount(); ++i)
        if (const std::uint8_t* input = view.inputEntry(i); input != nullptr && input[0] == 16)
            if (const std::uint8_t* config = view.configEntry(input[7]))
                return std::vector<std::uint8_t>(config, config + view.configRoom(config));
    return {};
}

class ConfigDeviceCurves : public ShellTest::GatewayWindowTest {
protected:
    bool engineMonitorOnTheBus() const override { return true; }
    bool offersTheProgramsGauges() const override { return true; }

    // The engine monitor holds G3 as a fluid level of fuel with the curve under the key.
    void holdG3Curve(const std::string& key, const std::vector<std::uint8_t>& block)
    {
        holdOnTheDevice(*ShellTest::engineMonitorHolding({ { 16, key, block } }), "Engine room");
        const std::vector<std::uint8_t> record = g3RecordIn(bootloader->programDb());
        ASSERT_GE(record.size(), 8 + block.size());
        ASSERT_TRUE(std::equal(block.begin(), block.end(), record.begin() + 8)) << "the device holds the bytes";
    }
    // The curve a custom gauge of the folder writes under the key.
    static std::vector<std::uint8_t> customCurve(const std::string& name, const std::string& key)
    {
        QuorKitLib::CustomGauge gauge;
        gauge.setName(name);
        EXPECT_EQ(gauge.load(), 0) << name;
        return gauge.deviceBlock(key);
    }
    // The curve and name the file at path gives G3's gauge.
    static std::pair<std::string, std::string> savedG3(const std::string& path)
    {
        const boost::property_tree::ptree file = readFile(path);
        for (const auto& [unnamed, entry] : file.get_child("controls_selected_data"))
            if (entry.get<std::string>("control_name") == kG3Gauge)
                return { entry.get<std::string>("cur_selection", ""), entry.get<std::string>("gauge_block", "") };
        return {};
    }
    static std::string allBoxes()
    {
        std::string text;
        for (const ShellTest::ShownBox& box : g_boxes)
            text += box.caption + ": " + box.text + "\n";
        return text;
    }
};

TEST_F(ConfigDeviceCurves, ACurveThatIsNotTheGaugeItsNameFindsIsReadSavedAndSentAsTheDeviceHoldsIt)
{
    const Points sent { { 0.5, 0 }, { 2.5, 77 }, { 4.5, 100 } };
    const Points changed { { 0.5, 0 }, { 2.5, 70 }, { 4.5, 100 } };
    struct Case {
        const char* what;
        std::string key; // the curve's key on the device
        Points before; // the custom gauge of the folder when the curve went to the device
        std::string gauge; // its name, and after the send: the folder's gauge of that name
        Points after;
        std::function<std::vector<std::uint8_t>()> curve;
        const char* shown; // G3's gauge on the page
        const char* besides; // the gauges of this computer the name answers to, as a box names them
        // What G3's field shows: a curve under a text that answers to gauges of the list is shown
        // as what it is, so that it cannot be taken for one of them.
        const char* field;
    };
    const Case cases[] = {
        // Made by a version that offered the name, then renamed as the Custom Gauge Manager asks.
        { "a custom gauge renamed since", "EQ21_L_T_2\u00B0", sent, "EQ21 tank", sent,
            [&] { return customCurve("EQ21 tank", "EQ21_L_T_2\u00B0"); }, "EQ21_L_T_2",
            "the catalogue's 'VDO, 12V, EU, 3 to 180 R'", "'EQ21_L_T_2' (device's curve)" },
        { "the same with blanks around its name", " EQ21_L_T_2\u00B0 ", sent, "EQ21 tank", sent,
            [&] { return customCurve("EQ21 tank", " EQ21_L_T_2\u00B0 "); }, " EQ21_L_T_2 ",
            "the catalogue's 'VDO, 12V, EU, 3 to 180 R'", "' EQ21_L_T_2 ' (device's curve)" },
        { "a custom gauge changed since", "TANK", sent, "TANK", changed, [&] { return customCurve("TANK", "TANK"); },
            "TANK", "'TANK'", "'TANK' (device's curve)" },
        { "a catalogue curve of another program under a custom gauge's name", "THEIR_TANK", {}, "THEIR_TANK", sent,
            [] { return FakeGauge("THEIR_TANK", "Theirs", kFluidLevel, false, 3).deviceBlock("THEIR_TANK"); },
            "THEIR_TANK", "'THEIR_TANK'", "'THEIR_TANK' (device's curve)" },
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Engine room " + std::to_string(++made);
        if (!c.before.empty())
            saveGaugeFile(c.gauge, kFluidLevel, c.before);
        const std::vector<std::uint8_t> curve = c.curve();
        holdG3Curve(c.key, curve);
        saveGaugeFile(c.gauge, kFluidLevel, c.after);
        // The read names the curve by its key, the file by its name there, which keeps no degree sign.
        const std::string line = std::string("\nG3 Gauge: '") + c.key + "' (" + c.besides + ")";
        const std::string fileLine = std::string("\nG3 Gauge: '") + c.shown + "' (" + c.besides + ")";

        g_boxes.clear();
        CQuorvelinToolkitDoc* read = readDevice();
        ASSERT_NE(read, nullptr);
        CQuorvelinToolkitView* page = readyPage(read);
        ASSERT_NE(page, nullptr);
        GuiTest::saveScreenshot(*frame, "config_device_curves_read_" + std::to_string(made));
        EXPECT_EQ(selectedIn(*page, kG3Gauge), c.field);
        ASSERT_EQ(g_boxes.size(), 1u) << allBoxes();
        EXPECT_EQ(g_boxes.front().caption, "Load configuration from device");
        EXPECT_NE(g_boxes.front().text.find("The engine monitor holds gauge curves other than those of this "
                                            "computer's gauges their names answer to (in brackets)."),
            std::string::npos)
            << g_boxes.front().text;
        EXPECT_NE(g_boxes.front().text.find(line), std::string::npos) << g_boxes.front().text;
        EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");

        g_boxes.clear();
        CQuorvelinToolkitDoc* reopened = saveCloseAndReopen(name);
        ASSERT_NE(reopened, nullptr) << allBoxes();
        EXPECT_EQ(savedG3(savedPath), std::make_pair(std::string(c.shown), hexText(curve)));
        ASSERT_EQ(g_boxes.size(), 1u) << allBoxes();
        EXPECT_NE(g_boxes.front().text.find("\nCurves other than those of this computer's gauges their names answer "
                                            "to (in brackets); the file holds them, and a send writes them as they "
                                            "stand:"
                      + fileLine),
            std::string::npos)
            << g_boxes.front().text;
        page = readyPage(reopened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, kG3Gauge), c.field);
        EXPECT_FALSE(reopened->IsModified());
        GuiTest::saveScreenshot(*frame, "config_device_curves_reopened_" + std::to_string(made));

        // Saved again, the file keeps the curve; sent, the engine monitor holds it again.
        const std::string first = savedPath;
        savedPath = folder.path() + "/" + name + " again.quoc";
        ribbon->runCommand(10004);
        EXPECT_EQ(savedG3(savedPath), savedG3(first));
        bootloader->preloadProgramDb(std::vector<std::uint8_t>(8192, 0xFF));
        selectDevice();
        g_boxes.clear();
        sendToDevice("device_curve");
        EXPECT_TRUE(g_boxes.empty()) << allBoxes();
        EXPECT_EQ(gaugeBlockIn(bootloader->programDb(), 16), curve);

        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
        std::filesystem::remove(getCustomGaugesFolder() + c.gauge + ".quoj");
    }
}

// A curve the page cannot read as a gauge's, whatever bytes the device holds for it: a key that is
// not text, a key or block cut short, a key of no bytes, a head that counts more points than there
// are, or a catalogue gauge's curve under its key with a custom gauge's marker; or no curve, the
// record of a channel without a gauge under a parameter whose list offers gauges. Load from Device
// shows it under a text with the bytes that are not text written out (no gauge as "No Gauge
// Defined"), keeps it as the device holds it and says so; the file saved from the read holds it,
// opens telling the same line, and a send from it writes the record byte for byte.
TEST_F(ConfigDeviceCurves, ACurveThePageCannotReadAsAGaugesIsKeptToldSavedAndSentAsTheDeviceHoldsIt)
{
    QuorKitLib::CustomGauge tank(kFluidLevel);
    for (const auto& [in, out] : Points { { 0.5, 0 }, { 2.5, 50 }, { 4.5, 100 } })
        tank.points().addPoint(in, out);
    std::vector<std::uint8_t> cutInItsKey = tank.deviceBlock("EQ21_L_T_2");
    cutInItsKey.resize(cutInItsKey.size() - 6);
    std::vector<std::uint8_t> noKey = tank.deviceBlock("TANK");
    noKey[18] = 0;
    noKey.resize(noKey.size() - 4);
    std::vector<std::uint8_t> moreCounted = tank.deviceBlock("TANK");
    moreCounted[23] = 200;
    std::vector<std::uint8_t> catalogueAsCustom;
    const QuorKitLib::Gauges catalogue;
    for (const QuorKitLib::Gauges::Entry& entry : catalogue.entries())
        if (entry.first == "EQ21_L_T_2")
            catalogueAsCustom = entry.second->deviceBlock(entry.first);
    ASSERT_FALSE(catalogueAsCustom.empty());
    catalogueAsCustom[16] = 0;
    // From record byte 8, as the program writes a channel without a gauge.
    const std::vector<std::uint8_t> noGauge { 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF };
    const std::string unreadHeading = "The engine monitor holds gauge curves that the page cannot read as a gauge's (what "
                                      "in brackets).";
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
        const char* shown; // G3's gauge on the page
        std::string said; // after the channel, in brackets
        std::string heading; // of the read's box
        // The field's text where it is not the gauge's: a curve under a text that answers to a gauge
        // of the list is shown as the device's.
        const char* field = nullptr;
    };
    const Case cases[] = {
        { "a key that is not text", tank.deviceBlock("EQ21\xFF\xFE_L"), "EQ21\\xFF\\xFE_L",
            "the curve has a name of bytes that are not all text, shown written out as \\xNN", unreadHeading },
        { "a key cut inside its degree sign", tank.deviceBlock("EQ21_L_T_2\xC2"), "EQ21_L_T_2\\xC2",
            "the curve has a name of bytes that are not all text, shown written out as \\xNN", unreadHeading },
        { "a block cut inside its key", cutInItsKey, QuorKitLib::SelectGauge::kUnnamedCurve,
            "the curve is held only in part: its head counts 3 points and a name of 10 bytes (82 bytes in all), "
            "where its record holds 76",
            unreadHeading },
        { "a key of no bytes", noKey, QuorKitLib::SelectGauge::kUnnamedCurve, "the curve has a name of no bytes",
            unreadHeading },
        { "200 points counted over 3", moreCounted, QuorKitLib::SelectGauge::kUnnamedCurve,
            "the curve is held only in part: its head counts 200 points and a name of 4 bytes (3228 bytes in all), "
            "where its record holds 76",
            unreadHeading },
        { "the catalogue's curve marked as a custom gauge's", catalogueAsCustom, "EQ21_L_T_2",
            "the catalogue's 'VDO, 12V, EU, 3 to 180 R'",
            "The engine monitor holds gauge curves other than those of this computer's gauges their names answer to "
            "(in brackets).",
            "'EQ21_L_T_2' (device's curve)" },
        { "a channel without a gauge", noGauge, "No Gauge Defined",
            "the curve is none: the channel has no gauge, where its parameter has gauges", unreadHeading },
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "Unread curve " + std::to_string(++made);
        holdG3Curve("X", c.block);
        const std::vector<std::uint8_t> record = g3RecordIn(bootloader->programDb());
        const std::string line = std::string("\nG3 Gauge: '") + c.shown + "' (" + c.said + ")";
        const std::string field = c.field != nullptr ? c.field : c.shown;

        g_boxes.clear();
        CQuorvelinToolkitDoc* read = readDevice();
        ASSERT_NE(read, nullptr);
        CQuorvelinToolkitView* page = readyPage(read);
        ASSERT_NE(page, nullptr);
        GuiTest::saveScreenshot(*frame, "config_device_unread_curve_read_" + std::to_string(made));
        EXPECT_EQ(selectedIn(*page, kG3Gauge), field);
        ASSERT_EQ(g_boxes.size(), 1u) << allBoxes();
        EXPECT_EQ(g_boxes.front().caption, "Load configuration from device");
        EXPECT_EQ(g_boxes.front().text.rfind(c.heading, 0), 0u) << g_boxes.front().text;
        EXPECT_NE(g_boxes.front().text.find(line), std::string::npos) << g_boxes.front().text;
        EXPECT_EQ(page->deviceInfo()->GetLabel().utf8_string(), "Configuration and Device synchronized");

        g_boxes.clear();
        CQuorvelinToolkitDoc* reopened = saveCloseAndReopen(name);
        ASSERT_NE(reopened, nullptr) << allBoxes();
        EXPECT_EQ(savedG3(savedPath), std::make_pair(std::string(c.shown), hexText(c.block)));
        ASSERT_EQ(g_boxes.size(), 1u) << allBoxes();
        EXPECT_EQ(g_boxes.front().caption, "Open document");
        EXPECT_NE(g_boxes.front().text.find(line), std::string::npos) << g_boxes.front().text;
        page = readyPage(reopened);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(selectedIn(*page, kG3Gauge), field);
        EXPECT_FALSE(reopened->IsModified());
        GuiTest::saveScreenshot(*frame, "config_device_unread_curve_reopened_" + std::to_string(made));

        bootloader->preloadProgramDb(std::vector<std::uint8_t>(8192, 0xFF));
        selectDevice();
        g_boxes.clear();
        sendToDevice("unread_curve");
        EXPECT_TRUE(g_boxes.empty()) << allBoxes();
        EXPECT_EQ(g3RecordIn(bootloader->programDb()), record);

        ASSERT_TRUE(manager->CloseDocuments(true));
        GuiTest::pumpFor(200);
    }
}

} // namespace config_device_curves_test_cases
