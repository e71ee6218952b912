/*
 * Lists a blank entry and the given templates, and keeps the one picked. The constructor appends
 * the entries in the order of m_templates, so onOk() can turn the selected row back into a gauge
 * by position alone; inserting or sorting entries would break that link.
 */
#include "app/shell/gauges/CustomGaugeTemplateDlg.h"

#include "app/gauges/catalogue/IGauge.h"
#include "app/shell/gauges/GaugeDialogSupport.h"
#include "common/support/ShownText.h"

#include <wx/button.h>
#include <wx/listbox.h>

CustomGaugeTemplateDlg::CustomGaugeTemplateDlg(wxWindow* parent, std::vector<const QuorKitLib::IGauge*> templates)
    : wxDialog(parent, wxID_ANY, "Custom Gauge Template")
    , m_templates(std::move(templates))
{
    SetClientSize(ConvertDialogToPixels(wxSize(261, 200)));
    m_list = new wxListBox(this, kListId);
    m_list->SetSize(GaugeDialogs::dialogRect(this, 7, 7, 247, 169));
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetSize(GaugeDialogs::dialogRect(this, 105, 179, 50, 14));
    ok->SetDefault();
    m_list->Append(kBlank);
    for (const QuorKitLib::IGauge* gauge : m_templates)
        m_list->Append(wxString::FromUTF8(CommonLib::shownName(GaugeDialogs::templateText(*gauge))));
    m_list->SetSelection(0);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
}

void CustomGaugeTemplateDlg::onOk()
{
    // The list's first entry is the blank gauge, then the templates in their order.
    const int item = m_list->GetSelection();
    // Row 0 and wxNOT_FOUND (-1) both give null; row 1 gives m_templates[0].
    m_chosen = item >= 1 && static_cast<std::size_t>(item) <= m_templates.size()
        ? m_templates[static_cast<std::size_t>(item) - 1]
        : nullptr;
    EndModal(wxID_OK);
}
