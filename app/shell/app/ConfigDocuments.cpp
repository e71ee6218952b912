/*
 * Builds the tab area, then the document manager that works on it, connects both to the command
 * host and hands their ownership to the caller.
 */
#include "app/shell/app/ConfigDocuments.h"

#include "app/shell/app/ConfigCommandHost.h"
#include "app/shell/config/RunConfigWizard.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/views/ToolkitConfigView.h"

ConfigDocuments_s makeConfigDocuments(
    Shell::MainFrame& frame, std::shared_ptr<RouteHandler> routes, UIManager& ui, ConfigCommandHost& host)
{
    ConfigDocuments_s documents;
    documents.area = std::make_unique<DocumentArea>(frame, frame.dockManager());
    DocumentServices services;
    services.routes = std::move(routes);
    services.ui = &ui;
    services.errorSink = &frame;
    services.runWizard = [&ui](ConfigWizardRequest& request) { return Shell::runConfigWizard(ui, request); };
    documents.manager = std::make_unique<ConfigDocManager>(std::move(services), *documents.area);
    documents.manager->setViewFactory(&makeToolkitConfigView);
    // The callback holds the host by reference, so the host must outlive the area's last
    // activation.
    documents.area->onActivated([&host](CChildFrame& child) { host.onChildActivated(child); });
    // These plain pointers stay good after the return, since moving a unique_ptr leaves the object
    // it owns where it is.
    host.attach(&frame, documents.manager.get(), documents.area.get());
    return documents;
}
