// The Config routes that act on the device itself: its port settings, its NMEA 2000 source
// address and its web page.
#include "app/config/support/LiveConfigDevice.h"
#include "app/routes/support/LeadBackToTheGateway.h"
#include "runtime/support/OtherUnitKinds.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace device_routes_test_cases {

using boost::property_tree::ptree;

namespace {

constexpr std::uint16_t kPCodeRequest = 0xA113;
constexpr std::uint16_t kBaudRequest = 0xA117;
constexpr std::uint16_t kCanConfigRequest = 0xA142;
constexpr std::uint8_t kOperatingModeQuestion = 0x11;

// The network view's question to the whole bus for its address claims (an ISO request, PGN
// 59904, for PGN 60928), which goes to whichever unit is on the port whatever an exchange does.
bool isAddressClaimRequestToAll(GatewaySimulator::Bytes request)
{
    if (request.size() > 2)
        request[2] = 0; // the priority
    return request == GatewaySimulator::Bytes { 0x94, 9, 0, 0x00, 0xEA, 0x00, 0xFF, 3, 0x00, 0xEE, 0x00 };
}

class DeviceRoutes : public LiveConfigDevice {
protected:
    // A document of the device, read from it, its controls described.
    std::string deviceDocument()
    {
        StandardsLib::DBBuilderTranslate builder(StandardsLib::DBTT_KTR_STANDARD);
        bootloader->preloadProgramDb(databaseImage(builder, "Deck"));
        EXPECT_EQ(loadFromDevice(), 0);
        const std::string name = handler->createConfigDocument("Deck", deviceIdentity.canName, 1, 0, true);
        watch(name);
        getOne({ "controls", name });
        return name;
    }
    // What a route that refuses throws; "(not refused)" when it returns.
    static std::string refusalOf(const std::function<void()>& route)
    {
        try {
            route();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string("(not refused)");
    }
    std::string lastErrorCaption()
    {
        const auto errors = documentReplies.taken(documentReplies.errors);
        return errors.empty() ? std::string() : parseJson(errors.back()).get<std::string>("error_caption");
    }
    // A stand-in for xdg-open first on PATH: it writes its argument count and arguments, one a
    // line, into a file.
    std::string fakeOpener()
    {
        const std::string bin = temp.path() + "/bin";
        std::filesystem::create_directories(bin);
        const std::string record = temp.path() + "/opened";
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" << record
               << ".part\"\nmv \"" << record << ".part\" \"" << record << "\"\n";
        script.close();
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        folders.set("PATH", bin + ":" + (path ? path : "/usr/bin:/bin"));
        return record;
    }
};

TEST_F(DeviceRoutes, APortSettingsReadOrWriteThatFailsIsAnErrorReplyToTheDocument)
{
    const std::string name = deviceDocument();
    gateway->setReplies(kBaudRequest, { { 0xA017, { 2, 1, 1, 0, 0xC2, 1, 0, 0, 0xC2, 1, 0 }, -21 } });
    EXPECT_EQ(getOne({ "LoadDeviceSettings", name }).get<std::string>("type"), "LoadDeviceSettings");
    EXPECT_EQ(lastErrorCaption(), "Load from Device");
    gateway->setReplies(kPCodeRequest, { { 0xA013, { 2, 1, 2 }, -22 } });
    put({ "apply_settings", deviceId, name });
    EXPECT_EQ(lastErrorCaption(), "Send To Device");
    const auto errors = documentReplies.taken(documentReplies.errors);
    EXPECT_NE(parseJson(errors.back()).get<std::string>("error_description").find("-22"), std::string::npos);

    // An engine monitor document keeps no port settings: nothing to report.
    const std::size_t before = documentReplies.taken(documentReplies.errors).size();
    const std::string engine = newDocument("Engine", 0, 3, 9);
    put({ "apply_settings", deviceId, engine });
    EXPECT_EQ(documentReplies.taken(documentReplies.errors).size(), before);
}

TEST_F(DeviceRoutes, ANewSourceAddressIsSetAndConfirmedAtTheNewAddress)
{
    const std::size_t before = gateway->requests().size();
    put({ "setSrc", deviceId, "40" });
    std::vector<GatewaySimulator::Bytes> sets;
    const auto requests = gateway->requests();
    for (std::size_t i = before; i < requests.size(); ++i)
        if (requests[i].size() >= 3 && (requests[i][0] << 8 | requests[i][2]) == kCanConfigRequest)
            sets.push_back(requests[i]);
    ASSERT_EQ(sets.size(), 3u) << "which device it is, set, then get";
    EXPECT_EQ(sets[0].size(), 3u) << "the question carries nothing";
    EXPECT_EQ(GatewaySimulator::Bytes(sets[1].begin() + 3, sets[1].end()), (GatewaySimulator::Bytes { 40, 255, 255 }));
    EXPECT_TRUE(wasLogged(0, std::to_string(deviceIdentity.serialId) + " has Src 40"));
    EXPECT_TRUE(replies.taken(replies.errors).empty());
}

// Another unit on the port (a lead moved to it since the list read the gateway) answers with its
// own NAME: its port settings are neither read nor written, and it is given no source address.
TEST_F(DeviceRoutes, AnotherUnitOnThePortIsNotReadOrWritten)
{
    const std::string name = deviceDocument();
    gateway->setReplies(kCanConfigRequest,
        { { 0xA042,
            GatewaySimulator::canConfigPayload(
                deviceIdentity.sourceAddress, GatewaySimulator::anotherUnit(deviceIdentity).canName) } });
    const std::size_t before = gateway->requests().size();
    const std::string told = "Another device answers on the port: ";
    EXPECT_EQ(refusalOf([&] { get({ "LoadDeviceSettings", name }); }).rfind(told, 0), 0u);
    EXPECT_EQ(refusalOf([&] { put({ "apply_settings", deviceId, name }); }).rfind(told, 0), 0u);
    put({ "setSrc", deviceId, "40" });
    const auto errors = replies.taken(replies.errors);
    ASSERT_FALSE(errors.empty());
    const std::string description = parseJson(errors.back()).get<std::string>("error_description");
    EXPECT_EQ(description.rfind(told, 0), 0u) << description;
    EXPECT_NE(description.find("; the source address was not set"), std::string::npos) << description;

    // The unit was asked which device it is (its CAN configuration, and its product information
    // to name it), and nothing else (the bus's own traffic aside).
    const auto requests = gateway->requests();
    ASSERT_GT(requests.size(), before);
    for (std::size_t i = before; i < requests.size(); ++i)
        EXPECT_TRUE(isAddressClaimRequestToAll(requests[i])
            || (requests[i].size() == 3 && requests[i][0] == 0xA1
                && (requests[i][2] == 0x42 || requests[i][2] == 0x41)))
            << ::testing::PrintToString(requests[i]);
}

// The lead is moved to another unit once the gateway has shown that it is the device: just before
// the exchange's first command (the port settings' P-code, Preferred Src's address) or its second
// (the baud rate after the P-code, Preferred Src's question at the new address). Whatever the
// other unit is (another serial number, none, the gateway's serial number under another model), it
// takes that command and nothing more, and the refusal names both and says that the other answered
// one (and, of the port settings, what the gateway took).
TEST_F(DeviceRoutes, AnExchangeWhoseLeadMovesAfterTheQuestionStopsAtAnyOtherUnitsReply)
{
    const std::string name = deviceDocument();
    struct Exchange {
        const char* what;
        std::uint16_t commands[2]; // its first two, after the question which device is on the port
        std::function<std::string()> run; // what the exchange told
        const char* reached[2]; // with the lead moved before each
    };
    const char* tookNothing = "; that device answered a request of the exchange, which sent nothing more: the port "
                              "settings' commands may have reached it. KTR-1 (SID 1234567) holds its former port "
                              "settings.";
    const Exchange exchanges[] = {
        { "port settings", { kPCodeRequest, kBaudRequest },
            [&] { return refusalOf([&] { put({ "apply_settings", deviceId, name }); }); },
            { tookNothing,
                "; that device answered a request of the exchange, which sent nothing more: the port settings' "
                "commands may have reached it. KTR-1 (SID 1234567) took the new P-code setting, not the new baud "
                "rate: it holds its former baud rate." } },
        { "Preferred Src", { kCanConfigRequest, kCanConfigRequest },
            [&] {
                put({ "setSrc", deviceId, "40" });
                const auto errors = replies.taken(replies.errors);
                return errors.empty() ? std::string("(not refused)")
                                      : parseJson(errors.back()).get<std::string>("error_description");
            },
            { "; that device answered a request of the exchange, which sent nothing more: the source address may "
              "have reached it",
                "; that device answered a request of the exchange, which sent nothing more: the source address may "
                "have reached it" } },
    };
    for (const OtherUnitKind& kind : kOtherUnitKinds)
        for (const Exchange& exchange : exchanges)
            for (int taken = 0; taken < 2; ++taken) {
                SCOPED_TRACE(std::string(kind.what) + ", " + exchange.what + ", lead moved before command "
                    + std::to_string(taken + 1));
                GatewaySimulator otherUnit(pair->farPath(), otherUnitOf(deviceIdentity, kind));
                // The question which device is on the port is a CAN configuration request; the
                // exchange's commands follow it.
                int step = -1;
                gateway->moveLeadBeforeThe(
                    1,
                    [&](const GatewaySimulator::Bytes& request) {
                        const auto id = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
                        if (step < 0) {
                            step = id == kCanConfigRequest ? 0 : -1;
                            return false;
                        }
                        if (id != exchange.commands[step])
                            return false;
                        return step++ == taken;
                    },
                    otherUnit);
                EXPECT_EQ(exchange.run(),
                    "Another device answers on the port: " + refusedUnitText(deviceIdentity.serialId, kind)
                        + ", not KTR-1 (SID 1234567)" + exchange.reached[taken]);
                ASSERT_TRUE(gateway->leadMoved());
                // Its requests of the main application (the network view's NMEA 2000 traffic aside)
                // until the discovery's question which unit is on the port, which it asks once the
                // gateway's reports have stopped, whether an exchange runs or not, and reads the
                // unit from there: the exchange sends nothing after the request the unit answered.
                std::vector<std::uint16_t> took;
                for (const GatewaySimulator::Bytes& request : otherUnit.requests()) {
                    if (request[0] == 0xA1 && request[2] == kOperatingModeQuestion)
                        break;
                    if (request[0] == 0xA1)
                        took.push_back(static_cast<std::uint16_t>(request[0] << 8 | request[2]));
                }
                EXPECT_EQ(took, std::vector<std::uint16_t> { exchange.commands[taken] });
                ASSERT_EQ(leadBackToTheGateway(*runtimeManager, otherUnit, *gateway,
                              [](const std::function<bool()>& done) { return waitUntil(done, 30000); }),
                    "");
                ASSERT_TRUE(
                    waitUntil([&] { return runtimeManager->findDevice(deviceIdentity.canName, false) != nullptr; }));
            }
}

TEST_F(DeviceRoutes, TheWebPageIsOpenedWithTheAddressAsOneArgument)
{
    const std::string record = fakeOpener();
    put({ "openBrowser", deviceId });
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(record); }));
    std::ifstream in(record);
    std::string count, address;
    std::getline(in, count);
    std::getline(in, address);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(address, "http://-1234567") << "a model without a family prefix";
    EXPECT_TRUE(wasLogged(0, "Opening web browser"));
}

// A device whose serial code is no host name. Its refusal shows the code escaped: on one line,
// with what it really holds, never control codes of its own.
struct OddSerial {
    const char* what;
    std::string serial;
    std::string shown;
};

void PrintTo(const OddSerial& serial, std::ostream* out)
{
    *out << serial.what;
}

class OddSerialDevice : public DeviceRoutes, public ::testing::WithParamInterface<OddSerial> {
protected:
    GatewaySimulator::Identity identity() const override
    {
        GatewaySimulator::Identity id = DeviceRoutes::identity();
        id.serialCode = GetParam().serial;
        return id;
    }
};

TEST_P(OddSerialDevice, HasItsWebPageRefusedWithAnErrorReply)
{
    const std::string record = fakeOpener();
    put({ "openBrowser", deviceId });
    const auto errors = replies.taken(replies.errors);
    ASSERT_FALSE(errors.empty());
    const ptree error = parseJson(errors.back());
    EXPECT_EQ(error.get<std::string>("error_caption"), "Open configuration in web browser");
    EXPECT_EQ(error.get<std::string>("error_description"),
        "The device's serial code '" + GetParam().shown + "' does not make a web address");
    EXPECT_FALSE(std::filesystem::exists(record));
    EXPECT_FALSE(wasLogged(0, "Opening web browser"));
}

INSTANTIATE_TEST_SUITE_P(Serials, OddSerialDevice,
    ::testing::Values(OddSerial { "punctuation", "12;x y", "12;x y" },
        OddSerial { "line_breaks_and_terminal_codes", "12\r\nOK\x1b[2J\x07\t", "12\\r\\nOK\\x1B[2J\\x07\\t" },
        OddSerial { "backslash_and_bytes_past_ascii", "a\\n\x80\xc3\xa9", "a\\\\n\\x80\\xC3\\xA9" }),
    [](const auto& info) { return std::string(info.param.what); });

} // namespace

} // namespace device_routes_test_cases
