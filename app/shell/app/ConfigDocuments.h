#pragma once
#include <memory>

class ConfigCommandHost;
class ConfigDocManager;
class DocumentArea;
class RouteHandler;
class UIManager;
namespace Shell {
class MainFrame;
}

// The configuration documents of the main window: the tab area in its middle and the manager of
// the documents shown there, their views the toolkit's and new configurations made by the
// configuration wizard. The command host is attached to both, and the tab made active keeps the
// selected device in step through it.
struct ConfigDocuments_s {
    std::unique_ptr<DocumentArea> area;
    std::unique_ptr<ConfigDocManager> manager;
};

ConfigDocuments_s makeConfigDocuments(
    Shell::MainFrame& frame, std::shared_ptr<RouteHandler> routes, UIManager& ui, ConfigCommandHost& host);
