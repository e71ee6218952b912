#pragma once
#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// Plays the user in modal dialogs: each step waits for the topmost shown modal dialog to be of its
// type and then acts on it. A step runs from a timer of its own, so a step that opens a further
// modal dialog (its click runs that dialog's loop) does not hold the steps after it back. A
// dialog still open 60 s after the script began fails the test and is closed, so that a test
// whose dialog stays open ends all the same.
class ModalScript {
public:
    ModalScript()
    {
        m_poll.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { poll(); });
        m_poll.Start(10);
    }
    ~ModalScript() { m_poll.Stop(); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    template <class Dialog> ModalScript& then(std::function<void(Dialog&)> act)
    {
        m_steps.push_back([act](wxDialog* shown) {
            auto* dialog = dynamic_cast<Dialog*>(shown);
            if (dialog == nullptr)
                return std::function<void()>();
            return std::function<void()>([act, dialog] { act(*dialog); });
        });
        return *this;
    }
    // Whether every step ran.
    bool finished() const { return m_steps.empty() && m_started == m_ran; }

private:
    using Step = std::function<std::function<void()>(wxDialog*)>;

    static wxDialog* topmostModal()
    {
        wxDialog* topmost = nullptr;
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal() && dialog->IsShown())
                topmost = dialog;
        return topmost;
    }

    void poll()
    {
        if (std::chrono::steady_clock::now() - m_begun > std::chrono::seconds(60)) {
            if (wxDialog* open = topmostModal()) {
                ADD_FAILURE() << "a modal dialog \"" << open->GetTitle().utf8_string() << "\" was left open";
                open->EndModal(wxID_ABORT);
            }
            return;
        }
        // One step at a time is handed on: the next waits until the one before has begun.
        if (m_steps.empty() || m_started != m_ran + m_running)
            return;
        std::function<void()> act = m_steps.front()(topmostModal());
        if (!act)
            return;
        m_steps.pop_front();
        ++m_started;
        auto timer = std::make_shared<wxTimer>();
        m_timers.push_back(timer);
        timer->Bind(wxEVT_TIMER, [this, act](wxTimerEvent&) {
            ++m_running;
            act();
            --m_running;
            ++m_ran;
        });
        timer->StartOnce(1);
    }

    wxTimer m_poll;
    const std::chrono::steady_clock::time_point m_begun = std::chrono::steady_clock::now();
    std::deque<Step> m_steps;
    std::deque<std::shared_ptr<wxTimer>> m_timers;
    int m_started = 0;
    int m_running = 0;
    int m_ran = 0;
};
