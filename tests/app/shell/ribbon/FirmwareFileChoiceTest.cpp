// The firmware file of an upgrade from a file: its folder is kept in the settings file and the
// next run's file dialog opens there.
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/UserFolders.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/app/UIManagerRibbonFacade.h"
#include "app/shell/ribbon/FirmwareFileChoice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace firmware_file_choice_test_cases {

using Shell::chooseFirmwareFile;

TEST(FirmwareFileChoice, TheChosenFilesFolderIsKeptInTheSettingsFileForTheNextRunsDialog)
{
    UserFolders folders;
    const std::string settings = (folders.root() / "settings.json").string();
    const std::string documents = "/home/me/Documents/";
    std::vector<std::string> starts;
    const auto answering = [&](std::string answer) {
        return [&starts, answer](const std::string& start) {
            starts.push_back(start);
            return answer;
        };
    };
    // One run of the program: a cancelled choice keeps nothing, a chosen file its folder.
    const auto run = [&](const std::vector<std::string>& answers) {
        UIManager ui(std::make_shared<ToolkitRouteHandler>(), std::make_shared<FileAppSettings>(settings));
        UIManagerRibbonFacade facade(ui);
        std::vector<std::string> chosen;
        for (const std::string& answer : answers)
            chosen.push_back(chooseFirmwareFile(facade, documents, answering(answer)));
        EXPECT_EQ(chosen, answers);
    };
    run({ "", "/srv/fw.d/KVR_1.001.zip" });
    run({ "", "/srv/other/KVR_1.002.zip" });
    EXPECT_EQ(starts, (std::vector<std::string> { documents, documents, "/srv/fw.d/", "/srv/fw.d/" }));
    EXPECT_EQ(FileAppSettings(settings).getLastFolder(), "/srv/other/");
}

} // namespace firmware_file_choice_test_cases
