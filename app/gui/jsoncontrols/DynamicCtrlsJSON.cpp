/*
 * Keeps a page's controls in two stores, one by name and one for labels and repeated names, with a
 * separate map from window id to name. Notifications go from id to name to control, while data
 * entries start at the name. Each window is also held by a weak reference, which is checked before
 * its control is used, since the control is part of the window and goes with it.
 */
#include "app/gui/jsoncontrols/DynamicCtrlsJSON.h"

#include <boost/property_tree/ptree.hpp>

namespace GUILib {

namespace {

template <typename OwnedT> bool alive(const OwnedT& owned)
{
    // A control that is no window has no weak reference to consult and counts as alive until it is
    // destroyed here.
    return !owned.isWindow || owned.window;
}

} // namespace

DynamicCtrlsJSON::~DynamicCtrlsJSON()
{
    clear();
}

DynamicCtrlsJSON::Owned DynamicCtrlsJSON::own(DynamicControlJSON* control)
{
    // The cast goes sideways from the control base to the window base, and gives null for a
    // control that is not a window.
    control->window = dynamic_cast<wxWindow*>(control);
    Owned owned;
    owned.control = control;
    owned.window = control->window;
    owned.isWindow = control->window != nullptr;
    return owned;
}

void DynamicCtrlsJSON::destroy(Owned& owned)
{
    // A window already gone took its control with it, so neither branch runs then and nothing is
    // deleted twice.
    if (!owned.isWindow)
        delete owned.control;
    else if (owned.window)
        owned.window->Destroy(); // a child window goes at once; the control is the window
    owned.control = nullptr;
}

void DynamicCtrlsJSON::addNamedControl(DynamicControlJSON* control, const std::string& name)
{
    Owned owned = own(control);
    // Counts up even for a repeated name, so each registration has its own id, the first being
    // 20001.
    ++m_lastControlId;
    if (m_named.count(name) == 0)
        m_named.emplace(name, owned);
    else
        m_unnamed.push_back(owned);
    m_namesById[m_lastControlId] = name;
}

void DynamicCtrlsJSON::addControl(DynamicControlJSON* control)
{
    Owned owned = own(control);
    ++m_lastControlId;
    m_unnamed.push_back(owned);
}

wxWindow* DynamicCtrlsJSON::findControl(const std::string& name) const
{
    const auto found = m_named.find(name);
    return found == m_named.end() ? nullptr : found->second.window.get();
}

std::string DynamicCtrlsJSON::controlName(int id) const
{
    const auto found = m_namesById.find(id);
    return found == m_namesById.end() ? std::string() : found->second;
}

bool DynamicCtrlsJSON::onCommand(unsigned int id, unsigned int code)
{
    const std::string name = controlName(static_cast<int>(id));
    if (name.empty())
        return false;
    // An id registered under a repeated name leads to the first control of that name.
    const auto found = m_named.find(name);
    if (found == m_named.end() || !alive(found->second))
        return false;
    return found->second.control->onCommand(id, code);
}

void DynamicCtrlsJSON::applyControlsData(const boost::property_tree::ptree& data)
{
    // Done before the list is read, so old warnings are cleared even when the data turns out
    // malformed.
    for (auto& [name, owned] : m_named)
        if (alive(owned))
            owned.control->warnings = 0;
    try {
        for (const auto& [unused, entry] : data.get_child("controls_data")) {
            const auto found = m_named.find(entry.get<std::string>("control_name"));
            if (found != m_named.end() && alive(found->second))
                found->second.control->applyJson(entry);
        }
    } catch (const boost::property_tree::ptree_error&) {
        // A malformed entry (or a number that does not convert) ends the list there.
        return;
    }
    for (auto& [name, owned] : m_named)
        if (owned.window)
            owned.window->Refresh(true);
}

bool DynamicCtrlsJSON::hasWarnings() const
{
    for (const auto& [name, owned] : m_named)
        if (alive(owned) && owned.control->warnings != 0)
            return true;
    return false;
}

void DynamicCtrlsJSON::clear()
{
    for (Owned& owned : m_unnamed)
        destroy(owned);
    for (auto& [name, owned] : m_named)
        destroy(owned);
    m_unnamed.clear();
    m_named.clear();
    m_namesById.clear();
}

} // namespace GUILib
