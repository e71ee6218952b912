#pragma once
#include "app/routes/controllers/IController.h"

// "Menu": the fixed description of the program's application commands (three ribbon panels,
// their commands with command numbers, captions, images and tooltips, and whether each is
// offered in a device's context menu and on the ribbon). Every get sends the same text.
class MenuController : public IController {
public:
    MenuController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);

    // Sends the description as data to the observers; parameters are ignored.
    void get() override;

    // The description as sent; raises the property-tree error when it cannot be written.
    static std::string menuJson();
};
