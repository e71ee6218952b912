// The titles the program's boxes carry: the name the user knows for what failed, never the
// internal name of the operation or route that reported it.
#include "app/shell/support/ShownBoxes.h"

#include <gtest/gtest.h>

namespace box_titles_test_cases {

TEST(BoxTitles, ABoxShowsTheProgramsTitleWhereItWasGivenAnInternalName)
{
    struct Case {
        const char* given;
        const char* shown;
    };
    const Case cases[] = {
        { "ConfigController::apply_settings", "Quorvelin Toolkit" },
        { "NMEAConfig_R::cellCommand", "Quorvelin Toolkit" },
        { "api/Config/LoadFromDevice", "Device Configuration" },
        { "api/DeviceMap", "COM port" },
        { "api/DeviceMap/invalidate_device", "Serial/CAN Device List" },
        { "api/FirmwarePatch", "Firmware Update" },
        { "api/AppData/logging_state", "Logging" },
        { "api/Unheard/of", "Quorvelin Toolkit" },
        // The program's own titles stay as they are.
        { "Send To Device", "Send To Device" },
        { "Properties", "Properties" },
        { "", "" },
    };
    ShellTest::keepBoxes();
    for (const Case& c : cases)
        ShowErrorBox(nullptr, c.given, "text");
    ShellTest::showBoxesAgain();
    const auto& boxes = ShellTest::shownBoxes();
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i].caption, cases[i].shown) << cases[i].given;
}

} // namespace box_titles_test_cases
