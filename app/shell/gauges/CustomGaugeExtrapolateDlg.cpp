/*
 * Lets the user type a wider output range for the curve and hands it back through the editor's
 * plot. Each change of either text runs updateOk, and the state it gives the OK button is the one
 * test onOk relies on before writing. The texts and the plot's range are in the shown unit, while
 * the first and last outputs, read once at construction, are in the base unit.
 */
#include "app/shell/gauges/CustomGaugeExtrapolateDlg.h"

#include "app/gauges/custom/CustomGauge.h"
#include "app/gauges/table/CustomGaugeGridTable.h"
#include "app/gui/plot/CLinePlot.h"
#include "app/shell/gauges/CustomGaugeDlg.h"
#include "app/shell/gauges/GaugeDialogSupport.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cstdlib>

using namespace GaugeDialogs;

CustomGaugeExtrapolateDlg::CustomGaugeExtrapolateDlg(CustomGaugeDlg& editor)
    : wxDialog(&editor, wxID_ANY, "Extrapolate")
    , m_plot(editor.plot())
    , m_table(editor.pointTable())
    , m_firstOutput(editor.gauge()->points().point(0).second)
    , m_lastOutput(editor.gauge()->points().point(editor.gauge()->points().size() - 1).second)
{
    SetClientSize(ConvertDialogToPixels(wxSize(187, 81)));
    auto* note = new wxStaticText(this, wxID_ANY,
        "Enter a minimum value less than the current Output minimum and/or a maximum value greater than the current "
        "Output maximum.");
    note->SetSize(dialogRect(this, 9, 7, 171, 27));
    note->Wrap(note->GetSize().x);
    m_minimum = new wxTextCtrl(this, kMinimumId, wxEmptyString);
    m_minimum->SetSize(dialogRect(this, 36, 40, 40, 14));
    placeLabel(new wxStaticText(this, wxID_ANY, "Minimum"), m_minimum->GetRect());
    m_maximum = new wxTextCtrl(this, kMaximumId, wxEmptyString);
    m_maximum->SetSize(dialogRect(this, 139, 40, 40, 14));
    placeLabel(new wxStaticText(this, wxID_ANY, "Maximum"), m_maximum->GetRect());
    m_ok = new wxButton(this, wxID_OK, "OK");
    m_ok->SetSize(dialogRect(this, 68, 60, 50, 14));
    m_ok->SetDefault();

    // Bound only once m_ok exists, since updateOk uses it, and before the SetValue calls below,
    // which send wxEVT_TEXT themselves.
    m_minimum->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { updateOk(); });
    m_maximum->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { updateOk(); });
    m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { onOk(); });
    // Both texts tell the OK button, the first while the maximum box is still empty.
    m_minimum->SetValue(wxString::FromUTF8(formatFixed2(m_plot->getXMin())));
    m_maximum->SetValue(wxString::FromUTF8(formatFixed2(m_plot->getXMax())));
}

// One wider end is enough. With points from 0 to 150 and no unit conversion, "0" and "200" enable
// OK because 200 > 150, while "0" and "150" leave it disabled.
void CustomGaugeExtrapolateDlg::updateOk()
{
    const std::string minimum = m_minimum->GetValue().utf8_string();
    const std::string maximum = m_maximum->GetValue().utf8_string();
    bool wider = false;
    if (isNumericText(minimum) && isNumericText(maximum)) {
        // The plot keeps the range in single precision: beyond it no point can be made.
        const float shownLow = static_cast<float>(std::strtod(minimum.c_str(), nullptr));
        const float shownHigh = static_cast<float>(std::strtod(maximum.c_str(), nullptr));
        // The typed limits are converted to the base unit, because the stored outputs they are
        // compared with are in it.
        const double low = m_table->fromDisplay(shownLow);
        const double high = m_table->fromDisplay(shownHigh);
        wider = std::isfinite(shownLow) && std::isfinite(shownHigh) && (low < m_firstOutput || high > m_lastOutput);
    }
    m_ok->Enable(wider);
}

void CustomGaugeExtrapolateDlg::onOk()
{
    // onOk is public and can be called without a click, so the button's state is tested here too.
    // Enabled means that both texts were found numeric and finite, so they are parsed again
    // without another check.
    if (!m_ok->IsEnabled())
        return;
    m_plot->setXMin(static_cast<float>(std::strtod(m_minimum->GetValue().utf8_string().c_str(), nullptr)));
    m_plot->setXMax(static_cast<float>(std::strtod(m_maximum->GetValue().utf8_string().c_str(), nullptr)));
    EndModal(wxID_OK);
}
