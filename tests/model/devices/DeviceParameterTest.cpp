/*
 * Checks how an engine-hours parameter turns a count of seconds into HH:MM:SS text, and edited
 * text back into a JSON write request. The engine object is driven through its public calls: a
 * value goes in by the constructor or update(), the firmware version decides whether a write
 * control is offered, and the last-update time decides whether the value counts as stale. Request
 * and control texts are parsed as JSON before their fields are compared, so key order and spacing
 * do not matter. The plain base parameter is checked last for its defaults.
 */
#include "model/devices/DeviceParameter.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <ctime>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace device_parameter_test_cases {

using QuorKitLib::DeviceParameter;
using QuorKitLib::EngineTime;

namespace {

static_assert(std::has_virtual_destructor_v<DeviceParameter>, "parameters are deleted through the base");

// read_json throws on malformed text, so a request or control description that is not JSON, an
// empty one included, fails the calling test.
boost::property_tree::ptree parse(const std::string& json)
{
    std::istringstream in(json);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

TEST(EngineTimeTest, ValueTextIsHoursMinutesSeconds)
{
    // Hours are not wrapped at a day or cut to two digits: 4294967295 s is 1193046 h with 1695 s
    // left, which is 28 min 15 s. Text that is not wholly an unsigned number in range counts as
    // zero seconds.
    const std::pair<const char*, const char*> cases[] = {
        { "0", "00:00:00" },
        { "3725", "01:02:05" },
        { "359999", "99:59:59" },
        { "360000", "100:00:00" },
        { "4294967295", "1193046:28:15" },
        { "", "00:00:00" },
        { "12a", "00:00:00" },
        { "-5", "00:00:00" },
        { "99999999999999999999999", "00:00:00" },
    };
    for (const auto& [seconds, text] : cases) {
        EngineTime engine(1, "0", seconds);
        EXPECT_EQ(engine.valueText(), text) << seconds;
    }
}

TEST(EngineTimeTest, EditedTextsAreCheckedBeforeARequestIsMade)
{
    // A number too long for an integer still counts as a number, so it is refused by the range
    // check and not as "not a number". The hours limit lies between 999999, accepted in the next
    // test, and 1234567.
    const std::pair<const char*, const char*> refused[] = {
        { "12:60:00", "Minutes must be less than 60" },
        { "12:00:60", "Seconds must be less than 60" },
        { "12:99:99", "Seconds must be less than 60" }, // seconds are read first
        { "1234567:00:00", "Invalid hours" },
        { "12:00", "Format must be HHHHHH:MM:SS" },
        { "1:2:3:4", "Format must be HHHHHH:MM:SS" },
        { "", "Format must be HHHHHH:MM:SS" },
        { "12:0a:00", "0a is not a number" },
        { "1 :00:00", "1  is not a number" },
        { "12:-1:00", "-1 is not a number" },
        { "12:00:99999999999999999999999", "Seconds must be less than 60" },
    };
    EngineTime engine(1, "0", "0");
    for (const auto& [text, error] : refused) {
        SCOPED_TRACE(text);
        try {
            engine.fromText(text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), error);
        }
    }
}

TEST(EngineTimeTest, EditedTextBecomesAFieldWriteRequest)
{
    // The instance "01" is sent as the number 1, and the doubled colon shows that empty fields are
    // skipped: "12::30:15" is read as 12, 30 and 15, giving 45015 seconds.
    EngineTime engine(77, "01", "0");
    const boost::property_tree::ptree request = parse(engine.fromText("12::30:15"));
    EXPECT_EQ(request.get<std::string>("data_instance"), "1");
    EXPECT_EQ(request.get<std::string>("field_name"), "Engine Hours");
    EXPECT_EQ(request.get<std::string>("value"), std::to_string(12 * 3600 + 30 * 60 + 15));

    // 999999 h 59 min 59 s is 3599999999 s, beyond a signed 32-bit integer but within an unsigned
    // one.
    const boost::property_tree::ptree big = parse(engine.fromText("999999:59:59"));
    EXPECT_EQ(big.get<std::string>("value"), "3599999999");
    EXPECT_EQ(engine.deviceIds(), std::vector<std::string> { "77" });
}

TEST(EngineTimeTest, OnlyFirmware1028AndLaterMayWrite)
{
    EngineTime engine(1, "0", "10");
    engine.setFirmwareVersion(1027);
    EXPECT_EQ(engine.controlDescription(), "");
    EXPECT_EQ(engine.colour(), 0xFFFFFFu);

    engine.setFirmwareVersion(1028);
    EXPECT_EQ(engine.colour(), 0x008CFFu);
    const boost::property_tree::ptree control = parse(engine.controlDescription());
    EXPECT_EQ(control.get<std::string>("write"), "true");
    EXPECT_EQ(control.get<std::string>("numeric"), "false");
    EXPECT_EQ(control.get<std::string>("desc"), "Format HHHHHH:MM:SS");
    EXPECT_EQ(control.get<std::string>("stale"), "false");
}

TEST(EngineTimeTest, GoesStaleOnceAfterTwoSeconds)
{
    EngineTime engine(1, "3", "10");
    // A firmware version that may write gives the fresh parameter its other colour, so the return
    // to 0xFFFFFF below comes from staleness alone.
    engine.setFirmwareVersion(2000);
    // The last update is in seconds since the epoch. An hour in the future must not count as old,
    // as an unsigned difference would make it.
    engine.setLastUpdate(static_cast<std::int64_t>(std::time(nullptr)) + 3600);
    EXPECT_FALSE(engine.checkStale());

    engine.setLastUpdate(static_cast<std::int64_t>(std::time(nullptr)) - 5);
    // checkStale() reports the change to stale, not the condition, so the second call answers
    // false while isStale() stays true.
    EXPECT_TRUE(engine.checkStale());
    EXPECT_FALSE(engine.checkStale());
    EXPECT_TRUE(engine.isStale());
    EXPECT_EQ(engine.colour(), 0xFFFFFFu);
    EXPECT_EQ(parse(engine.controlDescription()).get<std::string>("stale"), "true");

    EXPECT_FALSE(engine.update("10")); // same value: fresh again, nothing changed
    EXPECT_FALSE(engine.isStale());
    EXPECT_TRUE(engine.update("11"));
    EXPECT_EQ(engine.label(), "Total Engine 3 Time");
}

TEST(DeviceParameterTest, BaseShowsItsNameAndValue)
{
    DeviceParameter parameter(5, "Depth", "12");
    EXPECT_EQ(parameter.label(), "Depth");
    EXPECT_EQ(parameter.valueText(), "12");
    EXPECT_EQ(parameter.fromText("anything"), "");
    EXPECT_FALSE(parameter.checkStale());
    EXPECT_EQ(parameter.colour(), 0xFFFFFFu);
}

} // namespace

} // namespace device_parameter_test_cases
