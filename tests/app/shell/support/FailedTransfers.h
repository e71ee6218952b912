#pragma once
// Ends a configuration transfer's dialog that shows a failure as the user does: OK clicked once
// the dialog is pictured with its whole log. What its bar and log showed then are kept.
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/gui/progress/QuorProgressCtrl.h"
#include "app/gui/support/WxTestApp.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "common/logging/LoggerAdvanced.h"

#include <wx/button.h>
#include <wx/timer.h>

#include <string>
#include <vector>

namespace ShellTest {

class FailedTransferCloser {
public:
    // From now on, a failed transfer's dialog is pictured under the name and closed.
    void start(const std::string& picture)
    {
        m_timer.Bind(wxEVT_TIMER, [this, picture](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<Shell::DeviceConfigProgressDlg*>(window); dialog
                    && dialog->IsShown() && dialog->okButton()->IsEnabled() && dialog->log()->rowCount() > 0
                    && dialog->logList()->GetNumberRows() == static_cast<int>(dialog->log()->rowCount())) {
                    GuiTest::saveScreenshot(*dialog, picture);
                    bar = dialog->progressBar()->GetValue();
                    lines.clear();
                    dialog->log()->collectTexts(0xFFFFFFFFu, lines);
                    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
                    click.SetEventObject(dialog->okButton());
                    dialog->okButton()->GetEventHandler()->ProcessEvent(click);
                }
        });
        m_timer.Start(20);
    }
    void stop() { m_timer.Stop(); }

    int bar = -1; // the bar's value, -1 before a failed dialog was closed
    std::vector<std::string> lines; // the dialog's log

private:
    wxTimer m_timer;
};

} // namespace ShellTest
