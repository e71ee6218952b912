/*
 * Measures text through a device context set to the window's own font, with 10 as the answer when
 * the window, its native handle or a valid font is lacking.
 */
#include "app/gui/jsoncontrols/TextMeasure.h"

#include <wx/dcclient.h>
#include <wx/window.h>

namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 26 capitals, 26 small letters and 10 digits; it divides the width of kAlphabet, so the two must
// change together.
constexpr int kAlphabetLength = 62;

bool measurable(const wxWindow* window)
{
    return window != nullptr && window->GetHandle() != nullptr && window->GetFont().IsOk();
}

int measure(const wxWindow* window, const wxString& text)
{
    wxClientDC dc(const_cast<wxWindow*>(window));
    dc.SetFont(window->GetFont());
    return dc.GetTextExtent(text).GetWidth();
}

} // namespace

double averageCharWidth(const wxWindow* window)
{
    if (!measurable(window))
        return 10.0;
    // An alphabet 434 pixels wide gives 434 / 62 + 0.5 = 7.5.
    return static_cast<double>(measure(window, kAlphabet)) / kAlphabetLength + 0.5;
}

int textWidth(const wxWindow* window, const std::string& text)
{
    if (!measurable(window))
        return 10;
    return measure(window, wxString::FromUTF8(text));
}
