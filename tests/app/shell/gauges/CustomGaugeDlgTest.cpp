/*
 * Drives the custom gauge editor through its own controls and handlers, then checks the gauge it
 * edits, the boxes it shows and the files it saves. A test builds a gauge with known points and
 * either runs the editor modally with a scripted callback or opens it modeless to look at it. The
 * editor works on the test's gauge through a raw pointer, so the gauge has to outlive the window.
 * Outputs are stored in pascals, kelvins or percent and converted only for display, which is why
 * expected stored values differ from the typed ones. Modal runs have to be ended from inside their
 * callback by a save or a cancel.
 */
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/gui/plot/CLinePlot.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeExtrapolateDlg.h"
#include "app/shell/gauges/CustomGaugeTable.h"
#include "app/shell/gauges/GaugeDialogFixture.h"
#include "app/shell/gauges/GaugeDialogSupport.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <cmath>
#include <filesystem>

namespace custom_gauge_dlg_test_cases {

namespace {

using QuorKitLib::CustomGauge;
using Points = std::vector<std::pair<double, double>>;

// Pairs of column and width handed to each editor here; column 0 holds the input, column 1 the
// output.
const GuiLib::ColumnWidths kWidths { { 0, 75 }, { 1, 95 } };

// Copies the points in index order and in stored units, not shown ones, so comparing the result
// checks the sorting as well as the values.
Points pointsOf(const CustomGauge& gauge)
{
    Points points;
    for (std::size_t i = 0; i < gauge.points().size(); ++i)
        points.push_back(gauge.points().point(i));
    return points;
}

// Keeps the order of the choice, so a comparison fails on a reordered list as well as on a missing
// entry.
std::vector<std::string> itemsOf(const wxChoice& choice)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < choice.GetCount(); ++i)
        items.push_back(choice.GetString(i).utf8_string());
    return items;
}

// Builds gauges and editors for the tests. Two ways lead to an editor: run blocks until the dialog
// ends and suits saving and cancelling, while open returns at once and has to be paired with close
// before the gauge goes out of scope.
class CustomGaugeEditor : public GaugeDialogTest {
protected:
    // The gauge is not entered in gauges; a test that needs a name to be taken adds it there
    // itself. Type 0 with an empty name stands for a gauge not yet filled in.
    std::shared_ptr<CustomGauge> gauge(std::int32_t type, const std::string& name, const Points& points = {})
    {
        auto made = std::make_shared<CustomGauge>(type);
        made->setName(name);
        for (const auto& point : points)
            made->points().addPoint(point);
        return made;
    }
    // Runs the editor modally: script acts in it; answers how it ended.
    int run(CustomGauge& edited, bool isNew, std::function<void(CustomGaugeDlg&)> act)
    {
        // The script has to be in place before ShowModal, which does not return until the dialog
        // has ended.
        ModalScript script;
        script.then<CustomGaugeDlg>(std::move(act));
        CustomGaugeDlg editor(&edited, gauges, kWidths, isNew, nullptr, boxes.function());
        const int result = editor.ShowModal();
        // Without this, a callback that never ran would take its expectations with it and the test
        // would still pass.
        EXPECT_TRUE(script.finished());
        return result;
    }
    // Destroys an editor opened with open, before the gauge it shows goes.
    static void close(CustomGaugeDlg* editor)
    {
        // Destroy only queues the deletion of a top-level window, so the events are pumped until
        // the weak reference turns null. Returning earlier could leave a live editor pointing at a
        // gauge the test is about to release.
        wxWeakRef<wxWindow> alive(editor);
        editor->Destroy();
        GuiTest::pumpUntil([&] { return !alive; });
    }
    // The editor opened (not modal) for looking at it; closed by the test.
    CustomGaugeDlg* open(CustomGauge& edited, bool isNew = false)
    {
        // Created on the heap because a modeless wx window is deleted through Destroy, which close
        // calls.
        auto* editor = new CustomGaugeDlg(&edited, gauges, kWidths, isNew, nullptr, boxes.function());
        editor->Show();
        GuiTest::pumpFor(50);
        return editor;
    }

    // googletest builds a new fixture for each test, so names added by one test cannot make a save
    // fail in another.
    std::shared_ptr<QuorKitLib::CustomGauges> gauges = std::make_shared<QuorKitLib::CustomGauges>();
};

TEST_F(CustomGaugeEditor, ABlankGaugeStartsAsAFluidLevelAndClosesWithoutAQuestion)
{
    auto blank = gauge(0, "");
    const int result = run(*blank, true, [](CustomGaugeDlg& editor) {
        EXPECT_EQ(editor.nameBox()->GetValue(), "");
        EXPECT_EQ(editor.parameterBox()->GetStringSelection(), "Fluid Level");
        // A new gauge is offered parameters of different kinds; an existing one is held to its own
        // kind, as the type 46 case of the next test shows.
        EXPECT_EQ(itemsOf(*editor.parameterBox()),
            (std::vector<std::string> { "Fluid Level", "Engine Boost Pressure", "Engine Tilt/Trim",
                "Engine Coolant Pressure", "Engine Oil Pressure", "Engine Fuel Pressure", "Transmission Oil Pressure",
                "Engine Oil Temperature", "Engine Temperature", "Transmission Oil Temperature" }));
        // The units follow the parameter: a fluid level has only percent, which also ends up in
        // the column heading.
        EXPECT_EQ(itemsOf(*editor.unitBox()), std::vector<std::string> { "percent" });
        EXPECT_EQ(editor.plot()->count(), 0u);
        EXPECT_EQ(editor.pointList()->GetColLabelValue(1), "Output (percent)");
        EXPECT_FALSE(editor.removeButton()->IsEnabled());
        GuiTest::saveScreenshot(editor, "gauge_editor_blank");
        editor.onCancel();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(boxes.shown.empty());
}

// The unit an editor opens with is looked for in the gauge's name, and the first unit of the list
// is taken when none is found there.
TEST_F(CustomGaugeEditor, UnitsFollowTheParameterAndTheGaugesName)
{
    struct Case {
        std::int32_t type;
        const char* name;
        std::vector<std::string> units;
        const char* chosen;
    };
    const Case cases[] = {
        { 31, "Oil 0-100 PSI", { "bar", "kPa", "PSI" }, "PSI" },
        { 31, "Oil 0-100 psi", { "bar", "kPa", "PSI" }, "bar" },
        { 37, "Coolant 100 to 250\u00B0F", { "deg C", "deg F", "deg K" }, "deg F" },
        { 99, "Gear oil 100 to 250F", { "deg C", "deg F", "deg K" }, "deg C" },
        { 38, "Trim", { "percent" }, "percent" },
        { 46, "Tank", { "percent" }, "percent" }, // opens as a fluid level gauge
    };
    for (const Case& c : cases) {
        auto edited = gauge(c.type, c.name, { { 1, 2 } });
        CustomGaugeDlg* editor = open(*edited);
        EXPECT_EQ(itemsOf(*editor->unitBox()), c.units) << c.name;
        EXPECT_EQ(editor->unitBox()->GetStringSelection(), c.chosen) << c.name;
        EXPECT_EQ(editor->pointList()->GetColLabelValue(1), std::string("Output (") + c.chosen + ")") << c.name;
        // The plot has the output on its X axis and the input on its Y axis, so the X caption
        // repeats the heading of the list's output column.
        EXPECT_EQ(editor->plot()->getXCaption(), std::string("Output (") + c.chosen + ")") << c.name;
        if (c.type == 46) {
            // Opening alone rewrites the type in the gauge itself, from 46 to 45, before anything
            // is saved.
            EXPECT_EQ(edited->dataType(), 45);
            EXPECT_EQ(itemsOf(*editor->parameterBox()), std::vector<std::string> { "Fluid Level" });
        }
        close(editor);
    }
}

TEST_F(CustomGaugeEditor, AnotherParameterShowsTheStoredOutputsInItsUnit)
{
    auto edited = gauge(31, "Oil", { { 0.5, 0 }, { 4.5, 200000 } });
    CustomGaugeDlg* editor = open(*edited);
    // The name "Oil" holds no unit, so bar is shown: 200000 Pa / 100000 = 2.00.
    EXPECT_EQ(editor->pointTable()->cellText(1, "Output"), "2.00");
    // A pressure gauge may only become another pressure: a temperature is offered by a new gauge.
    auto fresh = gauge(0, "", { { 0.5, 0 }, { 4.5, 200000 } });
    CustomGaugeDlg* other = open(*fresh, true);
    // Selecting from code sends no wx event, so fillUnits is called by hand to do what a user's
    // choice would set off.
    other->parameterBox()->SetStringSelection("Engine Temperature");
    other->fillUnits();
    // The stored number stays and is only read differently: 200000 taken as kelvins is 200000 -
    // 273.15 = 199726.85 deg C.
    EXPECT_EQ(other->pointTable()->cellText(1, "Output"), "199726.85");
    EXPECT_EQ(pointsOf(*fresh), (Points { { 0.5, 0 }, { 4.5, 200000 } }));
    close(other);
    close(editor);
}

TEST_F(CustomGaugeEditor, OffsetsMoveEveryOutputByOneShownUnit)
{
    auto edited = gauge(37, "Coolant \u00B0F", { { 1, 300 }, { 4, 360 } });
    CustomGaugeDlg* editor = open(*edited);
    ASSERT_EQ(editor->unitBox()->GetStringSelection(), "deg F");
    editor->offsetOutputs(+1);
    // A step is a difference, so only the scale of the unit counts and not its zero point: 1 deg F
    // is 5/9 K, and 300 becomes about 300.556.
    EXPECT_NEAR(edited->points().point(0).second, 300 + 5.0 / 9, 1e-9);
    EXPECT_NEAR(edited->points().point(1).second, 360 + 5.0 / 9, 1e-9);
    editor->offsetOutputs(-1);
    EXPECT_NEAR(edited->points().point(0).second, 300, 1e-9);
    close(editor);

    // With no points the offset has nothing to move and must not create a point.
    auto empty = gauge(31, "Empty");
    CustomGaugeDlg* none = open(*empty);
    none->offsetOutputs(+1);
    EXPECT_EQ(empty->points().size(), 0u);
    close(none);
}

TEST_F(CustomGaugeEditor, PointsTypedIntoTheListAreSortedAndPlotted)
{
    auto edited = gauge(31, "Oil");
    CustomGaugeDlg* editor = open(*edited);
    auto table = editor->pointTable();
    // The row after the last point takes a new one. Typing only its output gives it the input 0,
    // and 5 bar is stored as 500000 Pa.
    table->setCellText(0, "Output", "5"); // bar: (0, 500000)
    table->setCellText(0, "Input (Volts)", "4.5");
    // Row 1 is the entry row now. The new point (0, 0) sorts before (4.5, 500000), so the next
    // edit has to address it as row 0.
    table->setCellText(1, "Output", "0");
    table->setCellText(0, "Input (Volts)", "0.5"); // the point of output 0 is now first
    EXPECT_EQ(pointsOf(*edited), (Points { { 0.5, 0 }, { 4.5, 500000 } }));
    // The gauge is drawn as two series, the curve and, over the same data, its points.
    ASSERT_EQ(editor->plot()->count(), 2u);
    EXPECT_EQ(editor->plot()->getName(0), "Custom Gauge");
    EXPECT_EQ(editor->plot()->getColor(0), 0x008CFFu);
    EXPECT_EQ(editor->plot()->getName(1), "Custom Gauge Points");
    EXPECT_EQ(editor->plot()->series(1)->style, GUILib::PlotPoints);
    // The plot's ranges are in shown units: 500000 Pa gives an X maximum of 5 bar, and the lowest
    // input, 0.5 V, gives the Y minimum.
    EXPECT_EQ(editor->plot()->getXMax(), 5);
    EXPECT_EQ(editor->plot()->getYMin(), 0.5f);
    // A pasted text that is no number changes nothing and stops nothing.
    table->setCellText(1, "Output", "12abc");
    EXPECT_EQ(pointsOf(*edited), (Points { { 0.5, 0 }, { 4.5, 500000 } }));
    GuiTest::saveScreenshot(*editor, "gauge_editor_points");
    close(editor);
}

TEST_F(CustomGaugeEditor, TabMovesTheCellEditorAlongTheRows)
{
    auto edited = gauge(45, "Tank");
    CustomGaugeDlg* editor = open(*edited);
    CustomGaugeTable* list = editor->pointList();
    list->editCell(0, 0);
    ASSERT_TRUE(list->IsCellEditControlEnabled());
    // Types into whichever cell the grid cursor is on, then sends Tab to its text control. The
    // cursor is read anew at each call, so successive calls follow the moves that Tab makes.
    const auto type = [list](const std::string& text) {
        wxGridCellEditor* cellEditor = list->GetCellEditor(list->GetGridCursorRow(), list->GetGridCursorCol());
        auto* control = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
        // GetCellEditor hands out a counted reference that the caller has to give back; the grid
        // keeps its own, so the control stays valid.
        cellEditor->DecRef();
        ASSERT_NE(control, nullptr);
        control->SetValue(text);
        wxKeyEvent tab(wxEVT_CHAR_HOOK);
        tab.m_keyCode = WXK_TAB;
        tab.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(tab);
        // Lets pending events run, so that the next cell's editor is open before the next call
        // looks for it.
        GuiTest::pumpFor(20);
    };
    type("0.5");
    EXPECT_EQ(list->GetGridCursorCol(), 1);
    type("10");
    // Tab in the last column goes on to the first column of the next row, here the entry row for a
    // second point.
    EXPECT_EQ(list->GetGridCursorRow(), 1);
    EXPECT_EQ(list->GetGridCursorCol(), 0);
    type("4.5");
    type("90");
    EXPECT_EQ(pointsOf(*edited), (Points { { 0.5, 10 }, { 4.5, 90 } }));
    close(editor);
}

TEST_F(CustomGaugeEditor, RemovingAPointOpensTheRowThatTookItsPlace)
{
    auto edited = gauge(45, "Tank", { { 1, 10 }, { 2, 20 }, { 3, 30 } });
    CustomGaugeDlg* editor = open(*edited);
    // Opening and closing the cell editor leaves the cursor on row 1 without an edit in progress,
    // which is the state the Remove button works from.
    editor->pointList()->editCell(1, 1);
    editor->pointList()->DisableCellEditControl();
    EXPECT_TRUE(editor->removeButton()->IsEnabled());
    EXPECT_EQ(editor->pointTable()->selectedRow(), 1u);
    editor->onRemove();
    // Row 1 held (2, 20); (3, 30) moves up into it, and its input cell is opened for editing.
    EXPECT_EQ(pointsOf(*edited), (Points { { 1, 10 }, { 3, 30 } }));
    EXPECT_TRUE(editor->pointList()->IsCellEditControlEnabled());
    EXPECT_EQ(editor->pointList()->GetGridCursorRow(), 1);
    EXPECT_EQ(editor->pointList()->GetGridCursorCol(), 0);
    editor->pointList()->DisableCellEditControl();
    editor->onRemove(); // the last point: nothing moves into its place
    EXPECT_EQ(pointsOf(*edited), (Points { { 1, 10 } }));
    // The button goes off although one point is left, since no point took the removed row's place.
    EXPECT_FALSE(editor->removeButton()->IsEnabled());
    close(editor);
}

TEST_F(CustomGaugeEditor, ExtrapolatesAlongTheEndPointsToTheRequestedRange)
{
    // The end points give a slope of 3.5 V over 50 kPa, or 0.07 V per kPa.
    auto edited = gauge(31, "Oil", { { 1.0, 0 }, { 4.5, 50000 } });
    const int result = run(*edited, false, [](CustomGaugeDlg& editor) {
        editor.unitBox()->SetStringSelection("kPa");
        // The selection made from code sends no event, so the unit change is applied explicitly.
        // The range dialog below then works in kPa, not in bar.
        editor.applyUnits();
        // A second script for the dialog nested in the editor; it has to exist before
        // onExtrapolate, which returns only after that dialog closes.
        ModalScript range;
        range.then<CustomGaugeExtrapolateDlg>([](CustomGaugeExtrapolateDlg& dialog) {
            EXPECT_EQ(dialog.minimumBox()->GetValue(), "0.00");
            EXPECT_EQ(dialog.maximumBox()->GetValue(), "50.00");
            EXPECT_FALSE(dialog.okButton()->IsEnabled()); // the boxes stand at the data
            dialog.maximumBox()->SetValue("100");
            // One bound beyond the data is enough; the minimum still stands at the data's own 0.
            EXPECT_TRUE(dialog.okButton()->IsEnabled());
            dialog.minimumBox()->SetValue("");
            EXPECT_FALSE(dialog.okButton()->IsEnabled());
            dialog.minimumBox()->SetValue("12abc");
            EXPECT_FALSE(dialog.okButton()->IsEnabled());
            dialog.minimumBox()->SetValue("0");
            GuiTest::saveScreenshot(dialog, "gauge_extrapolate");
            dialog.onOk();
        });
        editor.onExtrapolate();
        EXPECT_TRUE(range.finished());
        GuiTest::saveScreenshot(editor, "gauge_editor_extrapolated");
        editor.onSave();
    });
    EXPECT_EQ(result, wxID_OK);
    // Only the upper end gains a point, because the requested minimum equals the lowest output
    // already there.
    ASSERT_EQ(edited->points().size(), 3u);
    // From 50 to 100 kPa at 0.07 V per kPa: 4.5 + 50 * 0.07 = 8.0 V.
    EXPECT_NEAR(edited->points().point(2).first, 8.0, 1e-9);
    EXPECT_NEAR(edited->points().point(2).second, 100000, 1e-6);
}

// The extrapolation's OK follows the texts as the C conversion reads them, and takes only
// finite values: inf, nan and what overflows the plot's range are refused like any non-number.
TEST_F(CustomGaugeEditor, TheExtrapolationTakesOnlyFiniteNumbersBeyondTheData)
{
    // Parsing and acceptance are listed apart, since a text can be a number and still be refused:
    // "inf" converts but is not finite.
    struct Case {
        const char* minimum;
        const char* maximum;
        bool numbers; // both texts are numbers to the C conversion
        bool ok;
    };
    // As in the C conversion, leading blanks and hexadecimal pass (" 0", "0x64" for 100), while
    // anything left over after the number, even one blank as in "100 ", makes it no number.
    const Case cases[] = {
        { "0.00", "50.00", true, false }, // the data's own range
        { "0", "100", true, true },
        { "-5", "50", true, true },
        { "0", "1e2", true, true },
        { " 0", "0x64", true, true },
        { "0", "100 ", false, false },
        { "0", "12abc", false, false },
        { "", "100", false, false },
        { "0", "inf", true, false },
        { "-inf", "50", true, false },
        { "0", "nan", true, false },
        { "nan", "100", true, false },
        { "-INFINITY", "100", true, false },
        { "0", "1e39", true, false }, // beyond single precision
        { "0", "1e999", true, false }, // beyond double precision
    };
    auto edited = gauge(31, "Oil", { { 1.0, 0 }, { 4.5, 50000 } });
    run(*edited, false, [&](CustomGaugeDlg& editor) {
        editor.unitBox()->SetStringSelection("kPa");
        editor.applyUnits();
        ModalScript range;
        range.then<CustomGaugeExtrapolateDlg>([&](CustomGaugeExtrapolateDlg& dialog) {
            // All the cases go through one dialog, which works because a refused OK leaves it
            // open.
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.minimum) + " .. " + c.maximum);
                EXPECT_EQ(GaugeDialogs::isNumericText(c.minimum) && GaugeDialogs::isNumericText(c.maximum), c.numbers);
                dialog.minimumBox()->SetValue(c.minimum);
                dialog.maximumBox()->SetValue(c.maximum);
                EXPECT_EQ(dialog.okButton()->IsEnabled(), c.ok);
                // An accepted pair is checked by the button alone; calling onOk for it would end
                // the dialog before the remaining cases.
                if (!c.ok) {
                    dialog.onOk(); // refused: the plot keeps its range and the dialog stays
                    EXPECT_FLOAT_EQ(editor.plot()->getXMax(), 50.0f);
                    EXPECT_FLOAT_EQ(editor.plot()->getXMin(), 0.0f);
                    EXPECT_TRUE(dialog.IsModal());
                }
            }
            // Ends the dialog with a good range, which also shows that the refusals before it left
            // nothing blocked.
            dialog.minimumBox()->SetValue("0");
            dialog.maximumBox()->SetValue("75");
            dialog.onOk();
        });
        editor.onExtrapolate();
        EXPECT_TRUE(range.finished());
        EXPECT_FLOAT_EQ(editor.plot()->getXMax(), 75.0f);
        editor.onSave();
    });
    ASSERT_EQ(edited->points().size(), 3u);
    // 75 kPa is stored as 75000 Pa.
    EXPECT_NEAR(edited->points().point(2).second, 75000, 1e-6);
}

TEST_F(CustomGaugeEditor, EndPointsOfEqualOutputAreNotExtrapolated)
{
    // The last two points share the output 50000, so the input's change per unit of output would
    // be divided by zero at the upper end.
    auto edited = gauge(31, "Oil", { { 1.0, 0 }, { 2.0, 50000 }, { 3.0, 50000 } });
    boxes.answers = { wxYES, wxYES }; // leaving the unsaved gauges
    run(*edited, false, [](CustomGaugeDlg& editor) {
        ModalScript range;
        range.then<CustomGaugeExtrapolateDlg>([](CustomGaugeExtrapolateDlg& dialog) {
            dialog.maximumBox()->SetValue("9");
            dialog.onOk();
        });
        editor.onExtrapolate();
        editor.onCancel();
    });
    EXPECT_EQ(pointsOf(*edited), (Points { { 1.0, 0 }, { 2.0, 50000 }, { 3.0, 50000 } }));
    // Checked with ASSERT, as front() on an empty vector is undefined.
    ASSERT_FALSE(boxes.shown.empty());
    // The refusal has to be the first box, ahead of anything asked on leaving.
    EXPECT_NE(boxes.shown.front().text.find("same Output value"), std::string::npos);
    // One point: nothing to extrapolate from, no dialog.
    auto single = gauge(31, "One", { { 1.0, 0 } });
    run(*single, false, [](CustomGaugeDlg& editor) {
        editor.onExtrapolate();
        editor.onCancel();
    });
    EXPECT_EQ(single->points().size(), 1u);
}

TEST_F(CustomGaugeEditor, SaveCleansTheNameAndRefusesAnotherGaugesName)
{
    auto other = gauge(31, "Fuel");
    gauges->add("Fuel", other);
    auto edited = gauge(0, "", { { 0.5, 0 }, { 4.5, 1000000 } });
    // One run tries three names in turn: an empty one and a taken one leave the editor open, and
    // the third closes it.
    const int result = run(*edited, true, [](CustomGaugeDlg& editor) {
        editor.onSave();
        editor.nameBox()->SetValue("Fuel");
        editor.onSave();
        editor.nameBox()->SetValue("a/b:c");
        // No event follows this selection, so the type 31 checked below shows that saving reads
        // the parameter box itself.
        editor.parameterBox()->SetStringSelection("Engine Oil Pressure");
        editor.onSave();
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(boxes.texts(),
        (std::vector<std::string> { "Please specify a gauge name before clicking 'Save'",
            "The chosen Gauge Name already exists, please specify different name" }));
    // The cleaned name goes both into the gauge and into the file name.
    EXPECT_EQ(edited->name(), "abc");
    EXPECT_EQ(edited->dataType(), 31);
    EXPECT_TRUE(folder.exists("abc.quoj"));

    // Its own name, unchanged, saves again.
    gauges->add("abc", edited);
    // The registry now holds this very gauge under "abc", so the check for taken names has to pass
    // over the gauge being edited.
    EXPECT_EQ(run(*edited, false, [](CustomGaugeDlg& editor) { editor.onSave(); }), wxID_OK);
    EXPECT_EQ(boxes.shown.size(), 2u);
}

// A configuration keeps a gauge's name without its degree signs: a name that differs from another
// gauge's only by them is refused, as the configuration could not tell the two apart.
TEST_F(CustomGaugeEditor, SaveRefusesANameThatDiffersFromAnotherGaugesOnlyByDegreeSigns)
{
    gauges->add("Tank 90", gauge(45, "Tank 90"));
    auto edited = gauge(45, "Bilge", { { 0.5, 0 } });
    gauges->add("Bilge", edited);
    const int result = run(*edited, false, [](CustomGaugeDlg& editor) {
        // The sign at the end, in the middle and at the front: each name comes down to "Tank 90"
        // once the signs are dropped.
        for (const char* name : { "Tank 90\u00B0", "Tank 9\u00B00", "\u00B0Tank 90" }) {
            editor.nameBox()->SetValue(wxString::FromUTF8(name));
            editor.onSave();
            // A successful save would end the modal state. ASSERT here leaves only the lambda, not
            // the whole test.
            ASSERT_TRUE(editor.IsModal()) << name << " was saved";
        }
        editor.nameBox()->SetValue(wxString::FromUTF8("Bilge\u00B0"));
        editor.onSave(); // its own name with a sign
    });
    EXPECT_EQ(result, wxID_OK);
    const std::string refusal = "The chosen Gauge Name differs from that of the gauge \"Tank 90\" only by degree "
                                "signs, which a configuration does not keep: please specify different name";
    EXPECT_EQ(boxes.texts(), (std::vector<std::string> { refusal, refusal, refusal }));
    // The sign is ignored for comparing only; the gauge and its file keep it.
    EXPECT_EQ(edited->name(), "Bilge\u00B0");
    EXPECT_TRUE(folder.exists("Bilge\u00B0.quoj"));
}

// A save that writes nothing keeps the editor open, says why, and leaves the gauge its name.
TEST_F(CustomGaugeEditor, AFailedSaveKeepsTheEditorOpen)
{
    auto edited = gauge(31, "Oil", { { 0.5, 0 } });
    // The first save puts "Oil" on disk, so the failures below start from a saved gauge.
    ASSERT_EQ(edited->save(), 0);
    // A directory standing where the save writes its ".saving" file makes the write fail, whatever
    // rights the test runs with.
    std::filesystem::create_directory(folder.file("Renamed.quoj.saving"));
    boxes.answers = { wxYES }; // to leave at last without the points
    const int result = run(*edited, false, [this](CustomGaugeDlg& editor) {
        editor.nameBox()->SetValue("Renamed");
        editor.onSave();
        EXPECT_TRUE(editor.IsModal());
        // The new name must not stay on the gauge when its file could not be written.
        EXPECT_EQ(editor.gauge()->name(), "Oil");
        // The name cleaning leaves dots alone, so ".." reaches the save and needs its own refusal.
        editor.nameBox()->SetValue("..");
        editor.onSave();
        // With its folder gone, even the name that saved before fails, for a third reason.
        folder.removeFolder();
        editor.nameBox()->SetValue("Oil");
        editor.onSave();
        editor.gauge()->points().clear(); // nothing to keep
        editor.nameBox()->SetValue("");
        editor.parameterBox()->SetSelection(wxNOT_FOUND);
        editor.onCancel();
        EXPECT_FALSE(editor.IsModal());
    });
    EXPECT_EQ(result, wxID_CANCEL);
    const std::vector<std::string> texts = boxes.texts();
    // At least three, since leaving the editor may add a question after the three failures; the
    // indexing below depends on it.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_NE(texts[0].find("The gauge was not saved. The file \""), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("Renamed.quoj\" could not be written (Is a directory)."), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"..\" cannot be the name of a gauge file."), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("does not exist."), std::string::npos) << texts[2];
    EXPECT_EQ(edited->name(), "Oil");
}

TEST_F(CustomGaugeEditor, CancelAsksOnlyWhenSomethingWouldBeLost)
{
    auto saved = gauge(31, "Oil", { { 0.5, 0 }, { 4.5, 1000000 } });
    // Saving first makes the gauge and its file agree, so that the first cancel has nothing to
    // lose.
    ASSERT_EQ(saved->save(), 0);
    // Unchanged: closes at once.
    EXPECT_EQ(run(*saved, false, [](CustomGaugeDlg& editor) { editor.onCancel(); }), wxID_CANCEL);
    EXPECT_TRUE(boxes.shown.empty());
    // A changed point: "Discard changes?", No keeps the editor, Yes closes it.
    boxes.answers = { wxNO, wxYES };
    EXPECT_EQ(run(*saved,
                  false,
                  [](CustomGaugeDlg& editor) {
                      // A single changed input, 0.5 to 0.6, is enough to bring up the question.
                      editor.pointTable()->setCellText(0, "Input (Volts)", "0.6");
                      editor.onCancel();
                      // No was answered, so the editor must still be running; the second cancel
                      // gets the Yes.
                      EXPECT_TRUE(editor.IsModal());
                      editor.onCancel();
                  }),
        wxID_CANCEL);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string> { "Discard changes?", "Discard changes?" }));
    // A name typed anew: "Are you sure you want to exit?".
    boxes.shown.clear();
    boxes.answers = { wxYES };
    run(*saved, false, [](CustomGaugeDlg& editor) {
        // Only the name box differs here, and that leads to a different question from the one for
        // changed points.
        editor.nameBox()->SetValue("Other");
        editor.onCancel();
    });
    EXPECT_EQ(boxes.texts(), std::vector<std::string> { "Are you sure you want to exit?" });
}

TEST_F(CustomGaugeEditor, EnterDoesNothingAndEscapeCancels)
{
    auto blank = gauge(0, "");
    const int result = run(*blank, true, [](CustomGaugeDlg& editor) {
        // Return comes first because Escape ends the dialog, after which there would be no modal
        // state left to check.
        for (const int key : { WXK_RETURN, WXK_ESCAPE }) {
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = key;
            press.SetEventObject(&editor);
            editor.ProcessWindowEvent(press);
            if (key == WXK_RETURN) {
                EXPECT_TRUE(editor.IsModal());
            }
        }
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

// Needs no window or fixture: the cleaning is a plain function from text to text.
TEST(CustomGaugeName, SavedNamesLoseTheCharactersFilesCannotHave)
{
    EXPECT_EQ(cleanGaugeName("a/b:c"), "abc");
    // A name made only of such characters comes back empty, without a substitute.
    EXPECT_EQ(cleanGaugeName("\\/:*?\"<>|"), "");
    // Blanks, hyphens and parentheses are allowed in file names and stay as they are.
    EXPECT_EQ(cleanGaugeName("Oil 0-100 PSI (port)"), "Oil 0-100 PSI (port)");
}

} // namespace

} // namespace custom_gauge_dlg_test_cases
