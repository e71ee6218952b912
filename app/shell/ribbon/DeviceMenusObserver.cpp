#include "app/shell/ribbon/DeviceMenusObserver.h"

#include "app/shell/ribbon/DeviceMenuRouting.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <wx/app.h>
#include <wx/thread.h>

#include <sstream>

namespace Shell {

namespace {

// The title of the boxes of failures that belong to no command of the user.
constexpr const char* kDeviceMenusBoxTitle = "Quorvelin Toolkit";

} // namespace

DeviceMenusObserver::DeviceMenusObserver(
    DeviceMenuRouting& routing, ErrorReporter report, std::function<void()> changed)
    : m_routing(routing)
    , m_report(std::move(report))
    , m_changed(std::move(changed))
{
}

DeviceMenusObserver::~DeviceMenusObserver()
{
    *m_alive = false;
}

void DeviceMenusObserver::onUpdateData(const std::string& json)
{
    if (wxThread::IsMain()) {
        apply(json);
        return;
    }
    if (wxTheApp == nullptr)
        return;
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive, json] {
        if (const auto living = alive.lock(); living && *living)
            apply(json);
    });
}

void DeviceMenusObserver::apply(const std::string& json)
{
    if (json.empty()) {
        if (m_routing.selectedDevice() != 0) {
            m_routing.setSelectedDevice(0);
            if (m_showDocument)
                m_showDocument(0);
            m_routing.refreshSelectedDeviceMenus();
            if (m_changed)
                m_changed();
        }
        return;
    }
    try {
        boost::property_tree::ptree reply;
        std::istringstream in(json);
        boost::property_tree::read_json(in, reply);
        const auto device = reply.get<std::uint64_t>("device_id");
        const bool selectTab = reply.get<bool>("select_tab");
        m_routing.setDeviceMenus(device, reply);
        // Only a reply about the device the user chose selects it: the replies that list every
        // device for a command (Send to Device's choice) leave the user's selection as it is.
        if (selectTab) {
            m_routing.setSelectedDevice(device);
            // Its document, when one is open, comes forward.
            if (m_showDocument)
                m_showDocument(device);
        }
        m_routing.refreshSelectedDeviceMenus();
    } catch (const std::exception& error) {
        m_report(kDeviceMenusBoxTitle, std::string("invalid JSON with Error:'") + error.what() + "'");
    }
    if (m_changed)
        m_changed();
}

void DeviceMenusObserver::onError(const std::string& json)
{
    if (!wxThread::IsMain()) {
        if (wxTheApp == nullptr)
            return;
        std::weak_ptr<bool> alive = m_alive;
        wxTheApp->CallAfter([this, alive, json] {
            if (const auto living = alive.lock(); living && *living)
                m_report(kDeviceMenusBoxTitle, "JSON Error: " + json);
        });
        return;
    }
    m_report(kDeviceMenusBoxTitle, "JSON Error: " + json);
}

} // namespace Shell
