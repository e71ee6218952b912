#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"
#include "app/gui/numeric/NumericKeyRules.h"

#include <wx/textctrl.h>

#include <functional>

// A numeric edit box of a configuration page. Typed keys must keep a decimal number of at most
// two places after the point, with a minus sign only in front; pasted text is not filtered. Its
// data sets the text without counting as an edit of the user.
class QuorEditBoxMFC : public wxTextCtrl, public GUILib::DynamicControlJSON {
public:
    explicit QuorEditBoxMFC(bool border = true);
    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Counts a change of the text and the loss of the focus.
    bool onCommand(unsigned int controlId, unsigned int code) override;
    // Reads "value" and "visible".
    void applyJson(const boost::property_tree::ptree& entry) override;

    bool hasBorder() const { return m_border; }
    const GuiLib::NumericEditLimits& limits() const { return m_limits; }
    // What a refused key sounds like; the system's warning sound unless replaced.
    void setWarningSound(std::function<void()> sound) { m_warningSound = std::move(sound); }

private:
    void onChar(wxKeyEvent& event);
    void onText(wxCommandEvent& event);
    void onKillFocus(wxFocusEvent& event);

    bool m_border;
    GuiLib::NumericEditLimits m_limits;
    std::function<void()> m_warningSound;
};
