// The boxes that opening a configuration file shows, as a desktop shows them: whatever the file's
// values hold (control characters, line and paragraph separators, direction controls, long runs
// of wide characters), each box stands within its screen with its button on it, and shows the
// values on their line and in their order; a list the box shortens says how many it leaves out.
// ctest runs each suite under a window manager on a screen of the size the suite names.
#include "app/shell/support/EngineMonitorFiles.h"
#include "app/shell/support/GatewayWindowFixture.h"
#include "app/shell/support/ServerWindows.h"

#include <cstdio>
#include <map>
#include <sstream>

#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace boxes_on_the_screen_test_cases {

using namespace Shell;

// Watches the program's message boxes as the X server shows them: once the window manager has
// mapped and framed one, its place and text are kept, the screen under it pictured, and its OK
// pressed as a user would.
class BoxWatch : public wxModalDialogHook {
public:
    struct Seen_s {
        std::string text;
        std::optional<wxRect> framed;
        // The least the box needs for its text and buttons, and what the window manager puts round
        // it: a window manager keeps a frame within the screen and cuts off what does not fit.
        wxSize needed;
        wxSize decoration;
    };

    BoxWatch()
    {
        Register();
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { look(); });
    }
    ~BoxWatch() override { Unregister(); }

    std::string picture;
    std::vector<Seen_s> seen;

protected:
    int Enter(wxDialog* dialog) override
    {
        m_box = dynamic_cast<wxMessageDialog*>(dialog);
        if (m_box == nullptr)
            return wxID_NONE;
        seen.push_back({ m_box->GetMessage().utf8_string(), std::nullopt, {}, {} });
        m_looks = 0;
        m_timer.Start(100);
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { m_timer.Stop(); }

private:
    void look()
    {
        using Response = void (*)(void*, int);
        constexpr int kResponseOk = -5;
        void* widget = m_box != nullptr ? m_box->GetHandle() : nullptr;
        const std::optional<wxRect> framed = ShellTest::serverFramedRect(ShellTest::xWindowOfWidget(widget));
        // Given up on after 20 s: the box is ended all the same, unmeasured.
        if (!framed && ++m_looks < 200)
            return;
        m_timer.Stop();
        if (framed) {
            // Its final place: the window manager may move a box once it has framed it.
            GuiTest::pumpFor(300);
            const unsigned long id = ShellTest::xWindowOfWidget(widget);
            seen.back().framed = ShellTest::serverFramedRect(id);
            if (const std::vector<int> extents = ShellTest::frameExtents(id); !extents.empty())
                seen.back().decoration = wxSize(extents[0] + extents[1], extents[2] + extents[3]);
            // The least width (its widest word and buttons), and the least height at the width
            // the box was given.
            using PreferredWidth = void (*)(void*, int*, int*);
            using PreferredHeight = void (*)(void*, int, int*, int*);
            using AllocatedWidth = int (*)(void*);
            auto width = reinterpret_cast<PreferredWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_width"));
            auto height
                = reinterpret_cast<PreferredHeight>(dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_height_for_width"));
            auto given = reinterpret_cast<AllocatedWidth>(dlsym(RTLD_DEFAULT, "gtk_widget_get_allocated_width"));
            int natural = 0;
            if (width != nullptr && height != nullptr && given != nullptr) {
                width(widget, &seen.back().needed.x, &natural);
                height(widget, given(widget), &seen.back().needed.y, &natural);
            }
            const wxRect screen = wxDisplay(0u).GetGeometry();
            if (seen.back().framed && seen.back().framed->Intersects(screen))
                GuiTest::saveScreenArea(
                    seen.back().framed->Intersect(screen), picture + "_" + std::to_string(seen.size()));
        }
        auto respond = reinterpret_cast<Response>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
        if (respond != nullptr && widget != nullptr)
            respond(widget, kResponseOk);
    }

    wxMessageDialog* m_box = nullptr;
    wxTimer m_timer;
    int m_looks = 0;
};

// A value of each control an engine monitor's file names; the file refused or opened with boxes.
struct Case_s {
    const char* name;
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<std::string> leftOut = {};
    // A path of no file to open in its place, which the box names.
    std::string missing = {};
    // Controls the page has not, given beside the others: each is left out, and told.
    std::size_t unknownControls = 0;
};

// Each list of a box's text (a line ending in ':' and the lines under it) by its heading: how many
// entries it names, shown or counted in its "(and N more)".
std::map<std::string, std::size_t> listedCounts(std::string text)
{
    const std::string zeroWidthSpace = "\xE2\x80\x8B";
    for (std::size_t at = text.find(zeroWidthSpace); at != std::string::npos; at = text.find(zeroWidthSpace, at))
        text.erase(at, zeroWidthSpace.size());
    std::map<std::string, std::size_t> counts;
    std::string heading;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == ':') {
            heading = line;
        } else if (line.empty()) {
            heading.clear();
        } else if (!heading.empty()) {
            std::size_t more = 0;
            counts[heading] += std::sscanf(line.c_str(), "(and %zu more)", &more) == 1 ? more : 1;
        }
    }
    return counts;
}

std::string repeated(const std::string& text, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

class BoxesOnTheScreen : public ShellTest::GatewayWindowTest {
protected:
    bool offersTheProgramsGauges() const override { return true; }

    // Every box that opening the case's file shows fits the screen whole, its text on as many
    // lines as the program's own text has, in the order it was written.
    void expectEveryBoxOnTheScreen(const std::string& screenName)
    {
        const wxRect screen = wxDisplay(0u).GetGeometry();
        // G3 to G6 measure fluid levels, which have gauges to show; every gauge is one that this
        // computer does not have.
        const auto gauges = [](const std::string& name) {
            std::vector<std::pair<std::string, std::string>> values;
            for (int channel = 14; channel <= 19; ++channel) {
                if (channel >= 16) {
                    values.push_back({ "Parameter_" + std::to_string(channel), "Fluid Level" });
                    values.push_back({ "RefVal_" + std::to_string(channel), "Oil" });
                }
                values.push_back({ "Gauge_" + std::to_string(channel), name });
            }
            return values;
        };
        const std::vector<Case_s> cases = {
            { "control_characters_then_a_long_run",
                { { "Trigger_6", std::string(50, '\a') + std::string(31950, 'B') } } },
            { "line_separators", { { "Trigger_6", repeated("\xE2\x80\xA8", 60) } } },
            { "paragraph_separators", { { "Trigger_6", repeated("\xE2\x80\xA9", 60) } } },
            { "right_to_left_override",
                { { "Trigger_6",
                    "\xE2\x80\xAE"
                    "evobA, level 5" } } },
            { "wide_characters", { { "Trigger_6", repeated("\xEF\xB7\xBD", 60) } } },
            { "six_gauges_with_line_separators", gauges("Tank " + repeated("\xE2\x80\xA8", 60)) },
            { "six_gauges_with_wide_names", gauges(repeated("\xE6\xBC\xA2", 70)) },
            // Every value left out but the channels' parameters: the box lists a few.
            { "values_left_out", {}, { "Instance", "RefVal", "Gauge", "Current Feed", "Trigger", "Level", "Ratio" } },
            // Values missing, and controls the page has not: both lists in one box.
            { "values_missing_and_controls_left_out", {}, { "Instance", "RefVal", "Gauge", "Trigger" }, {}, 14 },
            { "a_long_path_of_no_file", {}, {}, folder.path() + repeated("/" + std::string(200, 'd'), 15) + "/x.quoc" },
            { "a_name_with_line_separators", {}, {},
                folder.path() + "/boat" + repeated("\xE2\x80\xA8", 60) + "\xE2\x80\xAE.quoc" },
        };
        BoxWatch boxes;
        setMessageBoxSink(nullptr);
        for (const Case_s& c : cases) {
            SCOPED_TRACE(c.name);
            boxes.seen.clear();
            boxes.picture = "boxes_on_the_screen_" + screenName + "_" + c.name;
            std::string path = c.missing;
            if (path.empty()) {
                path = folder.path() + "/" + c.name + ".quoc";
                std::string text = ShellTest::engineMonitorFileText(c.values, c.leftOut);
                if (c.unknownControls > 0) {
                    boost::property_tree::ptree file;
                    std::istringstream in(text);
                    boost::property_tree::read_json(in, file);
                    for (std::size_t i = 0; i < c.unknownControls; ++i) {
                        boost::property_tree::ptree control;
                        control.put("control_name", "Level of a channel of a later version_" + std::to_string(40 + i));
                        control.put("value", "3.0");
                        file.get_child("controls_selected_data").push_back({ "", control });
                    }
                    std::ostringstream out;
                    boost::property_tree::write_json(out, file);
                    text = out.str();
                }
                ASSERT_EQ(writeConfigFile(path, text), 0);
            }
            CQuorvelinToolkitDoc* opened = manager->openDocument(path);
            ASSERT_FALSE(boxes.seen.empty()) << "no box";
            // What the program told of the file's values, before a box shows it.
            const std::string told
                = opened != nullptr && opened->getControls() ? opened->getControls()->valueNotesText() : "";
            for (const BoxWatch::Seen_s& box : boxes.seen) {
                ASSERT_TRUE(box.framed) << "the box was never framed on the screen: " << box.text.substr(0, 200);
                EXPECT_TRUE(screen.Contains(*box.framed))
                    << "box at " << box.framed->x << "," << box.framed->y << " size " << box.framed->width << "x"
                    << box.framed->height << " on a screen of " << screen.width << "x" << screen.height;
                const wxSize needed = box.needed + box.decoration;
                EXPECT_TRUE(box.needed.x > 0 && needed.x <= screen.width && needed.y <= screen.height)
                    << "the box needs " << needed.x << "x" << needed.y << " with its frame on a screen of "
                    << screen.width << "x" << screen.height;
                for (const char* breaking : { "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAE" }) {
                    EXPECT_EQ(box.text.find(breaking), std::string::npos) << box.text.substr(0, 200);
                }
                // On no more lines than the program's own text takes.
                const bool values = !told.empty() && box.text.rfind(told.substr(0, 30), 0) == 0;
                EXPECT_LE(std::count(box.text.begin(), box.text.end(), '\n'),
                    values ? std::count(told.begin(), told.end(), '\n') : 12)
                    << box.text.substr(0, 200);
                // Every list a box shortens says how many it leaves out: the box names as many
                // entries of each as the program told.
                if (values) {
                    EXPECT_EQ(listedCounts(box.text), listedCounts(told)) << box.text;
                    EXPECT_NE(box.text.substr(box.text.size() - 3), "...") << box.text;
                }
            }
            if (opened != nullptr) {
                opened->Modify(false); // no save question
                ASSERT_TRUE(manager->CloseDocument(opened, true));
            }
            GuiTest::pumpFor(100);
        }
        ShellTest::keepBoxes(wxOK);
    }
};

class BoxesOnTheScreenAt1024x700 : public BoxesOnTheScreen { };
class BoxesOnTheScreenAt1280x800 : public BoxesOnTheScreen { };

TEST_F(BoxesOnTheScreenAt1024x700, EveryBoxOfAFilesValuesStandsWithinTheScreen)
{
    expectEveryBoxOnTheScreen("1024x700");
}

TEST_F(BoxesOnTheScreenAt1280x800, EveryBoxOfAFilesValuesStandsWithinTheScreen)
{
    expectEveryBoxOnTheScreen("1280x800");
}

} // namespace boxes_on_the_screen_test_cases
