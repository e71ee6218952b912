#include "app/gui/panes/CMFCPropertyGridEditableProperty.h"

#include "app/gui/drawing/ColourRef.h"
#include "common/tables/IGridTable.h"

#include <wx/dc.h>
#include <wx/propgrid/propgrid.h>
#include <wx/utils.h>

#include <exception>
#include <string>

namespace GuiLib {

namespace {

const wxColour kStaleText(0x88, 0x88, 0x88);

// Draws a value cell as usual, then frames it 4 pixels wide in its row's table colour (white
// when the table gives none), so editable rows stand out.
class FramedValueRenderer : public wxPGDefaultRenderer {
public:
    bool Render(wxDC& dc, const wxRect& rect, const wxPropertyGrid* propertyGrid, wxPGProperty* property, int column,
        int item, int flags) const override
    {
        const bool drawn = wxPGDefaultRenderer::Render(dc, rect, propertyGrid, property, column, item, flags);
        auto* row = dynamic_cast<CMFCPropertyGridEditableProperty*>(property);
        if (column != 1 || !row || !row->table() || (flags & wxPGCellRenderer::Control))
            return drawn;
        const std::uint32_t colour = row->table()->rowBackColour(row->row());
        dc.SetPen(wxPen(colour == 0xFFFFFFFF ? *wxWHITE : GUILib::toWxColour(colour), 4));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxRect(rect).Deflate(2));
        return drawn;
    }
};

} // namespace

CMFCPropertyGridEditableProperty::CMFCPropertyGridEditableProperty(const wxString& label, const wxString& name,
    const wxString& value, const PropertyRowMetaData& meta, std::shared_ptr<CommonLib::IGridTable> table,
    std::size_t row)
    : wxStringProperty(label, name, value)
    , m_numeric(meta.numeric)
    , m_min(meta.min)
    , m_max(meta.max)
    , m_table(std::move(table))
    , m_row(row)
{
    SetHelpString(wxString::FromUTF8(meta.description));
    setStale(meta.stale);
}

void CMFCPropertyGridEditableProperty::setStale(bool stale)
{
    m_stale = stale;
    ChangeFlag(wxPG_PROP_READONLY, stale);
    // Colours live in the grid's cells: a row not yet in a grid takes them when it is added.
    if (GetGrid())
        SetTextColour(stale ? kStaleText : *wxBLACK);
}

bool CMFCPropertyGridEditableProperty::takeOver(const std::string& text, const PropertyFailureReporter& report)
{
    if (text == GetValueAsString().utf8_string())
        return true;
    if (m_numeric) {
        switch (judgeNumericEntry(text, m_min, m_max)) {
        case NumericEntry_e::OutOfRange:
            // An emptied cell is taken back without a word; a number the row cannot take is
            // told, or the user would not know why the cell shows the old value again.
            if (!text.empty())
                report("Value must be between " + std::to_string(m_min) + " and " + std::to_string(m_max) + ".",
                    "Invalid Entry");
            return false;
        case NumericEntry_e::NotANumber:
            report("Value must be numeric.", "Invalid Entry");
            return false;
        case NumericEntry_e::Accepted:
            break;
        }
    }
    std::string error;
    if (!applyValue(text, error)) {
        // Every failed write is reported: a user who tries twice learns twice that it failed.
        report("Update property failed", error);
        return false;
    }
    return true;
}

bool CMFCPropertyGridEditableProperty::applyValue(const std::string& text, std::string& error)
{
    if (!m_table) {
        error = "No table";
        return false;
    }
    wxBusyCursor wait;
    try {
        m_table->cellCommand(m_row, kValueColumn, text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

wxPGCellRenderer* CMFCPropertyGridEditableProperty::GetCellRenderer(int column) const
{
    if (column != 1)
        return wxStringProperty::GetCellRenderer(column);
    static FramedValueRenderer* renderer = [] {
        auto* made = new FramedValueRenderer;
        made->IncRef(); // shared by every row for the life of the program
        return made;
    }();
    return renderer;
}

} // namespace GuiLib
