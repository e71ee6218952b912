#include "app/gui/panes/PropertyPaneMFC.h"

#include "app/gui/panes/CMFCPropertyGridEditableProperty.h"
#include "app/gui/panes/CPropertiesToolBar.h"
#include "app/gui/panes/PropertyGridCtrlMFC.h"
#include "app/gui/panes/PropertyRowMetaData.h"
#include "common/support/ShownText.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"

#include <wx/msgdlg.h>
#include <wx/propgrid/propgrid.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <vector>

namespace GuiLib {

namespace {

wxString fromUtf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// A value or a group's title as the pane shows it: a device's texts (its model, its installation
// descriptions) have their control characters, line breaks and direction controls written out.
wxString shownProperty(const std::string& text)
{
    return wxString::FromUTF8(CommonLib::shownText(text));
}

wxPGProperty* readOnlyProperty(const std::string& name, const std::string& value)
{
    auto* property = new wxStringProperty(fromUtf8(name), wxPG_LABEL, shownProperty(value));
    property->ChangeFlag(wxPG_PROP_READONLY, true);
    return property;
}

// Row and group names must be unique in the grid; labels show the table's texts.
wxString groupName(std::size_t table)
{
    return wxString::Format("table_%zu", table);
}
wxString rowName(std::size_t table, std::size_t row)
{
    return wxString::Format("table_%zu_row_%zu", table, row);
}

// The rows the pane shows: each group's and row's label, in order.
std::vector<wxString> rowLabels(wxPropertyGrid& properties)
{
    std::vector<wxString> labels;
    for (auto it = properties.GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        labels.push_back((*it)->GetLabel());
    return labels;
}

// Keeps the pane where the user has scrolled it while its rows are made anew: the next click at
// the same place must land on the same row. A pane filled anew keeps its place where it shows
// the same rows (the same device read again after an edit or a refusal); other rows (another
// kind of device) start at the top. A group made anew in a pane of the same device keeps it
// whatever its rows.
class PlaceKept {
public:
    enum Rows_e { SAME_ROWS, ANY_ROWS };

    PlaceKept(wxPropertyGrid& properties, Rows_e rows)
        : m_properties(properties)
        , m_labels(rows == SAME_ROWS ? rowLabels(properties) : std::vector<wxString>())
        , m_anyRows(rows == ANY_ROWS)
    {
        properties.GetViewStart(&m_x, &m_y);
    }
    ~PlaceKept()
    {
        if (m_y > 0 && (m_anyRows || rowLabels(m_properties) == m_labels))
            m_properties.Scroll(m_x, m_y);
    }
    PlaceKept(const PlaceKept&) = delete;
    PlaceKept& operator=(const PlaceKept&) = delete;

private:
    wxPropertyGrid& m_properties;
    const std::vector<wxString> m_labels;
    const bool m_anyRows;
    int m_x = 0;
    int m_y = 0;
};

} // namespace

wxPGProperty* makeProperty(const std::shared_ptr<CommonLib::IGridTable>& table, std::size_t row,
    const std::string& name, const std::string& value)
{
    const std::string meta = table->cellMetaData(row, CMFCPropertyGridEditableProperty::kValueColumn);
    if (meta.empty())
        return readOnlyProperty(name, value);
    return new CMFCPropertyGridEditableProperty(
        fromUtf8(name), wxPG_LABEL, shownProperty(value), parsePropertyRowMetaData(meta), table, row);
}

PropertyPaneMFC::PropertyPaneMFC(wxWindow* parent, int gridControlId)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 300))
{
    m_toolBar = new CPropertiesToolBar(this);
    m_propertyGrid = new PropertyGridCtrlMFC(this, gridControlId);
    setPropListFont();

    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(m_toolBar, 0, wxEXPAND);
    layout->Add(m_propertyGrid, 1, wxEXPAND);
    SetSizer(layout);

    m_report = [this](const std::string& text, const std::string& caption) {
        wxMessageBox(fromUtf8(text), fromUtf8(caption), wxOK | wxICON_ERROR, this);
    };

    Bind(wxEVT_THREAD, &PropertyPaneMFC::onNotice, this, kPaneReloadNotice);
    Bind(wxEVT_THREAD, &PropertyPaneMFC::onNotice, this, kPaneUpdateNotice);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent&) { m_propertyGrid->SetFocus(); });
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
        event.Skip();
        setPropListFont();
    });
    m_propertyGrid->Bind(wxEVT_PG_CHANGING, &PropertyPaneMFC::onPropertyChanging, this);
    m_propertyGrid->Bind(wxEVT_PG_CHANGED, &PropertyPaneMFC::onPropertyChanged, this);
}

void PropertyPaneMFC::onGridChanged(std::shared_ptr<CommonLib::IGrid> grid)
{
    {
        std::lock_guard<std::mutex> lock(m_gridLock);
        m_grid = std::move(grid);
    }
    wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, kPaneReloadNotice));
}

void PropertyPaneMFC::onDataChanged()
{
    wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, kPaneUpdateNotice));
}

std::shared_ptr<CommonLib::IGrid> PropertyPaneMFC::grid() const
{
    std::lock_guard<std::mutex> lock(m_gridLock);
    return m_grid;
}

bool PropertyPaneMFC::replaceGridIfShown(
    const std::shared_ptr<CommonLib::IGrid>& shown, std::shared_ptr<CommonLib::IGrid> replacement)
{
    {
        std::lock_guard<std::mutex> lock(m_gridLock);
        if (m_grid != shown)
            return false;
        m_grid = std::move(replacement);
    }
    wxQueueEvent(this, new wxThreadEvent(wxEVT_THREAD, kPaneReloadNotice));
    return true;
}

void PropertyPaneMFC::onNotice(wxThreadEvent& event)
{
    if (event.GetId() == kPaneReloadNotice)
        fillProperties();
    else
        updateValues();
}

void PropertyPaneMFC::setPropListFont()
{
    m_propertyGrid->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
}

wxPropertyCategory* PropertyPaneMFC::group(std::size_t table) const
{
    return dynamic_cast<wxPropertyCategory*>(m_propertyGrid->GetGrid()->GetPropertyByName(groupName(table)));
}

wxPropertyCategory* PropertyPaneMFC::buildGroup(const std::shared_ptr<CommonLib::IGridTable>& table, std::size_t index,
    int position, bool unavailable, bool withUnits)
{
    wxPropertyGrid* properties = m_propertyGrid->GetGrid();
    auto* group = new wxPropertyCategory(shownProperty(table->title()), groupName(index));
    // Rows go into a group that is in the grid already.
    if (position < 0)
        properties->Append(group);
    else
        properties->Insert(properties->GetRoot(), position, group);
    const std::size_t rows = table->rowCount();
    for (std::size_t j = 0; j < rows; ++j) {
        const std::string name = table->rowId(j);
        std::string value;
        if (withUnits) {
            value = table->cellText(j, table->columnName(1));
            const std::string unit = table->cellText(j, table->columnName(2));
            if (!unit.empty())
                value += " " + unit;
        } else {
            value = table->cellText(j, "Value");
        }
        wxPGProperty* row = unavailable ? readOnlyProperty(name, value) : makeProperty(table, j, name, value);
        row->SetName(rowName(index, j));
        properties->AppendIn(group, row);
        if (auto* editable = dynamic_cast<CMFCPropertyGridEditableProperty*>(row))
            editable->setStale(editable->stale());
    }
    return group;
}

void PropertyPaneMFC::fillProperties()
{
    wxPropertyGrid* properties = m_propertyGrid->GetGrid();
    const PlaceKept place(*properties, PlaceKept::SAME_ROWS);
    m_propertyGrid->clearProperties();
    const std::shared_ptr<CommonLib::IGrid> shown = grid();
    if (!shown)
        return;
    // The second table's second row tells whether the device's data can be had at all.
    const bool unavailable = shown->tableAt(1)->cellText(1, "Value") == "Not Available";
    const std::size_t tables = shown->tableCount();
    for (std::size_t i = 0; i < tables; ++i)
        buildGroup(shown->tableAt(static_cast<unsigned>(i)), i, -1, unavailable, true);
    properties->Refresh();
}

bool PropertyPaneMFC::isEditing(wxPGProperty* group) const
{
    const wxPropertyGrid* properties = m_propertyGrid->GetGrid();
    wxPGProperty* selected = properties->GetSelection();
    if (!selected || selected->GetParent() != group || !dynamic_cast<CMFCPropertyGridEditableProperty*>(selected))
        return false;
    wxWindow* editor = properties->GetEditorControl();
    if (!editor)
        return false;
    const wxWindow* focus = wxWindow::FindFocus();
    return properties->IsEditorsValueModified() || (focus && (focus == editor || focus->GetParent() == editor));
}

void PropertyPaneMFC::updateValues()
{
    const std::shared_ptr<CommonLib::IGrid> shown = grid();
    if (!shown)
        return;
    // Only the first table that refreshes in place is looked at in one update.
    std::shared_ptr<CommonLib::IGridTable> table;
    std::size_t index = 0;
    const std::size_t tables = shown->tableCount();
    for (; index < tables && !table; ++index) {
        auto candidate = shown->tableAt(static_cast<unsigned>(index));
        if (candidate->isDynamic())
            table = candidate;
    }
    if (!table)
        return;
    --index;

    wxPropertyCategory* current = group(index);
    // An open edit is not disturbed: this update is dropped, the next one applies.
    if (current && isEditing(current))
        return;
    wxPropertyGrid* properties = m_propertyGrid->GetGrid();

    const std::size_t rows = table->rowCount();
    if (!current || current->GetChildCount() != rows) {
        const PlaceKept place(*properties, PlaceKept::ANY_ROWS);
        int position = -1;
        if (current) {
            position = current->GetIndexInParent();
            properties->DeleteProperty(current);
        }
        buildGroup(table, index, position, false, false);
        properties->Refresh();
        return;
    }

    for (std::size_t i = 0; i < rows; ++i) {
        const wxString id = fromUtf8(table->rowId(i));
        wxPGProperty* row = nullptr;
        for (unsigned k = 0; k < current->GetChildCount() && !row; ++k)
            if (current->Item(k)->GetLabel() == id)
                row = current->Item(k);
        if (!row)
            continue;
        properties->SetPropertyValue(row, shownProperty(table->cellText(i, "Value")));
        if (auto* editable = dynamic_cast<CMFCPropertyGridEditableProperty*>(row)) {
            const auto stale = parseStaleFlag(table->cellMetaData(i, CMFCPropertyGridEditableProperty::kValueColumn));
            if (stale)
                editable->setStale(*stale);
        }
    }
    properties->Refresh();
}

void PropertyPaneMFC::onPropertyChanging(wxPropertyGridEvent& event)
{
    auto* row = dynamic_cast<CMFCPropertyGridEditableProperty*>(event.GetProperty());
    if (!row)
        return;
    if (row->stale() || !row->takeOver(event.GetValue().GetString().utf8_string(), m_report)) {
        // Refused: the row keeps showing the value it had.
        event.Veto();
        event.SetValidationFailureBehavior(0);
        CallAfter([this] { m_propertyGrid->GetGrid()->RefreshEditor(); });
    }
}

void PropertyPaneMFC::onPropertyChanged(wxPropertyGridEvent& event)
{
    // The table has the value now: the row is no longer shown as changed.
    if (auto* row = dynamic_cast<CMFCPropertyGridEditableProperty*>(event.GetProperty()))
        row->SetModifiedStatus(false);
}

} // namespace GuiLib
