/*
 * Drives the custom gauge manager, its template chooser and the gauge editor through scripted
 * modal sessions over gauge files on disk. A manager test queues one step per dialog it expects,
 * in order of appearance, and hands the script to run, which adds the closing step and shows the
 * manager. A step that opens another dialog stays blocked in that handler while the following step
 * works on the new dialog. Message boxes go to the fixture's recorder, which keeps their texts and
 * supplies the answers, so a test ends by comparing files, list rows and recorded texts. The file
 * name rule for imports is tested apart, with no dialog.
 */
#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/custom/GaugeFile.h"
#include "app/gauges/registry/Interpolations.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/gui/plot/CLinePlot.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeExtrapolateDlg.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "app/shell/gauges/CustomGaugeTemplateDlg.h"
#include "app/shell/gauges/GaugeDialogFixture.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace custom_gauge_man_dlg_test_cases {

namespace {

using QuorKitLib::CustomGauge;
using Points = std::vector<std::pair<double, double>>;

const GuiLib::ColumnWidths kWidths { { 0, 75 }, { 1, 95 } };

// The exact bytes a saved oil gauge must have: CRLF line ends, four-space indents and numbers
// written as strings. Outputs are in the stored unit, where 1 bar is 100000, so "1000000" is 10
// bar. Three tests compare whole files with this text, so a change in the writer's layout shows up
// in each of them.
const char* const kOilFile = "{\r\n"
                             "    \"file type\": \"Custom Gauge\",\r\n"
                             "    \"rdt description\": \"Engine Oil Pressure\",\r\n"
                             "    \"rdt\": \"31\",\r\n"
                             "    \"points\": [\r\n"
                             "        {\r\n"
                             "            \"in\": \"0.5\",\r\n"
                             "            \"out\": \"0\"\r\n"
                             "        },\r\n"
                             "        {\r\n"
                             "            \"in\": \"4.5\",\r\n"
                             "            \"out\": \"1000000\"\r\n"
                             "        }\r\n"
                             "    ]\r\n"
                             "}\r\n";

// The manager with its file choosers answered by the test.
class TestManager : public CustomGaugeManDlg {
public:
    using CustomGaugeManDlg::CustomGaugeManDlg;
    // The answer to the next export request. An empty string stands for a cancelled chooser, so a
    // test must set this before it calls onSaveToFile.
    std::string exportPath;
    std::string importPath;
    // The name the manager last proposed for an export. It is set only when the chooser is asked,
    // so it also shows that the request got that far.
    std::string exportOffered;

protected:
    std::string chooseExportPath(const std::string& name) override
    {
        exportOffered = name;
        return exportPath;
    }
    std::string chooseImportPath() override { return importPath; }
};

// Rows come back in display order and as UTF-8, so they compare directly with the byte strings of
// the tests. They are the texts shown, which may be escaped forms of the gauge names.
std::vector<std::string> itemsOf(const wxListBox& list)
{
    std::vector<std::string> items;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        items.push_back(list.GetString(i).utf8_string());
    return items;
}

// Copies the curve by value in table order, so two curves compare with a single EXPECT_EQ and a
// copy stays as it was when the gauge is edited later.
Points pointsOf(const CommonLib::InterpolationTable& table)
{
    Points points;
    for (std::size_t i = 0; i < table.size(); ++i)
        points.push_back(table.point(i));
    return points;
}

class CustomGaugeManager : public GaugeDialogTest {
protected:
    // Writes the file through the gauge's own save, so it has the layout the program produces.
    // Outputs are given in the stored unit, not in bar. The ASSERT leaves only this helper: on a
    // failed save the test is marked as failed but runs on.
    void saveGauge(const std::string& name, std::int32_t type, const Points& points)
    {
        CustomGauge gauge(type);
        gauge.setName(name);
        for (const auto& point : points)
            gauge.points().addPoint(point);
        ASSERT_EQ(gauge.save(), 0);
    }
    // Runs the manager modally with the script's steps; the last step closes it.
    void run(ModalScript& script, TestManager*& manager)
    {
        TestManager dialog(kWidths, nullptr, boxes.function());
        manager = &dialog;
        // Has to be queued before ShowModal, which returns only after some step has called
        // EndModal.
        script.then<TestManager>([](TestManager& shown) { shown.EndModal(wxID_OK); });
        dialog.ShowModal();
        // Catches a dialog that did not appear: its step, and those queued behind it, would still
        // be waiting.
        EXPECT_TRUE(script.finished());
        // The dialog lives on this stack frame, so the pointer is cleared before it would dangle.
        manager = nullptr;
    }
    // wxWidgets sends no event when a selection is set from code, so the handler is called by hand
    // to let the manager follow it. The name must be the row's text as displayed, escapes
    // included.
    void select(TestManager& manager, const std::string& name)
    {
        manager.list()->SetStringSelection(wxString::FromUTF8(name));
        manager.onSelectionChanged();
    }

    // Points to the dialog only while run is showing it, and is null before and after.
    TestManager* manager = nullptr;
};

TEST_F(CustomGaugeManager, ListsTheGaugeFilesAndOffersBlankThenTheCustomAndCatalogueTemplates)
{
    // Saved in the reverse of the expected order, so the list check cannot pass merely by showing
    // the gauges as they were created.
    saveGauge("b tank", 45, { { 1, 0 } });
    saveGauge("A oil", 31, { { 1, 0 } });
    folder.write("notes.txt", "not a gauge");
    ModalScript script;
    script.then<TestManager>([](TestManager& shown) {
        EXPECT_EQ(itemsOf(*shown.list()), (std::vector<std::string> { "A oil", "b tank" }));
        EXPECT_FALSE(shown.editButton()->IsEnabled());
        EXPECT_FALSE(shown.deleteButton()->IsEnabled());
        EXPECT_FALSE(shown.saveButton()->IsEnabled());
        GuiTest::saveScreenshot(shown, "gauge_manager");
        shown.onCreateNew();
    });
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) {
        const wxListBox& list = *chooser.list();
        // One blank row, the two saved gauges and 187 catalogue gauges make 190 rows. The
        // catalogue therefore starts at index 3 and ends at index 189; adding a catalogue gauge
        // shifts these numbers.
        ASSERT_EQ(list.GetCount(), 1u + 2 + 187);
        EXPECT_EQ(list.GetString(0), "--blank--");
        EXPECT_EQ(list.GetSelection(), 0);
        EXPECT_EQ(list.GetString(1), "A oil");
        EXPECT_EQ(list.GetString(2), "b tank");
        EXPECT_EQ(list.GetString(3), "Fluid Level VDO, 12V, EU, 3 to 180 R");
        EXPECT_EQ(list.GetString(189), "Engine Tilt/Trim Yamaha Sender Only, 10 to 280 R");
        GuiTest::saveScreenshot(chooser, "gauge_template_chooser");
        // Cancelling the chooser must lead straight back to the manager: no editor step is queued,
        // and the next step is the one that closes the manager.
        chooser.EndModal(wxID_CANCEL);
    });
    run(script, manager);
    EXPECT_TRUE(boxes.shown.empty());
}

// The whole road of a gauge started from a catalogue sender: "[C]" copy, a point edited, the
// outputs offset, extrapolated, saved, and found again in the list.
TEST_F(CustomGaugeManager, CreatesAGaugeFromTheCopyOfACatalogueGauge)
{
    // The copy is named after its source with "[C] " in front. That prefix is four characters
    // long, so substr(4) gives the name under which the chooser lists the catalogue gauge.
    const std::string name = "[C] Engine Oil Pressure VDO, 12V, EU, 0 to 5 Bar";
    QuorKitLib::Interpolations tables;
    // Taken by value before the dialogs run, so it still holds the untouched curve when the sizes
    // are compared at the end.
    const Points catalogue = pointsOf(*QuorKitLib::Interpolations::find("P_B_Table 3"));
    ModalScript script;
    script.then<TestManager>([](TestManager& shown) { shown.onCreateNew(); });
    script.then<CustomGaugeTemplateDlg>([&name](CustomGaugeTemplateDlg& chooser) {
        ASSERT_TRUE(chooser.list()->SetStringSelection(wxString::FromUTF8(name.substr(4))));
        chooser.onOk();
        ASSERT_NE(chooser.chosen(), nullptr);
        EXPECT_FALSE(chooser.chosen()->isCustom());
    });
    script.then<CustomGaugeDlg>([&](CustomGaugeDlg& editor) {
        CustomGauge& gauge = *editor.gauge();
        EXPECT_EQ(gauge.name(), name);
        EXPECT_EQ(editor.nameBox()->GetValue().utf8_string(), name);
        EXPECT_EQ(gauge.dataType(), 31);
        EXPECT_EQ(editor.parameterBox()->GetStringSelection(), "Engine Oil Pressure");
        // Ohms of the catalogue table, taken over as they are; the user makes them volts.
        EXPECT_EQ(pointsOf(gauge.points()), catalogue);
        auto table = editor.pointTable();
        table->setCellText(0, "Input (Volts)", "0.5"); // 10 ohms become 0.5 V
        EXPECT_EQ(gauge.points().point(0).first, 0.5);
        editor.offsetOutputs(+1); // one bar up
        // The first output was 0 and the offset is one step of the shown unit: 0 + 1 bar = 100000
        // stored.
        EXPECT_EQ(gauge.points().point(0).second, 100000);
        // A separate script for the dialog that onExtrapolate opens. It has to be filled before
        // that call, which blocks until the dialog is answered, and finished() can then be checked
        // at once, before the editor goes on.
        ModalScript range;
        range.then<CustomGaugeExtrapolateDlg>([](CustomGaugeExtrapolateDlg& dialog) {
            dialog.maximumBox()->SetValue("7");
            dialog.onOk();
        });
        editor.onExtrapolate();
        EXPECT_TRUE(range.finished());
        // Extrapolating to 7 bar adds a single point at the end, with the output 7 * 100000 =
        // 700000, and leaves the number of existing points as it was.
        EXPECT_EQ(gauge.points().size(), catalogue.size() + 1);
        EXPECT_EQ(gauge.points().point(gauge.points().size() - 1).second, 700000);
        GuiTest::saveScreenshot(editor, "gauge_editor_catalogue_copy");
        editor.onSave();
    });
    script.then<TestManager>([&name](TestManager& shown) {
        EXPECT_EQ(itemsOf(*shown.list()), std::vector<std::string> { name });
        EXPECT_NE(shown.gauges()->gauges().count(name), 0u);
    });
    run(script, manager);
    EXPECT_TRUE(boxes.shown.empty());
    // The file holds the edited curve, in the file layout.
    CustomGauge saved;
    // load takes no path and finds the file by the gauge's name, so the name has to be set first.
    // A result of 0 means success.
    saved.setName(name);
    ASSERT_EQ(saved.load(), 0);
    EXPECT_EQ(saved.dataType(), 31);
    EXPECT_EQ(saved.points().size(), catalogue.size() + 1);
    // Compares the whole text and not just the values, so a save that bypassed the common
    // formatter would fail here.
    EXPECT_EQ(folder.read(name + ".quoj"), QuorKitLib::formatGaugeFile(31, saved.points()));
}

TEST_F(CustomGaugeManager, ABlankGaugeSavedFromTheEditorIsWrittenInTheFileLayout)
{
    ModalScript script;
    script.then<TestManager>([](TestManager& shown) { shown.onCreateNew(); });
    // Nothing is selected by hand: the chooser opens with row 0, the blank gauge, already chosen,
    // so OK alone takes it.
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) { chooser.onOk(); });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        EXPECT_EQ(editor.nameBox()->GetValue(), "");
        editor.nameBox()->SetValue("Oil");
        editor.parameterBox()->SetStringSelection("Engine Oil Pressure");
        // Choosing the parameter from code raises no event, so the unit choice is refilled by
        // hand. This comes before the cells are filled, because the "10" typed below is to be read
        // as 10 bar and stored as 1000000.
        editor.fillUnits();
        auto table = editor.pointTable();
        table->setCellText(0, "Input (Volts)", "0.5"); // (0.5 V, 0 bar)
        table->setCellText(1, "Output", "10"); // (0 V, 10 bar), kept after it by output
        table->setCellText(1, "Input (Volts)", "4.5");
        editor.onSave();
    });
    run(script, manager);
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);
}

TEST_F(CustomGaugeManager, CancellingANewGaugeLeavesListAndFolderAlone)
{
    ModalScript script;
    script.then<TestManager>([](TestManager& shown) { shown.onCreateNew(); });
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) { chooser.onOk(); });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) { editor.onCancel(); });
    script.then<TestManager>([](TestManager& shown) { EXPECT_EQ(shown.list()->GetCount(), 0u); });
    run(script, manager);
    // Counts every directory entry whatever its extension, so a half-written file left behind
    // would fail the test as well as a finished gauge.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 0);
}

TEST_F(CustomGaugeManager, ACustomTemplateStartsAsACopyThatMustBeRenamed)
{
    saveGauge("Oil", 31, { { 0.5, 0 }, { 4.5, 1000000 } });
    ModalScript script;
    script.then<TestManager>([](TestManager& shown) { shown.onCreateNew(); });
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) {
        // Row 0 is the blank gauge, so row 1 is the only custom gauge in the folder, "Oil".
        chooser.list()->SetSelection(1);
        chooser.onOk();
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        EXPECT_EQ(editor.nameBox()->GetValue(), "Oil");
        EXPECT_EQ(editor.gauge()->points().size(), 2u);
        // The refusal shows a box and leaves the editor open, which is why the same step can go on
        // to rename and save again.
        editor.onSave(); // the template's own name is taken
        editor.nameBox()->SetValue("Oil copy");
        editor.onSave();
    });
    run(script, manager);
    EXPECT_EQ(boxes.texts(), std::vector<std::string> { "The chosen Gauge Name already exists, please specify different name" });
    // The two files can be equal byte for byte because a gauge's name is not written inside its
    // file; only the file name carries it.
    EXPECT_EQ(folder.read("Oil copy.quoj"), folder.read("Oil.quoj"));
}

// A rename writes the new file first; the old one goes only once it stands.
TEST_F(CustomGaugeManager, RenamingKeepsThePlaceAndReplacesTheFile)
{
    saveGauge("A", 45, { { 1, 0 } });
    saveGauge("B", 45, { { 2, 0 } });
    saveGauge("C", 45, { { 3, 0 } });
    // A directory occupies the name the save needs for its intermediate file, so writing "Blocked"
    // fails without any change to access rights.
    std::filesystem::create_directory(folder.file("Blocked.quoj.saving"));
    ModalScript script;
    script.then<TestManager>([this](TestManager& shown) {
        select(shown, "B");
        shown.onEdit();
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        editor.nameBox()->SetValue("Blocked"); // cannot be written: the editor stays
        editor.onSave();
        // Still modal means the failed save did not end the dialog, so the user keeps the edits
        // and can try another name.
        EXPECT_TRUE(editor.IsModal());
        editor.nameBox()->SetValue("Z");
        editor.onSave();
    });
    script.then<TestManager>([](TestManager& shown) {
        // Sorting the list again would give A, C, Z. The renamed gauge stays in row 1 instead, and
        // the selection stays on it.
        EXPECT_EQ(itemsOf(*shown.list()), (std::vector<std::string> { "A", "Z", "C" }));
        EXPECT_EQ(shown.list()->GetSelection(), 1);
        EXPECT_EQ(shown.gauges()->gauges().count("B"), 0u);
        EXPECT_EQ(shown.gauges()->gauges().count("Z"), 1u);
    });
    run(script, manager);
    EXPECT_FALSE(folder.exists("B.quoj"));
    EXPECT_TRUE(folder.exists("Z.quoj"));
    EXPECT_FALSE(folder.exists("Blocked.quoj"));
    // The one box belongs to the failed save; the rename that works says nothing. ASSERT is used
    // because the next line reads the first element.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("could not be written"), std::string::npos);
}

TEST_F(CustomGaugeManager, EditingReloadsTheFileAndRefusesOneThatIsNoGauge)
{
    saveGauge("Oil", 31, { { 0.5, 0 }, { 4.5, 1000000 } });
    folder.write("Broken.quoj", "{ no gauge");
    ModalScript script;
    script.then<TestManager>([this](TestManager& shown) {
        // The first two calls end in a message box, so the next dialog to appear is the editor for
        // "Oil", opened by the third.
        shown.onEdit(); // nothing selected
        select(shown, "Broken");
        shown.onEdit();
        select(shown, "Oil");
        shown.onEdit();
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        EXPECT_EQ(editor.gauge()->points().size(), 2u);
        EXPECT_EQ(editor.unitBox()->GetStringSelection(), "bar");
        editor.pointTable()->setCellText(0, "Output", "3");
        GuiTest::saveScreenshot(editor, "gauge_editor_existing");
        editor.nameBox()->SetValue("Renamed but cancelled");
        editor.onCancel(); // no answer given: stays
        EXPECT_TRUE(editor.IsModal());
        // With the old name back only the point differs, and the question changes: the renamed
        // gauge was asked "Are you sure you want to exit?", this one is asked "Discard changes?".
        // Neither gets an answer, so the editor stays open both times.
        editor.nameBox()->SetValue("Oil");
        editor.onCancel();
        EXPECT_TRUE(editor.IsModal());
        editor.EndModal(wxID_CANCEL);
    });
    script.then<TestManager>([](TestManager& shown) {
        shown.onEdit(); // the unsaved edit is dropped: the file is read again
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        // The output would be 300000 if the 3 bar typed earlier had survived. As nothing is
        // changed this time, onCancel closes without a question, and no fifth box is recorded.
        EXPECT_EQ(editor.gauge()->points().point(0).second, 0);
        editor.onCancel();
    });
    run(script, manager);
    EXPECT_EQ(boxes.texts(),
        (std::vector<std::string> { "Select a gauge to 'Edit' first",
            "The gauge \"Broken\" cannot be edited: its file is no JSON (line 1: expected key string).",
            "Are you sure you want to exit?", "Discard changes?" }));
}

TEST_F(CustomGaugeManager, DeletingAsksAndRemovesTheFile)
{
    saveGauge("Oil", 31, { { 0.5, 0 } });
    saveGauge("Tank", 45, { { 0.5, 0 } });
    // The answers are for the two questions, in order. The notice that nothing is selected comes
    // before them and must not use one up, or the first question would get Yes and the count of 2
    // below would fail.
    boxes.answers = { wxNO, wxYES };
    ModalScript script;
    script.then<TestManager>([this](TestManager& shown) {
        shown.onDelete(); // nothing selected
        select(shown, "Oil");
        shown.onDelete(); // No
        EXPECT_EQ(shown.list()->GetCount(), 2u);
        shown.onDelete(); // Yes
        EXPECT_EQ(itemsOf(*shown.list()), std::vector<std::string> { "Tank" });
        EXPECT_EQ(shown.list()->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(shown.saveButton()->IsEnabled());
        // Edit stays enabled although no row is selected after the deletion, so the handler itself
        // has to turn the call down; the last expected text is its notice.
        EXPECT_TRUE(shown.editButton()->IsEnabled());
        shown.onEdit();
        EXPECT_EQ(shown.gauges()->gauges().count("Oil"), 0u);
    });
    run(script, manager);
    EXPECT_FALSE(folder.exists("Oil.quoj"));
    EXPECT_TRUE(folder.exists("Tank.quoj"));
    EXPECT_EQ(boxes.texts(),
        (std::vector<std::string> { "Select a gauge to 'Delete' first", "Are you sure you want to delete selected gauge ?",
            "Are you sure you want to delete selected gauge ?", "Select a gauge to 'Edit' first" }));
    // Index 0 is the notice about the missing selection, so index 1 is the first of the two delete
    // questions.
    EXPECT_EQ(boxes.shown[1].caption, "Custom Gauge");
}

// Names that differ only by blanks at their ends, or by a character that prints as a blank, read
// apart in the list and in the boxes, and so does a file name that is not text: each row can be
// told from the others, and the one a box names found.
TEST_F(CustomGaugeManager, NamesThatDifferOnlyByBlanksOrBytesReadApartInTheListAndTheBoxes)
{
    for (const char* name : { "Tank 90", "Tank 90 ", "EQ21_L_T_2 ", "Hot\xB0" })
        saveGauge(name, 45, { { 0.5, 0 } });
    // This file has a type but no points, so an attempt to edit it is refused, which brings up a
    // box that has to name the gauge.
    folder.write("Tank\u00A0.quoj", "{\"rdt\": \"45\"}");
    ModalScript script;
    script.then<TestManager>([this](TestManager& shown) {
        EXPECT_EQ(itemsOf(*shown.list()),
            (std::vector<std::string> {
                "EQ21_L_T_2\\u0020", "Hot\\xB0", "Tank 90", "Tank 90\\u0020", "Tank\\u00A0" }));
        select(shown, "Tank\\u00A0");
        shown.onEdit();
    });
    script.then<TestManager>(
        [](TestManager& shown) { GuiTest::saveScreenArea(shown.GetScreenRect(), "custom_gauge_manager_names_apart"); });
    run(script, manager);
    ASSERT_EQ(boxes.texts().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the message begins and
    // leaves the named defect open.
    EXPECT_EQ(boxes.texts().front().rfind("The gauge \"Tank\\u00A0\" cannot be edited: its file", 0), 0u)
        << boxes.texts().front();
}

TEST_F(CustomGaugeManager, ExportsAndImportsGaugeFiles)
{
    saveGauge("Oil", 31, { { 0.5, 0 }, { 4.5, 1000000 } });
    const std::string outside = folder.user().path("docs");
    std::filesystem::create_directories(outside);
    // An empty string for the points is accepted, so each of these four files counts as a gauge.
    // Their names cover a plain import, a clash with the existing "Oil", a file without extension
    // and a stem equal to its extension.
    std::ofstream(outside + "/Fuel.json") << "{\"rdt\": \"29\", \"points\": \"\"}";
    std::ofstream(outside + "/Oil.json") << "{\"rdt\": \"31\", \"points\": \"\"}";
    std::ofstream(outside + "/Coolant") << "{\"rdt\": \"26\", \"points\": \"\"}";
    std::ofstream(outside + "/json.json") << "{\"rdt\": \"26\", \"points\": \"\"}";
    ModalScript script;
    script.then<TestManager>([&](TestManager& shown) {
        select(shown, "Oil");
        shown.exportPath = outside + "/exported.quoj";
        shown.onSaveToFile();
        EXPECT_EQ(shown.exportOffered, "Oil");
        // Over the gauge's own file: refused, the file stays whole.
        shown.exportPath = folder.file("Oil.quoj");
        shown.onSaveToFile();
        shown.exportPath = "";
        shown.onSaveToFile(); // cancelled

        // Only two of these bring up a box: "Oil.json", whose name is taken, and the missing file.
        // With the refused export before them and the folder after them, that makes the four texts
        // checked below.
        for (const char* file : { "Fuel.json", "Oil.json", "Coolant", "json.json", "Missing.quoj" }) {
            shown.importPath = outside + "/" + file;
            shown.onLoadFromFile();
        }
        shown.importPath = outside; // a folder cannot be copied
        shown.onLoadFromFile();
        // Upper case sorts before lower case here: "json" comes last, though it would stand before
        // "Oil" if case were ignored.
        EXPECT_EQ(itemsOf(*shown.list()), (std::vector<std::string> { "Coolant", "Fuel", "Oil", "json" }));
        EXPECT_FALSE(shown.saveButton()->IsEnabled());
    });
    run(script, manager);
    // The file is whole after both the export onto itself and the attempted import of another
    // "Oil".
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);
    // Binary mode keeps Windows from turning CRLF into LF, which would make the comparison with
    // kOilFile fail.
    std::ifstream exported(outside + "/exported.quoj", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(exported), {}), kOilFile);
    EXPECT_TRUE(folder.exists("Coolant.quoj"));
    EXPECT_TRUE(folder.exists("json.quoj"));
    const std::vector<std::string> texts = boxes.texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_NE(texts[0].find("could not be exported"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "Gauge already exists");
    EXPECT_EQ(texts[2], "File does not exist");
    EXPECT_NE(texts[3].find("could not be imported"), std::string::npos) << texts[3];
}

// A file that is no gauge file is told with what is wrong in it, the member and the point named
// (a member given twice among them), whether it is to be edited, to be a template or to be
// imported; it opens no editor and is not imported. Nor is a gauge by whose name a configuration,
// which keeps no degree sign, would find another gauge: one whose name differs from another's
// only by them, or one named as a catalogue gauge of its type.
TEST_F(CustomGaugeManager, AFileThatIsNoGaugeFileIsToldWithWhatIsWrong)
{
    saveGauge("Tank 90", 45, { { 0.5, 0 } });
    // A member given twice: editing would show the first and a save drop the second; so too where
    // a member named "" stands first.
    folder.write("Twice.quoj",
        "{\"rdt\": \"45\", \"points\": [{\"in\": \"3\", \"in\": \"77\", \"out\": \"0\"}, {\"in\": \"4\", \"out\": \"9\"}]}");
    folder.write("Hidden.quoj",
        "{\"rdt\": \"45\", \"points\": [{\"\": 0, \"in\": \"3\", \"in\": \"77\", \"out\": \"0\"}, "
        "{\"in\": \"4\", \"out\": \"9\"}]}");
    // Many number parsers accept "NaN", so this shows that a value must be an ordinary number, not
    // just something that parses. Points are counted from 1 in the messages, so the bad one is
    // point 2.
    folder.write("Nan.quoj",
        "{\"rdt\": \"45\", \"points\": [{\"in\": \"0.5\", \"out\": \"0\"}, {\"in\": \"NaN\", \"out\": \"50\"}]}");
    const std::string outside = folder.user().path("docs");
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/Pump.json") << folder.read("Nan.quoj");
    // This file and the ones after it hold the valid content of "Tank 90", so any refusal can come
    // only from the name or from what the folder already holds.
    std::ofstream(outside + "/Tank 90\u00B0.quoj") << folder.read("Tank 90.quoj");
    std::ofstream(outside + "/VDO, 12V, US, 240 to 33 R.quoj") << folder.read("Tank 90.quoj");
    std::ofstream(outside + "/EQ21_L_T_2\u00B0.quoj") << folder.read("Tank 90.quoj");
    // Nor does a configuration's reader count blanks around a name.
    std::ofstream(outside + "/EQ21_L_T_2 .quoj") << folder.read("Tank 90.quoj");
    std::ofstream(outside + "/ VDO, 12V, EU, 3 to 180 R.quoj") << folder.read("Tank 90.quoj");
    // A gauge of the folder's name whose file there is no gauge: why it is nowhere to be chosen.
    std::ofstream(outside + "/Twice.quoj") << folder.read("Tank 90.quoj");
    ModalScript script;
    script.then<TestManager>([&](TestManager& shown) {
        for (const char* name : { "Twice", "Hidden", "Nan" }) {
            select(shown, name);
            shown.onEdit();
        }
        // The order matters: the expected texts below are compared as one sequence, three for
        // editing, seven for these files and one for the template.
        for (const char* file : { "Pump.json", "Tank 90\u00B0.quoj", "VDO, 12V, US, 240 to 33 R.quoj",
                 "EQ21_L_T_2\u00B0.quoj", "EQ21_L_T_2 .quoj", " VDO, 12V, EU, 3 to 180 R.quoj", "Twice.quoj" }) {
            shown.importPath = outside + "/" + file;
            shown.onLoadFromFile();
        }
        shown.onCreateNew();
    });
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) {
        // The chooser lists "Nan" although its file is unusable; the refusal comes only on OK, and
        // no editor step follows.
        ASSERT_TRUE(chooser.list()->SetStringSelection("Nan"));
        chooser.onOk();
    });
    run(script, manager);
    EXPECT_EQ(boxes.texts(),
        (std::vector<std::string> {
            "The gauge \"Twice\" cannot be edited: its file gives \"in\" twice in point 1.",
            "The gauge \"Hidden\" cannot be edited: its file gives \"in\" twice in point 1.",
            "The gauge \"Nan\" cannot be edited: its file gives \"in\" \"NaN\", which is no number, in point 2.",
            "The gauge could not be imported: the file \"" + outside
                + "/Pump.json\" gives \"in\" \"NaN\", which is no number, in point 2.",
            "The gauge could not be imported: its name \"Tank 90\u00B0\" differs from that of the gauge \"Tank 90\" "
            "only by degree signs, which a configuration does not keep.",
            "The gauge could not be imported: its name \"VDO, 12V, US, 240 to 33 R\" is that of the catalogue gauge "
            "\"VDO, 12V, US, 240 to 33 R\".",
            "The gauge could not be imported: its name \"EQ21_L_T_2\u00B0\" differs from \"EQ21_L_T_2\", the key by "
            "which a device's configuration names the catalogue gauge \"VDO, 12V, EU, 3 to 180 R\", only by degree "
            "signs, which a configuration does not keep.",
            "The gauge could not be imported: its name \"EQ21_L_T_2 \" differs from \"EQ21_L_T_2\", the key by which a "
            "device's configuration names the catalogue gauge \"VDO, 12V, EU, 3 to 180 R\", only by blanks at the "
            "ends, which a configuration does not count.",
            "The gauge could not be imported: its name \" VDO, 12V, EU, 3 to 180 R\" differs from that of the "
            "catalogue gauge \"VDO, 12V, EU, 3 to 180 R\" only by blanks at the ends, which a configuration does not "
            "count.",
            "Gauge already exists, but its file in the custom gauge folder holds no gauge: the file gives \"in\" "
            "twice in point 1. Delete the gauge here to import it again.",
            "The gauge \"Nan\" cannot be a template: its file gives \"in\" \"NaN\", which is no number, in point "
            "2." }));
    EXPECT_EQ(boxes.shown.front().caption, "Custom Gauge Manager");
    EXPECT_FALSE(folder.exists("Tank 90\u00B0.quoj"));
    EXPECT_FALSE(folder.exists("VDO, 12V, US, 240 to 33 R.quoj"));
    EXPECT_FALSE(folder.exists("Pump.quoj"));
    EXPECT_FALSE(folder.exists("EQ21_L_T_2\u00B0.quoj"));
    EXPECT_FALSE(folder.exists("EQ21_L_T_2 .quoj"));
    EXPECT_FALSE(folder.exists(" VDO, 12V, EU, 3 to 180 R.quoj"));
}

// A file that gives twice only members the gauge is not read from ("file type", a point's note)
// is the gauge all the same: it is edited, taken as a template and imported, each time told what
// the file gives twice, and a save in the editor writes the file anew, each member once.
TEST_F(CustomGaugeManager, AFileGivingAMemberThatIsNotReadTwiceIsUsedAndTold)
{
    // The values that are read match those of kOilFile, so a save has to produce exactly that
    // text, without the repeated members, the note or the member with an empty name.
    const std::string twice = "{\"file type\": \"Custom Gauge\", \"\": 0, \"file type\": \"Custom Gauge\", "
                              "\"rdt\": \"31\", \"points\": [{\"in\": \"0.5\", \"note\": \"a\", \"note\": \"a\", "
                              "\"out\": \"0\"}, {\"in\": \"4.5\", \"out\": \"1000000\"}]}";
    folder.write("Oil.quoj", twice);
    const std::string outside = folder.user().path("docs");
    std::filesystem::create_directories(outside);
    std::ofstream(outside + "/Fuel.quoj") << twice;
    ModalScript script;
    script.then<TestManager>([&](TestManager& shown) {
        select(shown, "Oil");
        shown.onEdit();
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        EXPECT_EQ(pointsOf(editor.gauge()->points()), (Points { { 0.5, 0 }, { 4.5, 1000000 } }));
        GuiTest::saveScreenshot(editor, "gauge_editor_member_not_read_given_twice");
        // Saves without any edit, which must still rewrite the file.
        editor.onSave();
    });
    script.then<TestManager>([&](TestManager& shown) {
        shown.importPath = outside + "/Fuel.quoj";
        shown.onLoadFromFile();
        shown.onCreateNew();
    });
    script.then<CustomGaugeTemplateDlg>([](CustomGaugeTemplateDlg& chooser) {
        ASSERT_TRUE(chooser.list()->SetStringSelection("Fuel"));
        chooser.onOk();
    });
    script.then<CustomGaugeDlg>([](CustomGaugeDlg& editor) {
        EXPECT_EQ(editor.gauge()->points().size(), 2u);
        // Ends the dialog directly and so passes by the questions onCancel may ask, which would
        // add to the recorded texts.
        editor.EndModal(wxID_CANCEL);
    });
    run(script, manager);
    // The part common to all three messages. Only the one for editing goes on to say that a save
    // writes the file anew.
    const std::string given = "gives \"file type\" twice, \"note\" twice in point 1: the gauge is not read from "
                              "those members, and is read all the same.";
    EXPECT_EQ(boxes.texts(),
        (std::vector<std::string> { "The file of the gauge \"Oil\" " + given + " A save writes the file anew.",
            "The file of the gauge \"Fuel\" " + given, "The file of the gauge \"Fuel\" " + given }));
    EXPECT_EQ(folder.read("Oil.quoj"), kOilFile);
    // An import copies the file as it is, repeated members included, and using it as a template
    // leaves it unchanged.
    EXPECT_EQ(folder.read("Fuel.quoj"), twice);
}

TEST(GaugeImportName, IsTheFilesStemWithTheGaugeExtension)
{
    // Only the last extension is replaced, so "a.b.json" becomes "a.b.quoj", and "json.json" keeps
    // its stem. In ".hidden" the leading dot starts no extension, as in std::filesystem, so the
    // whole name is the stem and the result is ".hidden.quoj".
    const std::pair<const char*, const char*> cases[] = { { "/x/Oil.json", "Oil.quoj" }, { "/x/Oil", "Oil.quoj" },
        { "/x/Oil.quoj", "Oil.quoj" }, { "/x/json.json", "json.quoj" }, { "/x/a.b.json", "a.b.quoj" },
        { "/x/.hidden", ".hidden.quoj" } };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(importedGaugeFileName(path), name) << path;
}

} // namespace

} // namespace custom_gauge_man_dlg_test_cases
