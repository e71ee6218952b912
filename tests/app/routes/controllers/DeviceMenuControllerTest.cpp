/*
 * Asks for device menus through the route handler and counts the replies, with the simulated
 * gateway as the one device on the network. A get names one device and is answered even when no
 * device matches; a put with the bulk command is answered once per device. A get that cannot be
 * understood throws and leaves no reply.
 */
#include "app/routes/controllers/DeviceMenuController.h"

#include "app/routes/controllers/LiveGateway.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

std::string errorText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The route's own part: which device a request names and how many replies go out. What a
// reply holds is DeviceMenuReplyTest's.
class DeviceMenuRoute : public LiveGateway {
protected:
    void SetUp() override
    {
        LiveGateway::SetUp();
        // A skip or fatal failure in the base SetUp ends that function alone, so it has to be
        // asked about here before the handler is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        handler->addObserver("DeviceMenu", &observer);
    }
    void TearDown() override
    {
        // TearDown also follows a skipped SetUp, when the handler may have no such controller. The
        // observer is removed first because it is destroyed before the base's members.
        if (handler->hasController("DeviceMenu"))
            handler->removeObserver("DeviceMenu", &observer);
        LiveGateway::TearDown();
    }
    void get(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/DeviceMenu", "get", body, parameters);
    }
    void put(const std::vector<std::string>& parameters)
    {
        std::string body;
        handler->dispatch("api/DeviceMenu", "put", body, parameters);
    }

    RecordingAppDataObserver observer;
};

TEST_F(DeviceMenuRoute, AListedDeviceGetsItsMenuAndNoDeviceAnEmptyReply)
{
    get({ std::to_string(identity.canName) + ",N2K" });
    get({ "0" });
    get({ "1234567" }); // no device has that NAME
    const auto data = observer.taken(observer.data);
    ASSERT_EQ(data.size(), 3u);
    const auto menu = parseJson(data[0]);
    EXPECT_EQ(menu.get<std::string>("select_tab"), "true");
    EXPECT_EQ(menu.get<std::uint64_t>("device_id"), identity.canName);
    EXPECT_EQ(menu.get_child("menus_options").size(), 11u);
    // Naming no known device is not an error: the request still gets one reply, with empty text.
    EXPECT_EQ(data[1], "");
    EXPECT_EQ(data[2], "");

    for (const std::vector<std::string>& parameters : { std::vector<std::string> {}, { "1", "2" } })
        EXPECT_EQ(errorText([&] { get(parameters); }), "DeviceMenuController::get is not called with 1 parameters");
    // A device is named by an unsigned 64-bit number: text without leading digits is invalid, and
    // a value above 18446744073709551615 is out of range.
    EXPECT_THROW(get({ "gateway" }), std::invalid_argument);
    EXPECT_THROW(get({ "99999999999999999999999" }), std::out_of_range);
    EXPECT_EQ(observer.taken(observer.data).size(), 3u);
    EXPECT_TRUE(observer.taken(observer.errors).empty());
}

TEST_F(DeviceMenuRoute, TheBulkRefreshAnswersForEveryDeviceOfTheNetworkAndNothingElse)
{
    put({ "setup_devices_menus" });
    const auto data = observer.taken(observer.data);
    ASSERT_EQ(data.size(), 1u); // the gateway is the network's one device
    const auto menu = parseJson(data[0]);
    EXPECT_EQ(menu.get<std::string>("select_tab"), "false");
    EXPECT_EQ(menu.get<std::uint64_t>("device_id"), identity.canName);

    // An unknown command and a put without parameters are ignored: nothing is thrown and the count
    // stays at 1.
    put({ "other" });
    put({});
    EXPECT_EQ(observer.taken(observer.data).size(), 1u);
}

} // namespace
