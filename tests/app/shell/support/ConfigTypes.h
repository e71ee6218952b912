#pragma once
// The UI facade over the real route layer, offering the configuration types given as the
// application data controller's reply would give them: what the configuration wizard lists.
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <sstream>

namespace ShellTest {

struct ConfigTypesUi {
    explicit ConfigTypesUi(const char* reply)
    {
        routes->init(runtimeManager, false);
        std::istringstream in(reply);
        boost::property_tree::ptree types;
        boost::property_tree::read_json(in, types);
        ui.setConfigTypes(types);
    }

    UserFolders folders;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> routes = std::make_shared<ToolkitRouteHandler>();
    UIManager ui { routes, std::make_shared<FileAppSettings>(folders.path("settings.json")) };
};

} // namespace ShellTest
