#pragma once
#include <wx/dialog.h>

#include <memory>
#include <string>

class CustomGaugeDlg;
class wxButton;
class wxTextCtrl;

namespace GUILib {
class CLinePlot;
}
namespace QuorKitLib {
class CustomGaugeGridTable;
}

// Asks the gauge editor's user for a new output range (in the shown unit). It starts from the
// editor plot's horizontal range; OK is offered only while both boxes hold numbers and the range
// reaches below the first point's output or above the last point's. OK writes the range into the
// editor's plot, from which the editor extrapolates. Enter presses OK, Escape cancels.
class CustomGaugeExtrapolateDlg : public wxDialog {
public:
    static constexpr int kMinimumId = 439;
    static constexpr int kMaximumId = 440;

    // The editor must have at least two points.
    explicit CustomGaugeExtrapolateDlg(CustomGaugeDlg& editor);

    wxTextCtrl* minimumBox() const { return m_minimum; }
    wxTextCtrl* maximumBox() const { return m_maximum; }
    wxButton* okButton() const { return m_ok; }
    // What OK does when it is enabled.
    void onOk();

private:
    void updateOk();

    wxTextCtrl* m_minimum = nullptr;
    wxTextCtrl* m_maximum = nullptr;
    GUILib::CLinePlot* m_plot;
    std::shared_ptr<QuorKitLib::CustomGaugeGridTable> m_table;
    double m_firstOutput;
    double m_lastOutput;
    wxButton* m_ok = nullptr;
};
