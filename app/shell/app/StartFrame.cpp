/*
 * Shows the device list in a window of its own and registers it as the route handler's DeviceMap
 * observer, taking it out again on close and on destruction.
 */
#include "app/shell/app/StartFrame.h"

#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/routes/handler/RouteHandler.h"

#include <wx/sizer.h>

StartFrame::StartFrame(std::shared_ptr<RouteHandler> routeHandler)
    : wxFrame(nullptr, wxID_ANY, "Quorvelin Toolkit", wxDefaultPosition, wxSize(1000, 600))
    , m_routeHandler(std::move(routeHandler))
{
    m_devices = new GuiLib::GridTableListCtrlMFC("DeviceList", {});
    m_devices->create(wxRect(0, 0, 1000, 600), this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_devices, 1, wxEXPAND);
    SetSizer(sizer);
    m_routeHandler->setGridObserver("DeviceMap", m_devices);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        unbind();
        event.Skip();
    });
}

StartFrame::~StartFrame() { unbind(); }

void StartFrame::unbind()
{
    // Only this list's own registration is cleared, so a second call, or another observer set
    // since, changes nothing.
    if (m_routeHandler && m_routeHandler->getGridObserver("DeviceMap") == static_cast<CommonLib::IGridObserver*>(m_devices))
        m_routeHandler->setGridObserver("DeviceMap", nullptr);
}

int StartFrame::deviceRows() const
{
    // Gives 0 once the list is no longer the registered observer.
    return m_routeHandler->getGridObserver("DeviceMap") == static_cast<CommonLib::IGridObserver*>(m_devices) ? m_devices->GetNumberRows() : 0;
}
