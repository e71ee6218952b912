#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

namespace GUILib {

// The JSON-facing side of a control of a configuration page: which of its notifications count
// as a user action, and how it takes its entry of a "controls_data" list.
class ICmdJSON {
public:
    virtual ~ICmdJSON() = default;
    // True when the notification code (ControlNotify.h) is one the page acts on.
    virtual bool onCommand(unsigned int controlId, unsigned int code) = 0;
    // Throws boost::property_tree::ptree_error for a missing key or a value of the wrong kind.
    virtual void applyJson(const boost::property_tree::ptree& entry) = 0;
};

} // namespace GUILib
