#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"

#include <wx/button.h>

// A push button of a configuration page; its caption is the one it was created with, its data
// only shows or hides it.
class QuorButtonCtrlMFC : public wxButton, public GUILib::DynamicControlJSON {
public:
    QuorButtonCtrlMFC() = default;
    bool create(const wxString& caption, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Counts a click, a double click and the loss of the focus.
    bool onCommand(unsigned int controlId, unsigned int code) override;
    // Reads "value" (not used) and "visible".
    void applyJson(const boost::property_tree::ptree& entry) override;

private:
    void onClicked(wxCommandEvent& event);
    void onKillFocus(wxFocusEvent& event);
};
