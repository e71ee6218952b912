#include "app/gui/jsoncontrols/QuorButtonCtrlMFC.h"

#include "app/gui/jsoncontrols/ControlNotify.h"

#include <boost/property_tree/ptree.hpp>

bool QuorButtonCtrlMFC::create(
    const wxString& caption, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!Create(parent, id, caption, pos, size))
        return false;
    Bind(wxEVT_BUTTON, &QuorButtonCtrlMFC::onClicked, this);
    Bind(wxEVT_KILL_FOCUS, &QuorButtonCtrlMFC::onKillFocus, this);
    return true;
}

bool QuorButtonCtrlMFC::onCommand(unsigned int, unsigned int code)
{
    return code == GUILib::NotifyButtonClicked || code == GUILib::NotifyButtonDoubleClicked
        || code == GUILib::NotifyButtonKillFocus;
}

void QuorButtonCtrlMFC::applyJson(const boost::property_tree::ptree& entry)
{
    entry.get<std::string>("value"); // present, not used: the caption stays the one it was made with
    Show(entry.get<bool>("visible"));
}

void QuorButtonCtrlMFC::onClicked(wxCommandEvent&)
{
    GUILib::postControlNotify(*this, GUILib::NotifyButtonClicked);
}

void QuorButtonCtrlMFC::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // A window losing the focus because it is being destroyed has nothing to report.
    if (IsBeingDeleted())
        return;
    GUILib::postControlNotify(*this, GUILib::NotifyButtonKillFocus);
}
