#pragma once
#include <memory>
#include <wx/frame.h>

namespace GuiLib {
class GridTableListCtrlMFC;
}
class RouteHandler;

// The window the program opens until the full main frame is built: the device list of the
// serial gateway's bus, bound to the DeviceMap controller's table. It unbinds the list before its
// windows go.
class StartFrame : public wxFrame {
public:
    StartFrame(std::shared_ptr<RouteHandler> routeHandler);
    ~StartFrame() override;

    int deviceRows() const;

private:
    void unbind();

    std::shared_ptr<RouteHandler> m_routeHandler;
    GuiLib::GridTableListCtrlMFC* m_devices = nullptr;
};
