/*
 * Sends Menu requests through a fully set up ToolkitRouteHandler and checks what the registered
 * observer receives. A get produces no return value: the reply text reaches the observer, and the
 * fixture's helper hands back the newest one recorded. The first test parses that text and walks
 * it beside a fixed table, the second compares the raw text between requests, and the third takes
 * the observer away and checks that nothing is sent. The observer can only be added once init has
 * registered the controllers.
 */
#include "app/routes/controllers/MenuController.h"

#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"

#include <gtest/gtest.h>

namespace menu_controller_test_cases {

namespace {

class MenuRoute : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without init the name "Menu" would not be registered and adding the observer would fail.
        // The false keeps the handler from loading the firmware catalogue, which these tests do
        // not need.
        handler->init(runtimeManager, false);
        handler->addObserver("Menu", &observer);
    }
    // The handler was given the address of a fixture member, so it is taken back before the
    // fixture is destroyed. The last test has already removed it by then, so a second removal has
    // to be harmless.
    void TearDown() override { handler->removeObserver("Menu", &observer); }

    // Records pile up in the observer, so the newest reply is the last one. If nothing was ever
    // recorded the result is an empty string, which is how a test sees that no reply came.
    std::string get(const std::string& url, const std::vector<std::string>& extra = {})
    {
        std::string body;
        handler->dispatch(url, "get", body, extra);
        return observer.data.empty() ? std::string() : observer.data.back();
    }

    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    RecordingAppDataObserver observer;
};

TEST_F(MenuRoute, DescribesTheElevenCommandsOfTheThreePanels)
{
    const auto reply = parseJson(get("api/Menu"));
    struct Row {
        const char* panel;
        int id;
        const char* name;
        int image;
        const char* tooltip;
        bool context;
        bool ribbon;
    };
    // Rows are matched by position, not by id, so their order is part of the check. A new command
    // has to be put in at the place where the reply lists it.
    const std::vector<Row> expected {
        { "Device Firmware", 10005, "Upgrade Firmware", 4, "Upgrade Firmware to latest release version", true, true },
        { "Device Firmware", 10006, "Downgrade Firmware", 6, "Downgrade Firmware to selected release version", false,
            true },
        { "Device Configuration", 10001, "Load from Device", 13, "Load current configuration from selected device",
            true, true },
        { "Device Configuration", 10002, "Send to Device", 15, "Send active device configuration to a selected device",
            true, true },
        { "Device Configuration", 10020, "Connect to Data Server", 4, "", true, false },
        { "Device Configuration", 10021, "Preferred Src", 27, "Set preferred source address", true, true },
        { "Device Configuration", 10022, "Open config", 16, "Open configuration in web browser", false, true },
        { "Device Configuration", 10023, "Open configuration in web browser", 16, "", true, false },
        { "Document", 10000, "New Config", 0, "Create a new configuration based on a pre-set default", false, true },
        { "Document", 10003, "Load from File", 1, "Load a previously saved device configuration", false, true },
        { "Document", 10004, "Save to File", 2, "Save active device configuration to a file", false, true },
    };
    // This index runs on across the panels and is not reset: Device Firmware uses rows 0 and 1,
    // Device Configuration 2 to 7, and Document 8 to 10.
    std::size_t at = 0;
    std::vector<std::string> panelNames;
    for (const auto& panel : reply.get_child("panels")) {
        EXPECT_EQ(panel.first, ""); // unnamed array elements
        panelNames.push_back(panel.second.get<std::string>("name"));
        for (const auto& menu : panel.second.get_child("menus")) {
            // A command too many must end the test here, before the table is read past its end.
            ASSERT_LT(at, expected.size());
            const Row& row = expected[at++];
            const auto& command = menu.second;
            EXPECT_EQ(panelNames.back(), row.panel);
            EXPECT_EQ(command.get<int>("resource_id"), row.id);
            EXPECT_EQ(command.get<std::string>("name"), row.name);
            EXPECT_EQ(command.get<int>("image_index"), row.image);
            EXPECT_EQ(command.get<std::string>("tooltip"), row.tooltip) << row.id; // present even when empty
            EXPECT_EQ(command.get<bool>("context_show"), row.context) << row.id;
            EXPECT_EQ(command.get<bool>("ribbon_show"), row.ribbon) << row.id;
            // Only the downgrade asks before it runs.
            EXPECT_EQ(command.count("warning_caption") == 1, row.id == 10006) << row.id;
            // The member names are gathered in the order of the reply, so the comparisons below
            // catch a missing member, an additional one and a changed order: eight names for
            // 10006, six for the others.
            std::vector<std::string> keys;
            for (const auto& member : command)
                keys.push_back(member.first);
            if (row.id == 10006) {
                EXPECT_EQ(command.get<std::string>("warning_caption"), "Downgrading Firmware");
                EXPECT_EQ(command.get<std::string>("warning_message"),
                    "You are about to downgrade your device firmware and you may lose features. Do you want to "
                    "proceed?");
                EXPECT_EQ(keys,
                    (std::vector<std::string> { "resource_id", "name", "image_index", "tooltip", "warning_caption",
                        "warning_message", "context_show", "ribbon_show" }));
            } else {
                EXPECT_EQ(keys,
                    (std::vector<std::string> {
                        "resource_id", "name", "image_index", "tooltip", "context_show", "ribbon_show" }));
            }
        }
    }
    // Catches a reply that is too short: with one command missing at the end the loop would pass
    // and leave the index at 10 instead of 11.
    EXPECT_EQ(at, expected.size());
    // A panel with an empty menu list would add a name without touching a row, and only this
    // comparison would notice it.
    EXPECT_EQ(panelNames, (std::vector<std::string> { "Device Firmware", "Device Configuration", "Document" }));
}

TEST_F(MenuRoute, EveryGetSendsTheSameTextWhateverItsParameters)
{
    const std::string first = get("api/Menu");
    EXPECT_FALSE(first.empty());
    // The typed reads of the first test convert text to numbers, so they accept 10005 with or
    // without quotes. Only the raw text shows which was sent.
    EXPECT_NE(first.find("\"resource_id\": \"10005\""), std::string::npos); // every value a string
    EXPECT_EQ(get("api/Menu"), first);
    EXPECT_EQ(get("api/Menu/any/thing", { "extra" }), first);
    // The helper would return an old reply again if a later get sent nothing, so the count proves
    // that the three gets were answered separately.
    EXPECT_EQ(observer.data.size(), 3u);
    EXPECT_TRUE(observer.errors.empty());
}

TEST_F(MenuRoute, AGetWithoutObserversDoesNothing)
{
    handler->removeObserver("Menu", &observer);
    EXPECT_NO_THROW(get("api/Menu"));
    EXPECT_TRUE(observer.data.empty());
    // The other operations keep the base behaviour.
    std::string text = "unchanged";
    // The text is passed by reference and a controller could overwrite it. It must come back
    // untouched from the get with a result, the put and the post.
    handler->dispatchWithResult("api/Menu", "get", text, {});
    handler->dispatch("api/Menu", "put", text, {});
    handler->dispatch("api/Menu", "post", text, {});
    EXPECT_EQ(text, "unchanged");
}

} // namespace

} // namespace menu_controller_test_cases
