// Every control of an engine-monitor configuration, as the document describes its page, walked
// through a read of the device: the device's image holds the control's field at its extremes and
// at values none of its items names. The read shows each such value as the device holds it, and
// a write gives the device that value back; or it names the control among the values it could
// not show, and the configuration is not synchronised with the device.
#include "app/config/documents/ZAVDocumentControls.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/routes/support/UserFolders.h"
#include "standards/database/EngineMonitorFields.h"
#include "standards/database/FakeGauges.h"
#include "standards/database/ui/IUiClient.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>

namespace engine_monitor_read_walk_test_cases {

using boost::property_tree::ptree;
using Field = EngineMonitorField_e;

// The fields a control's value lies in, by the control's label: a list of a channel keeps one
// byte, a typed number its thousandths. A gauge is a curve of its own, walked by the gauge tests.
const std::map<std::string, std::vector<Field>> kFieldsOfLabel = {
    { "Parameter", { Field::Code, Field::Bit } },
    { "Instance", { Field::Instance } },
    { "Reference", { Field::Reference } },
    { "Trigger", { Field::Trigger } },
    { "Current Feed", { Field::CurrentFeed } },
    { "Level (Volts)", { Field::Thousandths } },
    { "Ratio (PPR)", { Field::Thousandths } },
    { "Gauge", {} },
};

// The values each field is walked at: its ends, the ends of the lists that fill it, and the
// values of other channels' lists.
const std::map<Field, std::vector<std::int64_t>> kValuesOfField = {
    { Field::Code, { 0, 1, 6, 24, 27, 28, 36, 37, 45, 96, 99, 100, 254, 255 } },
    { Field::Bit, { 0, 7, 8, 15, 16, 254, 255 } },
    { Field::Instance, { 0, 1, 15, 16, 252, 253, 254, 255 } },
    { Field::Reference, { 0, 5, 6, 7, 127, 254, 255 } },
    { Field::Trigger, { 0, 1, 2, 127, 255 } },
    { Field::CurrentFeed, { 0, 2, 3, 4, 127, 255 } },
    { Field::Thousandths,
        { 0, 99, 100, 12345, 12350, 40000, 40001, 1000000, 1000001, -1, std::numeric_limits<std::int32_t>::min(),
            std::numeric_limits<std::int32_t>::max() } },
};

class EngineMonitorReadWalk : public ::testing::Test {
protected:
    void SetUp() override { StandardsLib::installGaugeCatalogueSource(gauges); }
    void TearDown() override { StandardsLib::installGaugeCatalogueSource(nullptr); }

    static std::vector<std::uint8_t> builtImage(DocumentControls& document)
    {
        std::vector<std::uint8_t> bytes;
        document.buildDatabaseImage()->appendBytes(bytes);
        return bytes;
    }

    std::shared_ptr<FakeGaugeSource> gauges = std::make_shared<FakeGaugeSource>();
    UserFolders folders;
};

TEST_F(EngineMonitorReadWalk, EveryControlShowsWhatTheDeviceHoldsOrSaysItCannot)
{
    // The device's configuration: the senders measure fluid levels (a parameter with references),
    // the switches a discrete status bit.
    ZAVDocumentControls device("Engine", "Engine (device)", 0, false, 9);
    ptree controls;
    ptree change;
    device.describeGroups(controls);
    for (int channel = 14; channel <= 19; ++channel)
        device.changeControlValue("Parameter_" + std::to_string(channel), "Fluid Level", change, true);
    for (int channel = 6; channel <= 9; ++channel)
        device.changeControlValue("Parameter_" + std::to_string(channel), "Check Engine", change, true);
    const std::vector<std::uint8_t> held = builtImage(device);

    // Every control with a field is walked where the page shows it.
    std::set<std::string> withFields;
    std::set<std::string> walked;
    for (const auto& [unnamedGroup, group] : controls)
        for (const auto& [unnamed, control] : group.get_child("controls")) {
            const std::string name = control.get<std::string>("control_name");
            if (control.get<std::string>("control_type") == "labe")
                continue;
            const std::string label = device.findDescribed(name)->label();
            const int channel = std::atoi(name.substr(name.rfind('_') + 1).c_str());
            const auto fields = kFieldsOfLabel.find(label);
            if (fields == kFieldsOfLabel.end()) {
                ADD_FAILURE() << name << ": the walk knows no field of a '" << label << "'";
                continue;
            }
            if (!fields->second.empty())
                withFields.insert(name);
            for (const Field field : fields->second) {
                if (!engineMonitorField(held, channel, field))
                    continue; // a bit only where the record is a switch's
                for (const std::int64_t value : kValuesOfField.at(field)) {
                    SCOPED_TRACE(name + " holding " + std::to_string(value));
                    std::vector<std::uint8_t> image = held;
                    ASSERT_TRUE(patchEngineMonitorField(image, channel, field, value));
                    ZAVDocumentControls read("Engine", "Engine (read)", 1, true, 9);
                    ASSERT_EQ(read.loadDatabaseImage(image), 0);
                    ptree described;
                    read.describeGroups(described);
                    QuorKitLib::IUiClient* client = read.findDescribed(name);
                    ASSERT_NE(client, nullptr);
                    if (!client->isVisible())
                        continue; // the page does not show it for the parameter held
                    walked.insert(name);
                    const std::string told = read.unshownValuesText();
                    const bool named = told.find("\n" + read.pageLabel(*client) + ": ") != std::string::npos;
                    const std::int64_t written = engineMonitorField(builtImage(read), channel, field).value_or(-1);
                    // A typed number shows its text: the text must be the number held, not a
                    // rounded one that only the write hides.
                    const bool typed = field == Field::Thousandths;
                    const bool shownAsHeld = written == value
                        && (!typed || std::llround(std::strtod(client->getText().c_str(), nullptr) * 1000) == value)
                        && (field != Field::Instance || client->getText() == std::to_string(value));
                    EXPECT_NE(named, shownAsHeld) << "shown '" << client->getText() << "', written " << written
                                                  << (told.empty() ? std::string() : "\ntold: " + told);
                    EXPECT_EQ(read.isSynchronised(), shownAsHeld) << told;
                }
            }
        }
    EXPECT_EQ(walked, withFields);
}

} // namespace engine_monitor_read_walk_test_cases
