#pragma once
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/shell/gauges/GaugeDialogSupport.h"

#include <wx/dialog.h>

#include <memory>
#include <string>

class wxButton;
class wxListBox;

namespace QuorKitLib {
class CustomGauges;
}

// The modal manager of the custom gauges of the custom gauge folder: lists them by name, creates
// one (blank, or from a custom or catalogue gauge as template), edits, deletes, exports one to a
// file the user chooses ("Save") and imports one ("Load"). Every change reaches the gauge files at
// once. Enter and Escape close it.
class CustomGaugeManDlg : public wxDialog {
public:
    enum ControlId_e : int {
        IdList = 410,
        IdEdit = 411,
        IdCreateNew = 412,
        IdDelete = 413,
        IdSave = 414,
        IdLoad = 416,
    };

    // columnWidths: handed to the point list of every editor the manager opens.
    CustomGaugeManDlg(GuiLib::ColumnWidths columnWidths, wxWindow* parent, GaugeDialogs::GaugeBoxFn boxes = {});

    // The handlers of the buttons, as their clicks run them.
    void onCreateNew();
    void onEdit();
    void onDelete();
    void onSaveToFile();
    void onLoadFromFile();
    void onSelectionChanged();

    wxListBox* list() const { return m_list; }
    const std::shared_ptr<QuorKitLib::CustomGauges>& gauges() const { return m_gauges; }
    wxButton* editButton() const { return m_edit; }
    wxButton* deleteButton() const { return m_delete; }
    wxButton* saveButton() const { return m_save; }

protected:
    // Where to export the gauge of that name: the user's choice in a save dialog starting in the
    // documents folder; empty when cancelled.
    virtual std::string chooseExportPath(const std::string& gaugeName);
    // Which file to import: the user's choice of a ".quoj" file; empty when cancelled.
    virtual std::string chooseImportPath();

private:
    // Makes the gauge collection anew from the folder (names only) and lists it in key order.
    void fillList();
    int tell(const std::string& text) const;

    std::shared_ptr<QuorKitLib::CustomGauges> m_gauges;
    GuiLib::ColumnWidths m_columnWidths;
    GaugeDialogs::GaugeBoxFn m_boxes;
    wxListBox* m_list = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_edit = nullptr;
    wxButton* m_save = nullptr;
};

// The name a file is imported under: its name without its extension, then ".quoj"
// (Oil.json and Oil give Oil.quoj).
std::string importedGaugeFileName(const std::string& path);
