#include "app/gui/progress/QuorProgressCtrl.h"

wxDEFINE_EVENT(EVT_NOTIFY_QUOR_PROGRESS_CTRL, wxThreadEvent);

QuorProgressCtrl::QuorProgressCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGauge(parent, id, 100, pos, size, style)
{
    Bind(EVT_NOTIFY_QUOR_PROGRESS_CTRL, &QuorProgressCtrl::onProgressNotice, this);
}

QuorProgressCtrl::~QuorProgressCtrl()
{
    std::lock_guard<std::mutex> lock(m_noticeLock);
    m_takesNotices = false;
}

void QuorProgressCtrl::setPercent(double percent)
{
    // The event owns its payload: a notice dropped with the window takes its value with it.
    auto* notice = new wxThreadEvent(EVT_NOTIFY_QUOR_PROGRESS_CTRL);
    notice->SetPayload(clampPercent(percent));
    std::lock_guard<std::mutex> lock(m_noticeLock);
    if (!m_takesNotices) {
        delete notice;
        return;
    }
    m_lastPercent = notice->GetPayload<double>();
    wxQueueEvent(this, notice);
}

void QuorProgressCtrl::setProgress(std::uint64_t done, std::uint64_t total)
{
    m_done = done;
    m_total = total;
    setPercent(progressPercent(done, total));
}

void QuorProgressCtrl::step()
{
    ++m_done;
    setProgress(m_done, m_total);
}

void QuorProgressCtrl::showFailure()
{
    double reached = 0;
    {
        std::lock_guard<std::mutex> lock(m_noticeLock);
        m_takesNotices = false;
        reached = m_lastPercent;
    }
    m_failed = true;
    // Where the run stopped: the last progress it reported, which may still be on its way.
    SetValue(static_cast<int>(reached));
}

void QuorProgressCtrl::onProgressNotice(wxThreadEvent& event)
{
    // A notice queued before the failure would fill the bar again.
    if (m_failed)
        return;
    SetValue(static_cast<int>(event.GetPayload<double>()));
    Update();
}
