#include "app/routes/controllers/DeviceMenuController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace device_menu_controller_test_cases {

namespace {

// A device chosen in a list asks for its menu set; until device menus exist, every device is
// one without a menu.
TEST(DeviceMenuRoute, AnswersEveryDeviceWithTheEmptyMenuAndRefusesAnotherParameterCount)
{
    auto runtimeManager = std::make_shared<RuntimeManager>();
    auto handler = std::make_shared<RouteHandler>();
    handler->init(runtimeManager, false);
    RecordingAppDataObserver observer;
    handler->addObserver("DeviceMenu", &observer);
    std::string body;
    handler->dispatch("api/DeviceMenu", "get", body, { "0" });
    handler->dispatch("api/DeviceMenu", "get", body, { "1234567,N2K" });
    EXPECT_EQ(observer.taken(observer.data), (std::vector<std::string> { "", "" }));
    for (const std::vector<std::string>& parameters : { std::vector<std::string> {}, { "1", "2" } }) {
        try {
            handler->dispatch("api/DeviceMenu", "get", body, parameters);
            ADD_FAILURE() << parameters.size() << " parameters were taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "DeviceMenuController::get is not called with 1 parameters");
        }
    }
    handler->removeObserver("DeviceMenu", &observer);
}

} // namespace

} // namespace device_menu_controller_test_cases
