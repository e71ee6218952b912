#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <wx/weakref.h>
#include <wx/window.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace GUILib {

// Owns the controls of one configuration page, hands out their window ids, finds them by name
// and by id, routes their notifications and applies "controls_data" lists to them. A control is
// registered before its window is created: the caller reads the id just handed out with
// lastControlId() and creates the window with it. GUI thread only.
class DynamicCtrlsJSON {
public:
    static constexpr int kFirstControlId = 20001;

    DynamicCtrlsJSON() = default;
    ~DynamicCtrlsJSON();
    DynamicCtrlsJSON(const DynamicCtrlsJSON&) = delete;
    DynamicCtrlsJSON& operator=(const DynamicCtrlsJSON&) = delete;

    // Takes ownership. A name already taken keeps its first control; the later one is still
    // owned (with the labels) and its id still maps to the name.
    void addNamedControl(DynamicControlJSON* control, const std::string& name);
    // Takes ownership of an unnamed control (a label).
    void addControl(DynamicControlJSON* control);
    int lastControlId() const { return m_lastControlId; }

    // The named control's window; nullptr for an unknown name or a window already gone.
    wxWindow* findControl(const std::string& name) const;
    // Empty for an id no named control has.
    std::string controlName(int id) const;
    // Whether the named control with that id counts the notification.
    bool onCommand(unsigned int id, unsigned int code);

    // Clears every warning, hands each entry of "controls_data" to the control it names (unknown
    // names are skipped) and repaints the named controls. A malformed entry ends the list there:
    // the entries before it stay applied, the repaint is left out.
    void applyControlsData(const boost::property_tree::ptree& data);
    bool hasWarnings() const;

    // Destroys every control; ids go on counting, so a late notice of a destroyed control never
    // reaches a new one.
    void clear();
    std::size_t controlCount() const { return m_unnamed.size() + m_named.size(); }

private:
    struct Owned {
        DynamicControlJSON* control = nullptr;
        bool isWindow = false;
        // The parent may destroy the window (and with it the control) before the holder goes.
        wxWeakRef<wxWindow> window;
    };
    Owned own(DynamicControlJSON* control);
    static void destroy(Owned& owned);

    std::vector<Owned> m_unnamed;
    std::map<std::string, Owned> m_named;
    std::unordered_map<int, std::string> m_namesById;
    int m_lastControlId = kFirstControlId - 1;
};

} // namespace GUILib
