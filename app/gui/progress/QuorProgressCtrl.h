#pragma once
#include "common/progress/IQuorProgressCtrl.h"

#include <wx/event.h>
#include <wx/gauge.h>

#include <cstdint>
#include <mutex>

// The notice that carries a percentage from a reporting thread to the bar (a double payload).
wxDECLARE_EVENT(EVT_NOTIFY_QUOR_PROGRESS_CTRL, wxThreadEvent);

// A plain progress bar (0..100) whose position any thread may set through IQuorProgressCtrl.
// Reporting threads queue a notice to the bar; the bar applies it on the GUI thread.
class QuorProgressCtrl : public wxGauge, public IQuorProgressCtrl {
public:
    QuorProgressCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL);
    // Notices still queued are dropped with the window: none is delivered to a destroyed bar.
    ~QuorProgressCtrl() override;

    // The run it showed failed: the bar stays at the last progress reported and takes no more
    // (GUI thread).
    void showFailure();
    bool showsFailure() const { return m_failed; }

    void setPercent(double percent) override;
    void setProgress(std::uint64_t done, std::uint64_t total) override;
    void step() override;

private:
    void onProgressNotice(wxThreadEvent& event);

    // Held while a notice is queued and while the bar stops taking notices, so that no notice
    // is queued to a bar that is being destroyed.
    std::mutex m_noticeLock;
    bool m_takesNotices = true;
    double m_lastPercent = 0; // the last percentage queued
    // One reporting thread at a time is expected.
    std::uint64_t m_done = 0;
    std::uint64_t m_total = 0;
    bool m_failed = false; // GUI thread
};
