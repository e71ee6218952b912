#include "app/shell/gauges/CustomGaugeTemplateDlg.h"

#include "app/gauges/catalogue/IGauge.h"
#include "app/shell/gauges/GaugeDialogSupport.h"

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
        m_list->Append(wxString::FromUTF8(GaugeDialogs::templateText(*gauge)));
    m_list->SetSelection(0);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
}

void CustomGaugeTemplateDlg::onOk()
{
    const std::string text = m_list->GetStringSelection().utf8_string();
    m_chosen = nullptr;
    for (const QuorKitLib::IGauge* gauge : m_templates)
        if (GaugeDialogs::templateText(*gauge) == text)
            m_chosen = gauge;
    EndModal(wxID_OK);
}
