/*
 * Manages the custom gauges through a list box whose rows carry bare pointers to gauges owned by
 * the collection in m_gauges. The two must therefore change together: a row may not outlive its
 * gauge, and creating, renaming and deleting update both. Editing and creating run the modal gauge
 * editor and touch the list only when it ends with OK. Export and import copy gauge files as they
 * are on disk, and an import then rebuilds collection and list from the folder.
 */
#include "app/shell/gauges/CustomGaugeManDlg.h"

#include "app/gauges/catalogue/Gauges.h"
#include "app/gauges/custom/CustomGauges.h"
#include "app/gauges/registry/Interpolations.h"
#include "app/routes/folders/AppFolders.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/CustomGaugeTemplateDlg.h"
#include "common/support/ShownText.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

using namespace GaugeDialogs;
using QuorKitLib::CustomGauge;

namespace fs = std::filesystem;

namespace {

// The gauge behind a row, or null when no row is selected. The pointer is borrowed from the
// collection. The row's text cannot serve as a key, since shownName may write a name differently
// from how it is stored.
CustomGauge* gaugeOfItem(wxListBox& list, int item)
{
    return item == wxNOT_FOUND ? nullptr : static_cast<CustomGauge*>(list.GetClientData(static_cast<unsigned>(item)));
}

// A gauge's name as the list shows it: a name read from a gauge file has its control characters,
// line breaks, direction controls and bytes that are not text written out, and the blanks at its
// ends, so that two names that differ only by them read apart.
wxString shownName(const std::string& name)
{
    return wxString::FromUTF8(CommonLib::shownName(name));
}

// A path in a box: its start and its file's name.
constexpr std::size_t kShownPathLength = 120;

// A documents folder that cannot be found must not stop an export or import: the file dialogs then
// open without a starting folder of ours.
std::string documentsFolderOrEmpty()
{
    try {
        return getDocumentsFolder();
    } catch (const std::exception&) {
        return {};
    }
}

// What a gauge's file gives twice that the gauge is not read from ("file type", a point's note):
// told wherever the file is read, since nothing of the gauge hangs on it.
std::string unreadTwiceText(const std::string& gauge, const std::vector<std::string>& unread)
{
    // Joined with commas: "file type" and "note" give "file type, note", and the sentence then
    // says "those members" instead of "that member".
    std::string given;
    for (const std::string& words : unread)
        given += (given.empty() ? "" : ", ") + words;
    return "The file of the gauge \"" + CommonLib::shownText(gauge) + "\" gives " + given
        + ": the gauge is not read from " + (unread.size() == 1 ? "that member" : "those members")
        + ", and is read all the same.";
}

} // namespace

std::string importedGaugeFileName(const std::string& path)
{
    // stem() drops only the last extension, so "Oil.v2.json" becomes "Oil.v2.quoj".
    return fs::path(path).stem().string() + ".quoj";
}

CustomGaugeManDlg::CustomGaugeManDlg(GuiLib::ColumnWidths columnWidths, wxWindow* parent, GaugeBoxFn boxes)
    : wxDialog(parent, wxID_ANY, "Custom Gauge Manager")
    , m_columnWidths(std::move(columnWidths))
    , m_boxes(std::move(boxes))
{
    SetClientSize(ConvertDialogToPixels(wxSize(309, 138)));
    m_list = new wxListBox(this, IdList);
    m_list->SetSize(dialogRect(this, 71, 13, 223, 111));
    new wxStaticText(this, wxID_ANY, wxEmptyString, dialogRect(this, 7, 17, 8, 8).GetPosition());
    auto* create = new wxButton(this, IdCreateNew, "Create New");
    create->SetSize(dialogRect(this, 14, 13, 50, 14));
    m_edit = new wxButton(this, IdEdit, "Edit");
    m_edit->SetSize(dialogRect(this, 14, 31, 50, 14));
    m_delete = new wxButton(this, IdDelete, "Delete");
    m_delete->SetSize(dialogRect(this, 14, 50, 50, 14));
    m_save = new wxButton(this, IdSave, "Save");
    m_save->SetSize(dialogRect(this, 14, 91, 50, 14));
    auto* load = new wxButton(this, IdLoad, "Load");
    load->SetSize(dialogRect(this, 14, 110, 50, 14));
    // These three act on a selected row and there is none yet; onSelectionChanged enables them.
    m_edit->Disable();
    m_delete->Disable();
    m_save->Disable();

    create->SetToolTip("Create and edit a new custom gauge");
    m_edit->SetToolTip("Edit the selected custom gauge");
    m_delete->SetToolTip("Delete the selected custom gauge");
    m_save->SetToolTip("Save the selected custom gauge to a file");
    load->SetToolTip("Load a custom gauge from a file");

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { onSelectionChanged(); });
    create->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onCreateNew(); });
    m_edit->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onEdit(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onDelete(); });
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onSaveToFile(); });
    load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onLoadFromFile(); });
    // The hook sees keys before the focused control does, so Enter closes the manager even when a
    // button has the focus. Other keys must be skipped, or the list and buttons would never get
    // them.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            EndModal(wxID_OK);
            break;
        case WXK_ESCAPE:
            EndModal(wxID_CANCEL);
            break;
        default:
            event.Skip();
        }
    });
    fillList();
}

int CustomGaugeManDlg::tell(const std::string& text) const
{
    return showGaugeBox(m_boxes, "Custom Gauge Manager", text, wxOK);
}

// Only appends, and replaces the collection that earlier rows point into, so a caller that fills
// the list again must clear it first, as onLoadFromFile does.
void CustomGaugeManDlg::fillList()
{
    m_gauges = std::make_shared<QuorKitLib::CustomGauges>();
    for (const auto& [key, gauge] : m_gauges->gauges()) {
        const int item = m_list->Append(shownName(key));
        if (item != wxNOT_FOUND)
            m_list->SetClientData(static_cast<unsigned>(item), gauge.get());
    }
}

// Nothing here disables the buttons again. onDelete and onLoadFromFile turn off Save alone; Edit
// and Delete stay enabled and answer a missing selection with a message.
void CustomGaugeManDlg::onSelectionChanged()
{
    m_edit->Enable();
    m_delete->Enable();
    m_save->Enable();
}

// Builds a gauge that belongs to this method alone until the editor ends with OK. On any earlier
// return it is dropped, and neither the list nor the collection has seen it.
void CustomGaugeManDlg::onCreateNew()
{
    // The templates are gathered as bare pointers, so the catalogue has to live until the last use
    // of the chosen one below.
    const QuorKitLib::Gauges catalogue;
    std::vector<const QuorKitLib::IGauge*> templates;
    for (const auto& [key, gauge] : m_gauges->gauges())
        templates.push_back(gauge.get());
    for (const QuorKitLib::Gauges::Entry& entry : catalogue.entries())
        templates.push_back(entry.second.get());
    CustomGaugeTemplateDlg chooser(nullptr, templates);
    if (chooser.ShowModal() != wxID_OK)
        return;
    const QuorKitLib::IGauge* chosen = chooser.chosen();
    std::shared_ptr<CustomGauge> gauge;
    // No template means a blank gauge; 0 is the data type that the editor treats as none chosen.
    if (chosen == nullptr) {
        gauge = std::make_shared<CustomGauge>(0);
    } else if (chosen->isCustom()) {
        // A copy of the saved template under the template's name, which "Save" makes the user change.
        gauge = std::make_shared<CustomGauge>(0);
        // load is given no path, so the name has to be set before it: it is what tells the gauge
        // which file to read. Loading into a new object leaves the template in the collection
        // untouched.
        gauge->setName(chosen->displayName());
        std::vector<std::string> unread;
        if (std::string fault; gauge->load(&fault, &unread) != 0) {
            tell("The gauge \"" + CommonLib::shownText(chosen->displayName()) + "\" cannot be a template: its file "
                + fault + ".");
            return;
        }
        if (!unread.empty())
            tell(unreadTwiceText(chosen->displayName(), unread));
    } else {
        gauge = std::make_shared<CustomGauge>(chosen->dataType());
        gauge->setName("[C] " + templateText(*chosen));
        // The cast holds because the templates come from two sources only, and the custom ones
        // were taken by the branch above. Whoever adds a third source must revisit it.
        const auto* fromCatalogue = static_cast<const QuorKitLib::Gauge*>(chosen);
        // A catalogue gauge without a registered table is still a valid template: the new gauge
        // then starts with no points.
        if (const CommonLib::InterpolationTable* table = QuorKitLib::Interpolations::find(fromCatalogue->tableName()))
            for (std::size_t i = 0; i < table->size(); ++i)
                gauge->points().addPoint(table->point(i));
    }
    CustomGaugeDlg editor(gauge.get(), m_gauges, m_columnWidths, chosen == nullptr, nullptr, m_boxes);
    if (editor.ShowModal() != wxID_OK)
        return;
    const int item = m_list->Append(shownName(gauge->name()));
    if (item != wxNOT_FOUND)
        m_list->SetClientData(static_cast<unsigned>(item), gauge.get());
    // Gives the collection its share of the gauge. Without it the gauge would die with the local
    // pointer and leave the new row dangling. The row stands at the end of the list until the next
    // fillList puts it in key order.
    m_gauges->add(gauge->name(), gauge);
}

// Reads the gauge's file anew, runs the editor on the collection's own object, and follows up only
// a changed name. When the name is unchanged, the row and the key are still right and nothing more
// is needed.
void CustomGaugeManDlg::onEdit()
{
    const int item = m_list->GetSelection();
    CustomGauge* gauge = gaugeOfItem(*m_list, item);
    if (gauge == nullptr) {
        tell("Select a gauge to 'Edit' first");
        return;
    }
    // Edits of an editor cancelled earlier are dropped: the file is what the user saved.
    std::vector<std::string> unread;
    if (std::string fault; gauge->load(&fault, &unread) != 0) {
        tell("The gauge \"" + CommonLib::shownText(gauge->displayName()) + "\" cannot be edited: its file " + fault
            + ".");
        return;
    }
    if (!unread.empty())
        tell(unreadTwiceText(gauge->displayName(), unread) + " A save writes the file anew.");
    // Name and path are taken before the editor runs, since it may rename the gauge, and both are
    // needed afterwards to find the old file and the old key.
    const std::string oldName = gauge->displayName();
    std::string oldPath;
    try {
        oldPath = gauge->filePath();
    } catch (const std::exception&) {
    }
    CustomGaugeDlg editor(gauge, m_gauges, m_columnWidths, false, nullptr, m_boxes);
    if (editor.ShowModal() != wxID_OK || gauge->displayName() == oldName)
        return;
    // The gauge's new file is written (the editor ends with OK only then): the old one goes.
    if (!oldPath.empty()) {
        // The error code overload keeps a failed removal from throwing out of the handler; the
        // rename goes on regardless.
        std::error_code ignored;
        fs::remove(oldPath, ignored);
    }
    // The row is replaced at its old position with the same gauge pointer. Renaming "Oil" to "Oil
    // 2" thus keeps its place in the list, while the collection's key moves from "Oil" to "Oil 2".
    m_list->Delete(static_cast<unsigned>(item));
    m_list->Insert(shownName(gauge->displayName()), static_cast<unsigned>(item), gauge);
    m_list->SetSelection(item);
    m_gauges->rename(oldName, gauge->displayName());
}

// Does not load the gauge, so a listed file that holds no readable gauge can be deleted too.
void CustomGaugeManDlg::onDelete()
{
    const int item = m_list->GetSelection();
    CustomGauge* gauge = gaugeOfItem(*m_list, item);
    if (gauge == nullptr) {
        tell("Select a gauge to 'Delete' first");
        return;
    }
    if (showGaugeBox(m_boxes, "Custom Gauge", "Are you sure you want to delete selected gauge ?",
            wxYES_NO | wxICON_QUESTION)
        != wxYES)
        return;
    // The order matters: the name is copied while the gauge exists, the row goes before its
    // pointer becomes invalid, and the file is removed through the gauge before the collection
    // lets go of it.
    const std::string name = gauge->displayName();
    m_list->Delete(static_cast<unsigned>(item));
    m_save->Disable();
    gauge->removeFile();
    m_gauges->remove(name); // the gauge itself goes here
}

std::string CustomGaugeManDlg::chooseExportPath(const std::string& gaugeName)
{
    wxFileDialog dialog(this, wxEmptyString, wxString::FromUTF8(documentsFolderOrEmpty()),
        wxString::FromUTF8(gaugeName), wxEmptyString, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    fs::path chosen(dialog.GetPath().utf8_string());
    // A name typed without an extension gets the gauge one: "Oil" becomes "Oil.quoj", while
    // "Oil.json" stays as typed.
    if (!chosen.has_extension())
        chosen += ".quoj";
    return chosen.string();
}

std::string CustomGaugeManDlg::chooseImportPath()
{
    // wxFD_OPEN alone does not demand an existing file, which is why onLoadFromFile tests for it.
    wxFileDialog dialog(this, wxEmptyString, wxString::FromUTF8(documentsFolderOrEmpty()), wxEmptyString,
        "Quorvelin JSON Files (*.quoj)|*.quoj", wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().utf8_string();
}

// Exports the saved file, not the gauge in memory, so point edits left over from a cancelled
// editor do not reach the copy.
void CustomGaugeManDlg::onSaveToFile()
{
    CustomGauge* gauge = gaugeOfItem(*m_list, m_list->GetSelection());
    if (gauge == nullptr)
        return;
    const std::string target = chooseExportPath(gauge->displayName());
    if (target.empty())
        return;
    std::string source;
    try {
        source = gauge->filePath();
    } catch (const std::exception&) {
    }
    std::error_code error;
    // A path that could not be had leaves source empty and ends in the same message as a missing
    // file.
    if (source.empty() || !fs::is_regular_file(source, error)) {
        tell("The gauge file of \"" + gauge->displayName() + "\" could not be found: nothing was exported.");
        return;
    }
    // Copied over an existing file in one step: a target that is the gauge's own file stays.
    if (!fs::copy_file(source, target, fs::copy_options::overwrite_existing, error) || error)
        tell("The gauge could not be exported to \"" + target + "\": " + error.message());
}

// Runs every check before the one step that writes, the copy into the gauge folder, so a refused
// import leaves folder, list and collection as they were.
void CustomGaugeManDlg::onLoadFromFile()
{
    const std::string path = chooseImportPath();
    if (path.empty())
        return;
    std::error_code error;
    if (!fs::exists(path, error)) {
        tell("File does not exist");
        return;
    }
    std::string target;
    try {
        // The file name is put straight behind the folder, so the folder's path must end with a
        // separator.
        target = getCustomGaugesFolder() + importedGaugeFileName(path);
    } catch (const std::exception& failure) {
        tell(std::string("The gauge could not be imported: ") + failure.what());
        return;
    }
    // An import never replaces a gauge. Choosing a ".quoj" file that already lies in the gauge
    // folder ends here as well, because target is then that same file.
    if (fs::exists(target, error)) {
        // A file of that name that holds no gauge is listed all the same: say what is wrong with
        // it, or the user could not tell why the gauge is nowhere to be chosen.
        QuorKitLib::GaugeFileContent held;
        if (std::string fault; QuorKitLib::readGaugeFileAt(target, held, &fault) != 0)
            tell("Gauge already exists, but its file in the custom gauge folder holds no gauge: the file " + fault
                + ". Delete the gauge here to import it again.");
        else
            tell("Gauge already exists");
        return;
    }
    // Only a gauge file the gauges can be read from, of a name by which a configuration finds it
    // alone.
    QuorKitLib::GaugeFileContent content;
    if (std::string fault; QuorKitLib::readGaugeFileAt(path, content, &fault) != 0) {
        tell("The gauge could not be imported: the file \"" + CommonLib::shownShortened(path, kShownPathLength) + "\" "
            + fault + ".");
        return;
    }
    // The gauge's name comes from the target's file name, not from the file's content: "Oil.json"
    // is tested for clashes as "Oil". An empty clash text means that the name is free.
    const std::string name = fs::path(target).stem().string();
    if (const std::string clash
        = nameClashText(m_gauges->clashOf(name, content.dataType, nullptr, QuorKitLib::Gauges()), name);
        !clash.empty()) {
        tell("The gauge could not be imported: its name \"" + CommonLib::shownText(name) + "\" " + clash + ".");
        return;
    }
    // Without overwrite_existing, copy_file fails on an existing target, so a file that appeared
    // there after the test above is kept.
    if (!fs::copy_file(path, target, error) || error) {
        tell("The gauge could not be imported to \"" + target + "\": " + error.message());
        return;
    }
    // The rows go first because fillList replaces the collection that owns their gauges. Clearing
    // also drops the selection, so Save is disabled with it.
    m_list->Clear();
    m_save->Disable();
    fillList();
    if (!content.unreadTwice.empty())
        tell(unreadTwiceText(name, content.unreadTwice));
}
