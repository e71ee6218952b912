#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"

#include <wx/stattext.h>

// A label of a configuration page: black text on the button-face colour, whatever the page's
// own colour.
class QuorStaticMFC : public wxStaticText, public GUILib::DynamicControlJSON {
public:
    QuorStaticMFC();
    bool create(const wxString& text, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    bool onCommand(unsigned int controlId, unsigned int code) override;
    void applyJson(const boost::property_tree::ptree& entry) override;

private:
    wxColour m_background;
};
