#include "app/shell/app/MessageBoxes.h"

#include "app/shell/app/BoxTitles.h"
#include "common/support/ShownText.h"

#include <wx/app.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageBoxSink> g_sink { nullptr };

// A box nobody is there to close is written to standard error, which a terminal may show: what
// would not stand as itself there is written out as the box writes it, the text's own line breaks
// kept.
int toStandardError(const std::string& caption, const std::string& text, long style)
{
    std::string lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines += CommonLib::shownText(text.substr(start, end - start));
        if (end == std::string::npos)
            break;
        lines += '\n';
        start = end + 1;
    }
    std::fprintf(stderr, "%s: %s\n", CommonLib::shownText(caption).c_str(), lines.c_str());
    return (style & wxYES_NO) != 0 ? wxNO : wxOK;
}

// The lines a box may take on the screen of its owner: as many as the screen's work area holds
// of the box's font above its buttons and under its caption. A box's text is kBoxTextWidth
// characters wide at the most.
constexpr int kBoxFrameHeight = 200;
constexpr std::size_t kBoxTextWidth = 45;

std::size_t boxLines(wxWindow* owner)
{
    const int found = owner != nullptr ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
    const wxRect area = wxDisplay(found == wxNOT_FOUND ? 0u : static_cast<unsigned>(found)).GetClientArea();
    wxScreenDC screen;
    screen.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int line = std::max(screen.GetCharHeight(), 1) + 3;
    return static_cast<std::size_t>(std::max((area.height - kBoxFrameHeight) / line, 4));
}

int show(wxWindow* owner, const std::string& givenCaption, const std::string& givenText, long style)
{
    const std::string caption = boxTitle(givenCaption);
    if (const MessageBoxSink sink = g_sink.load())
        return sink(caption, givenText, style);
    if (wxTheApp == nullptr)
        return toStandardError(caption, givenText, style);
    // The text fits the screen, each character shown as itself where the box shows it so; the
    // caption is one line.
    const auto shown = [givenText, caption, style](wxWindow* owner) {
        const std::string text = CommonLib::boxText(givenText, boxLines(owner), kBoxTextWidth);
        return wxMessageBox(
            wxString::FromUTF8(text), wxString::FromUTF8(CommonLib::shownText(caption)), style, owner);
    };
    if (!wxThread::IsMain()) {
        // Widgets are touched on the GUI thread only; the box is shown there when its turn comes.
        wxTheApp->CallAfter([owner, shown] { shown(GetMessageBoxOwner(owner)); });
        return wxCANCEL;
    }
    return shown(GetMessageBoxOwner(owner));
}

} // namespace

wxWindow* GetMessageBoxOwner(wxWindow* owner)
{
    if (owner != nullptr)
        return owner;
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}

void ShowErrorBox(wxWindow* owner, const std::string& caption, const std::string& text)
{
    show(owner, caption, text, wxOK | wxICON_ERROR);
}

void ShowInfoBox(wxWindow* owner, const std::string& caption, const std::string& text)
{
    show(owner, caption, text, wxOK | wxICON_INFORMATION);
}

int ShowMessageBox(wxWindow* owner, const std::string& caption, const std::string& text, long style)
{
    return show(owner, caption, text, style);
}

void setMessageBoxSink(MessageBoxSink sink)
{
    g_sink.store(sink);
}

void useStandardErrorForBoxes()
{
    g_sink.store(&toStandardError);
}
