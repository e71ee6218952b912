// Start-up of the desktop program. The windows are not in this build yet: the program brings up
// the shared services in their start-up order (logger, runtime manager with both runtimes,
// route handler), says what it started and shuts down again in the exit order.
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/logging/Logger.h"

#include <cstdio>
#include <exception>
#include <memory>

int main()
{
    installDebugOutput(true);
    int rc = 0;
    try {
        auto logger = std::make_shared<CommonLib::Logger>(false);
        auto runtimeManager = std::make_shared<RuntimeManager>();
        runtimeManager->setLogger(logger); // creates the "Serial" and "IPv4" runtimes
        auto routeHandler = std::make_shared<RouteHandler>();
        routeHandler->init(runtimeManager, true);
        std::puts("Quorvelin Toolkit: the runtimes \"Serial\" and \"IPv4\" and the route layer are up;");
        std::puts("the windows are not part of this build yet.");

        runtimeManager->setLogger(nullptr);
        routeHandler.reset();
        runtimeManager.reset();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Toolkit initialization failed: %s\n", error.what());
        rc = 1;
    }
    installDebugOutput(false);
    return rc;
}
