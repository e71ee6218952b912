#include "app/shell/app/MessageBoxes.h"

#include "app/shell/app/BoxTitles.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/window.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MessageBoxSink> g_sink { nullptr };

int toStandardError(const std::string& caption, const std::string& text, long style)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return (style & wxYES_NO) != 0 ? wxNO : wxOK;
}

int show(wxWindow* owner, const std::string& given, const std::string& text, long style)
{
    const std::string caption = boxTitle(given);
    if (const MessageBoxSink sink = g_sink.load())
        return sink(caption, text, style);
    if (wxTheApp == nullptr)
        return toStandardError(caption, text, style);
    if (!wxThread::IsMain()) {
        // Widgets are touched on the GUI thread only; the box is shown there when its turn comes.
        wxTheApp->CallAfter([owner, caption, text, style] {
            wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, GetMessageBoxOwner(owner));
        });
        return wxCANCEL;
    }
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, GetMessageBoxOwner(owner));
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
