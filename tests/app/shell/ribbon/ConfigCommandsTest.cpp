// The configuration commands of the application menu and of the device menus, against a
// program whose documents, dialogs and boxes are a script: which device may be configured,
// what Send to Device and Load from Device do on success and on every failure on the way.
#include "app/gui/support/WxTestApp.h"
#include "app/routes/controllers/MenuController.h"
#include "app/shell/ribbon/AppConfigMenus.h"
#include "app/shell/ribbon/AppFirmwareMenus.h"
#include "app/shell/ribbon/ConfigurableDevice.h"
#include "app/shell/ribbon/DeviceMenuRouting.h"
#include "app/shell/ribbon/DeviceMenusObserver.h"
#include "app/shell/ribbon/MenusObserver.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

#include <wx/defs.h>

#include <boost/property_tree/json_parser.hpp>

#include <cstring>
#include <algorithm>
#include <functional>
#include <sstream>
#include <map>
#include <stdexcept>

namespace config_commands_test_cases {

using namespace Shell;

// The two names differ only in the byte the trailing comments speak of: 0x87 is 135 and 0x88 is
// 136. The rest is equal, so a different verdict for the same model and software can only come
// from the device function.
constexpr std::uint64_t kGatewayName = 0xC032870022212345ull; // device function 135
constexpr std::uint64_t kTransferName = 0xC032880022212345ull; // device function 136

// A device record as the runtime keeps it once the device has told its model and firmware.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> device(int modelId, const char* software, std::uint64_t name = kGatewayName)
{
    // The record is built from the 64-bit name first; the model and the software version arrive
    // through the two setters below, so a record without those calls would lack what the gate's
    // verdicts here turn on.
    auto record = std::make_shared<QuorKitLib::NMEADeviceInfo>(QuorKitLib::NMEAname(name), 35, true, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = modelId;
    hardware.serialNumber = 12345;
    record->setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    // The copy stops one byte short of the array. As the product was zeroed by its braces, that
    // last byte stays 0 and the version is terminated even when the given text is too long.
    std::strncpy(product.softwareVersion, software, sizeof product.softwareVersion - 1);
    record->setProductInfo(product);
    return record;
}

// Runs a table of models through isDeviceConfigurable and compares only the start of a refusal, so
// the rest of the wording may change without touching the table.
TEST(ConfigurableDevice, EachFamilyIsAllowedOrRefusedWithItsReason)
{
    struct Case {
        int modelId;
        const char* software;
        std::uint64_t name;
        bool allowed;
        const char* reasonBegins;
    };
    // The rows come in pairs around a limit. For model 7 the text after the comma decides: 2.640
    // passes and 2.639 is refused, while the part before it is 1.000 in both. Model 24 has its
    // limit at 1.000 in the same way, and the two rows of model 59 differ only in the name.
    const Case cases[] = {
        { 7, "1.000,2.640", kGatewayName, true, "" },
        { 7, "1.000,2.639", kGatewayName, false, "An KTR-1 requires firmware version v2.640 and above" },
        { 27, "1.000,3.000", kGatewayName, false, "Configuring an KBR-1 using Quorvelin Toolkit is not possible" },
        { 24, "1.000,1.000", kGatewayName, true, "" },
        { 24, "1.000,0.999", kGatewayName, false, "An ZAV-1 requires firmware version v1.000 and above" },
        { 11, "1.000,2.000", kGatewayName, false, "Quorvelin Ethernet IP devices can be configured directly" },
        { 50, "1.000,2.000", kGatewayName, false, "Quorvelin Wi-Fi IP devices can be configured directly" },
        { 59, "1.000,2.000", kGatewayName, true, "" },
        { 59, "1.000,2.000", kTransferName, false, "Configuring an KVR-1 in a Transfer mode" },
        // The Wi-Fi converter keeps a gateway configuration: it is not sent to its web page.
        { 61, "1.000,2.000", kGatewayName, true, "" },
        { 1, "1.000,2.000", kGatewayName, false, "Configuring a QLM-2 using Quorvelin Toolkit is not possible" },
        { 10, "1.000,2.000", kGatewayName, false, "This device is unrecognised by Quorvelin Toolkit." },
    };
    for (const Case& test : cases) {
        // The marker text shows whether the gate wrote to the message. An allowed device must
        // leave it as it was, which an empty start value could not tell from a message that was
        // cleared.
        std::string message = "untouched";
        EXPECT_EQ(isDeviceConfigurable(device(test.modelId, test.software, test.name), message), test.allowed)
            << test.modelId << " " << test.software;
        if (test.allowed)
            EXPECT_EQ(message, "untouched") << test.modelId;
        else
            EXPECT_EQ(message.rfind(test.reasonBegins, 0), 0u) << test.modelId << ": " << message;
    }
    // The Ethernet refusal must also contain the address to type into a browser. The null record
    // that follows reuses the same string, and the exact comparison proves that the message is
    // replaced, not appended to.
    std::string message;
    EXPECT_FALSE(isDeviceConfigurable(device(11, "1.000,2.000"), message));
    EXPECT_NE(message.find("type   \"http://"), std::string::npos) << message;
    EXPECT_FALSE(isDeviceConfigurable(nullptr, message));
    EXPECT_EQ(message, "Device info not loaded from device - check connections");
}

// The program as a script: open documents, devices, what each dialog answers, and a log of
// what the commands did to it.
class ScriptedHost : public IConfigCommandHost {
public:
    // An empty title in active stands for no open document. A title that is not a key of documents
    // makes at() throw, so a test has to set both together.
    bool activeDocument(ConfigDocumentInfo_s& out) override
    {
        if (active.empty())
            return false;
        out = documents.at(active);
        return true;
    }
    // Searches by attachment, not by title. Id 0 finds nothing, even if a document has 0 as its
    // attached device, and of two documents for one device the first title in map order wins.
    bool documentForDevice(std::uint64_t deviceId, ConfigDocumentInfo_s& out) override
    {
        for (const auto& [title, document] : documents)
            if (document.attachedDevice == deviceId && deviceId != 0) {
                out = document;
                return true;
            }
        return false;
    }
    // The question is logged before it is answered, so a send that stops on warnings still leaves
    // "warnings? Harbour" as its last step.
    bool confirmNoWarnings(const std::string& title) override
    {
        log.push_back("warnings? " + title);
        return !hasWarnings;
    }
    void newDocument(const std::string& name, int mode, std::uint64_t deviceId) override
    {
        log.push_back("new " + name + " " + std::to_string(mode) + " " + std::to_string(deviceId));
        // The opened document gets a title other than the name asked for: "Renamed" for device 8
        // becomes "Renamed (device)". A command must therefore look it up through
        // documentForDevice. With newDocumentsOpen off, or device 0, the call is logged but
        // nothing can be found afterwards.
        if (newDocumentsOpen && deviceId != 0)
            documents[name + " (device)"] = { name + " (device)", deviceId, 1, name };
    }
    void openDocumentFromFile() override { log.push_back("open"); }
    void saveActiveDocument() override { log.push_back("save " + active); }
    // Only logs. The entry in documents keeps its old title, so later steps that use the new name
    // show that the command passed it on itself.
    void documentSentToDevice(const std::string& title, std::uint64_t deviceId, const std::string& newName) override
    {
        log.push_back("sent " + title + " to " + std::to_string(deviceId) + " as " + newName);
    }
    void documentNotSynchronised(const std::string& title) override { log.push_back("not synchronised " + title); }
    bool confirmReplacing(const std::string& title, const std::string& replacedBy) override
    {
        log.push_back("replace " + title + " by " + replacedBy + "?");
        return replaceAnswer;
    }
    // The content is made from the title, so a later restore line proves that the text put back
    // was taken from the same document: "restore Boat (device) as Boat (device) was".
    std::optional<std::string> documentContent(const std::string& title) override
    {
        log.push_back("content of " + title);
        return "as " + title + " was";
    }
    void restoreDocument(const std::string& title, const std::string& content) override
    {
        log.push_back("restore " + title + " " + content);
    }
    void discardDocument(const std::string& title) override { log.push_back("discard " + title); }
    // Returns the error text, with empty meaning success. The log line has the form of a route
    // call so that failingRoute can make this step fail in the same way as those of callRoute.
    std::string applyPortSettings(const std::string& title, std::uint64_t deviceId) override
    {
        const std::string route = "api/Config/apply_settings";
        log.push_back(route + " [" + std::to_string(deviceId) + "] [" + title + "]");
        return route == failingRoute ? "The device did not answer." : std::string();
    }
    void showDocumentForDevice(std::uint64_t deviceId) override { log.push_back("show " + std::to_string(deviceId)); }
    void selectDevice(std::uint64_t deviceId) override { log.push_back("select " + std::to_string(deviceId)); }
    // Records are separate from targets: a device can be offered or chosen without having a
    // record, and then the gate receives null.
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t deviceId) override
    {
        const auto found = records.find(deviceId);
        return found != records.end() ? found->second : nullptr;
    }
    std::vector<ConfigTargetDevice_s> devicesForCommand(int family, int commandId) override
    {
        log.push_back("devices for " + std::to_string(family) + " " + std::to_string(commandId));
        return targets;
    }
    std::string deviceDisplayName(std::uint64_t deviceId) override { return "Gateway " + std::to_string(deviceId); }
    bool isUnlockAdvanced() override { return true; }
    // What the dialog was offered is kept before the answer overwrites it, because description is
    // both input and output. On any code but wxID_OK the outputs stay untouched, as after a
    // cancelled dialog.
    int chooseSendTarget(const std::vector<ConfigTargetDevice_s>&, const std::string& preselectedLabel,
        std::uint64_t& deviceId, std::string& description) override
    {
        preselected = preselectedLabel;
        offeredDescription = description;
        if (chosenCode == wxID_OK) {
            deviceId = chosenDevice;
            description = "Renamed";
        }
        return chosenCode;
    }
    // The attempt is logged before the throw, so a test can see that the transfer was reached even
    // when it broke off with an exception. The parameters are logged in their order, since the
    // route depends on it.
    ConfigTransferResult_s runTransfer(std::uint64_t, const std::string& route, const std::string& method,
        const std::vector<std::string>& parameters, const std::string& caption, const std::string& title) override
    {
        std::string text = "transfer " + method + " " + route;
        for (const std::string& parameter : parameters)
            text += " [" + parameter + "]";
        log.push_back(text + " " + caption + " (" + title + ")");
        if (transferThrows)
            throw std::runtime_error("the port is closed");
        return transfer;
    }
    int choosePreferredAddress() override { return preferredAddress; }
    // An empty failingRoute fails none of the routes the tests expect. Otherwise only the exactly
    // equal route reports failure, and the call is logged in both cases.
    bool callRoute(const std::string& route, const std::string&, const std::vector<std::string>& parameters) override
    {
        std::string text = route;
        for (const std::string& parameter : parameters)
            text += " [" + parameter + "]";
        log.push_back(text);
        return route != failingRoute;
    }
    std::string newDocName(const std::string& reply) override { return reply == "{}" ? std::string() : reply; }
    // Three answers are possible: free, in use, or no value when the check itself failed. The load
    // treats the last two differently, as only a name in use brings a box from the command.
    std::optional<bool> isConfigNameUnique(const std::string&, std::uint64_t) override { return nameUnique; }
    // Boxes go into a list of their own, so the expected logs of steps need no entries for
    // messages, and a test can demand that no box was shown.
    int showBox(const std::string& caption, const std::string& text, long) override
    {
        boxes.push_back(caption + ": " + text);
        return wxOK;
    }

    // The fields up to replaceAnswer, except preselected and offeredDescription, are set by the
    // tests to steer the answers. Those two and the vectors log and boxes are written by the calls
    // and read afterwards.
    std::map<std::string, ConfigDocumentInfo_s> documents;
    std::string active;
    bool hasWarnings = false;
    bool newDocumentsOpen = true;
    std::map<std::uint64_t, std::shared_ptr<QuorKitLib::NMEADeviceInfo>> records;
    std::vector<ConfigTargetDevice_s> targets;
    int chosenCode = wxID_OK;
    std::uint64_t chosenDevice = 0;
    std::string preselected;
    std::string offeredDescription;
    // The default is a successful transfer. Its third value, "Harbour (SID 12345)", is the title
    // under which the document is known after the send, and the second is the name a load gives to
    // the new document.
    ConfigTransferResult_s transfer { wxID_OK, "Harbour", "Harbour (SID 12345)", "" };
    bool transferThrows = false;
    std::optional<bool> nameUnique = true;
    int preferredAddress = -1;
    std::string failingRoute;
    bool replaceAnswer = true;
    std::vector<std::string> log;
    std::vector<std::string> boxes;
};

class ConfigCommandsTest : public ::testing::Test {
protected:
    // Devices 7 and 8 pass the gate, while 9 has software 2.500, below the 2.640 limit of model 7.
    // Only 7 has an open document, so a send to 7 uses the active one directly and a send to 8
    // first needs a document of its own.
    void SetUp() override
    {
        host.records[7] = device(7, "1.000,2.640");
        host.records[8] = device(7, "1.000,2.640");
        host.records[9] = device(7, "1.000,2.500");
        host.targets = { { 7, "Gateway (SID 7)" }, { 8, "Gateway (SID 8)" } };
        host.documents["Harbour"] = { "Harbour", 7, 1, "Harbour gateway" };
        host.active = "Harbour";
        AppMenuServices services;
        services.configHost = &host;
        // Questions land in the same list as the host's boxes and are answered with yes, so a
        // firmware command that asks first goes on to the patch dialog.
        services.ask = [this](const std::string& caption, const std::string& text, long) {
            host.boxes.push_back(caption + ": " + text);
            return wxYES;
        };
        // The path is read when the command asks for it, so a test may set firmwareFile after
        // SetUp has run.
        services.chooseFirmwareFile = [this] { return firmwareFile; };
        services.runPatchDialog = [this](const FirmwarePatchRequest& request) { patches.push_back(request); };
        menus.setServices(services);
        menus.onUpdateData(MenuController::menuJson());
        // Building the menus from the controller's JSON must report nothing; otherwise the
        // commands the tests fetch by id might not exist, and going on would only hide the cause.
        ASSERT_TRUE(reported.empty());
    }

    // An id without a command makes at() throw, and a command of another type makes the reference
    // cast throw, so a wrong id fails the test instead of calling into the wrong object.
    template <typename Menu> Menu& command(int id) { return dynamic_cast<Menu&>(*menus.commandObjects().at(id)); }
    AppSaveConfigToDeviceMenu& send() { return command<AppSaveConfigToDeviceMenu>(10002); }

    ScriptedHost host;
    std::string firmwareFile;
    std::vector<FirmwarePatchRequest> patches;
    std::vector<std::string> reported;
    // Declared after reported and host, which its callback and services refer to, and before
    // routing, which refers to it. Members are destroyed in reverse order, so what the menus use
    // outlives them.
    MenusObserver menus { [this](const std::string& caption, const std::string& text) {
        reported.push_back(caption + ": " + text);
    } };
    DeviceMenuRouting routing { menus };
};

// The chosen device is the one the document belongs to, so nothing is opened or copied. The whole
// log is compared: a further step, or the port settings applied before the document has its new
// title, would fail.
TEST_F(ConfigCommandsTest, SendingToTheAttachedDeviceWritesTheActiveDocumentAndAppliesItsSettings)
{
    host.chosenDevice = 7;
    send().sendConfigToDevice();
    EXPECT_EQ(host.preselected, "Gateway (SID 7)");
    EXPECT_EQ(host.offeredDescription, "Harbour gateway");
    EXPECT_EQ(host.log,
        (std::vector<std::string> { "warnings? Harbour", "devices for 1 10002",
            "transfer put api/Config/SendToDevice [7] [1] [Harbour] [Renamed] Sending device config (Send To Device)",
            "sent Harbour to 7 as Harbour (SID 12345)", "show 7", "select 7",
            "api/Config/apply_settings [7] [Harbour (SID 12345)]" }));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ConfigCommandsTest, PortSettingsThatWereNotWrittenLeaveTheDocumentUnsynchronisedAndAreTold)
{
    host.chosenDevice = 7;
    host.failingRoute = "api/Config/apply_settings";
    send().sendConfigToDevice();
    // Guards the iterator arithmetic below, since end() - 2 is not valid on a shorter log.
    ASSERT_GE(host.log.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(host.log.end() - 2, host.log.end()),
        (std::vector<std::string> {
            "api/Config/apply_settings [7] [Harbour (SID 12345)]", "not synchronised Harbour (SID 12345)" }));
    EXPECT_EQ(host.boxes,
        (std::vector<std::string> { "Send To Device: The configuration was written to 'Gateway 7', but its port "
                                    "settings (such as the baud rate) were not all written.\nThe device did not "
                                    "answer.\n\nCheck the connection to the device and send the configuration "
                                    "again." }));
}

// Device 8 has no document, so one is opened under the description typed in the dialog. The active
// document is copied into it, and the transfer then names that copy, not Harbour, which stays
// attached to 7.
TEST_F(ConfigCommandsTest, SendingToAnotherDeviceOpensItsDocumentNamedByTheDescriptionAndCopiesIntoIt)
{
    host.chosenDevice = 8;
    send().sendConfigToDevice();
    const std::vector<std::string> expected { "warnings? Harbour", "devices for 1 10002", "new Renamed 10001 8",
        "api/Config/copy_doc_config [Harbour] [Renamed (device)]", "api/Config/all_data [Renamed (device)]",
        "transfer put api/Config/SendToDevice [8] [1] [Renamed (device)] [Renamed] Sending device config (Send To "
        "Device)",
        "sent Renamed (device) to 8 as Harbour (SID 12345)", "show 8", "select 8",
        "api/Config/apply_settings [8] [Harbour (SID 12345)]" };
    EXPECT_EQ(host.log, expected);
}

TEST_F(ConfigCommandsTest, EveryFailureOnTheWayStopsTheSendWithoutCountingItAsSent)
{
    // A row says how to spoil one condition and what must be seen last. As lastStep is the final
    // log entry, it also proves that no later step ran.
    struct Case {
        const char* what;
        std::function<void(ScriptedHost&)> arrange;
        const char* lastStep; // the last thing the command did
        const char* box; // the box it showed, or empty
        // Only a transfer that broke off may have changed the device: every other stop leaves
        // the document as it was.
        bool unsynchronised = false;
    };
    const Case cases[] = {
        { "no active document", [](ScriptedHost& h) { h.active.clear(); }, "", "" },
        { "warnings", [](ScriptedHost& h) { h.hasWarnings = true; }, "warnings? Harbour", "" },
        { "no device to offer", [](ScriptedHost& h) { h.targets.clear(); }, "devices for 1 10002",
            "Send To Device: No valid device found on network to perform this operation on." },
        { "cancelled choice", [](ScriptedHost& h) { h.chosenCode = wxID_CANCEL; }, "devices for 1 10002", "" },
        { "refused by the gate", [](ScriptedHost& h) { h.chosenDevice = 9; }, "devices for 1 10002",
            "Quorvelin Toolkit: An KTR-1 requires firmware version v2.640" },
        { "unknown device", [](ScriptedHost& h) { h.chosenDevice = 99; }, "devices for 1 10002",
            "Quorvelin Toolkit: Device info not loaded from device - check connections" },
        { "no document opens",
            [](ScriptedHost& h) {
                // The document is asked for but does not appear in the lookup by device, so the
                // send has nowhere to copy to and ends without a box.
                h.chosenDevice = 8;
                h.newDocumentsOpen = false;
            },
            "new Renamed 10001 8", "" },
        // The device's own tab, which the send would fill, keeps its unsaved change.
        { "the replaced tab's save question cancelled",
            [](ScriptedHost& h) {
                // Device 8 already has a tab here, so none is opened. The question comes before
                // the copy, and a no leaves it as the last step.
                h.chosenDevice = 8;
                h.documents["Boat (device)"] = { "Boat (device)", 8, 1, "Boat" };
                h.replaceAnswer = false;
            },
            "replace Boat (device) by Harbour?", "" },
        // A tab opened for the send closes again; a tab the send filled gets back what it held.
        { "copy refused",
            [](ScriptedHost& h) {
                // There is no tab for device 8 before the send, so the one opened for it is
                // discarded when the copy fails.
                h.chosenDevice = 8;
                h.failingRoute = "api/Config/copy_doc_config";
            },
            "discard Renamed (device)", "" },
        { "refused transfer", [](ScriptedHost& h) { h.transfer.code = wxID_CANCEL; },
            "transfer put api/Config/SendToDevice [7] [1] [Harbour] [Renamed] Sending device config (Send To Device)",
            "" },
        { "refused transfer into a tab opened for it",
            [](ScriptedHost& h) {
                h.chosenDevice = 8;
                h.transfer.code = wxID_CANCEL;
            },
            "discard Renamed (device)", "" },
        { "refused transfer into the device's own tab",
            [](ScriptedHost& h) {
                // The same refusal as in the row before, but the tab existed already. It must be
                // restored, because discarding it would lose the user's own document.
                h.chosenDevice = 8;
                h.documents["Boat (device)"] = { "Boat (device)", 8, 1, "Boat" };
                h.transfer.code = wxID_CANCEL;
            },
            "restore Boat (device) as Boat (device) was", "" },
        // The transfer broke off: the device may hold part of it, and the box says so.
        { "failed transfer", [](ScriptedHost& h) { h.transfer.code = wxID_HIGHEST + 346; },
            "not synchronised Harbour",
            "Send To Device: The configuration was not sent to 'Gateway 7': the transfer did not complete.\n\n"
            "The device may now hold an incomplete configuration, or none.",
            true },
    };
    for (const Case& test : cases) {
        ScriptedHost& h = host;
        // Assigning a fresh host resets the log, boxes and answers of the previous row but keeps
        // the object's address, which the menu services hold as a pointer. The state of SetUp is
        // lost with it and is built again below, with device 9 now among the targets.
        h = ScriptedHost();
        h.records[9] = device(7, "1.000,2.500");
        h.records[7] = device(7, "1.000,2.640");
        h.records[8] = device(7, "1.000,2.640");
        h.targets = { { 7, "Gateway (SID 7)" }, { 8, "Gateway (SID 8)" }, { 9, "Old (SID 9)" } };
        h.documents["Harbour"] = { "Harbour", 7, 1, "Harbour gateway" };
        h.active = "Harbour";
        h.chosenDevice = 7;
        // Runs after the defaults are in place, so a row changes only what it is about.
        test.arrange(h);
        send().sendConfigToDevice();
        // The first row stops before anything is logged; calling back() on an empty vector is
        // undefined, so an empty log is read as an empty last step.
        EXPECT_EQ(h.log.empty() ? std::string() : h.log.back(), test.lastStep) << test.what;
        for (const std::string& step : h.log)
            EXPECT_EQ(step.find("sent "), std::string::npos) << test.what << ": " << step;
        EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "not synchronised Harbour"), test.unsynchronised ? 1 : 0)
            << test.what;
        // A row without a box demands that none was shown. Otherwise there must be exactly one,
        // and only its beginning is compared.
        if (*test.box == '\0')
            EXPECT_TRUE(h.boxes.empty()) << test.what;
        else
            EXPECT_TRUE(h.boxes.size() == 1 && h.boxes[0].rfind(test.box, 0) == 0)
                << test.what << ": " << ::testing::PrintToString(h.boxes);
    }
}

TEST_F(ConfigCommandsTest, LoadFromDeviceOpensTheReadConfigurationOnlyWhenTheReadSucceededUnderAFreeName)
{
    // The device's menu reply is given as JSON and must show 10001, 10002 and 10004, as the checks
    // of enabled commands below rely on them. The lambda is called on the spot to turn the text
    // into a tree.
    routing.setDeviceMenus(8, [] {
        boost::property_tree::ptree reply;
        std::istringstream in(
            R"j({"device_id":"8","select_tab":"true","device_desc":"Gateway (SID 8)","menus_options":[)j"
            R"j({"resource_id":"10001","menu_show":"true"},{"resource_id":"10002","menu_show":"true"},)j"
            R"j({"resource_id":"10004","menu_show":"true"}]})j");
        boost::property_tree::read_json(in, reply);
        return reply;
    }());
    // The routed commands carry no device id, so the selection is what makes the load read device
    // 8.
    routing.setSelectedDevice(8);
    ASSERT_TRUE(routing.isCommandEnabled(10001));
    routing.onAppMenuCommand(10001);
    EXPECT_EQ(host.log,
        (std::vector<std::string> {
            "transfer get api/Config/LoadFromDevice [8] [1] Reading device config (Load from Device)",
            "new Harbour 10001 8" }));

    // A blank device's read brings no name: the new document's wizard asks for one (and checks
    // it), so no name in use stops it.
    host.log.clear();
    host.transfer.configName.clear();
    host.nameUnique = false;
    routing.onAppMenuCommand(10001);
    // The two spaces are the empty name between "new " and the mode. nameUnique is false here, so
    // this line also shows that the check did not stop a load without a name.
    EXPECT_EQ(host.log.back(), "new  10001 8");
    host.transfer.configName = "Harbour";

    // A name in use, a read that failed or threw: no document.
    host.log.clear();
    // Four loads follow, and two of them show a box: the name in use and the exception. A failed
    // check and a cancelled transfer end silently. The throw comes before the result is returned,
    // so the cancel code still set plays no part in the last one.
    host.nameUnique = false;
    routing.onAppMenuCommand(10001);
    host.nameUnique = std::nullopt; // the facade showed why the check failed
    routing.onAppMenuCommand(10001);
    host.nameUnique = true;
    host.transfer.code = wxID_CANCEL;
    routing.onAppMenuCommand(10001);
    host.transferThrows = true;
    routing.onAppMenuCommand(10001);
    for (const std::string& step : host.log)
        EXPECT_EQ(step.rfind("new ", 0), std::string::npos) << step;
    EXPECT_EQ(host.boxes,
        (std::vector<std::string> {
            "Device config: The config: 'Harbour' is already opened", "Load from Device: the port is closed" }));

    // A device the gate refuses is not read; an open document of the device disables the load.
    host.log.clear();
    host.boxes.clear();
    // Model 27 is refused whatever its software. The empty log shows that the refusal comes before
    // the transfer, which would have been logged even though it still throws.
    host.records[8] = device(27, "1.000,3.000");
    routing.onAppMenuCommand(10001);
    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].rfind("Quorvelin Toolkit: Configuring an KBR-1", 0), 0u) << host.boxes[0];
    host.documents["Read"] = { "Read", 8, 1, "Read" };
    EXPECT_FALSE(routing.isCommandEnabled(10001));
    // Send and Save follow the active document.
    EXPECT_TRUE(routing.isCommandEnabled(10002));
    EXPECT_TRUE(routing.isCommandEnabled(10004));
    // With no active document Send and Save are disabled, although the device's menu still shows
    // them.
    host.active.clear();
    EXPECT_FALSE(routing.isCommandEnabled(10002));
    EXPECT_FALSE(routing.isCommandEnabled(10004));
}

TEST_F(ConfigCommandsTest, FileCommandsNeedTheDocumentsAndSaveNeedsAnActiveOne)
{
    EXPECT_TRUE(menus.isCommandEnabled(10000));
    EXPECT_TRUE(menus.isCommandEnabled(10003));
    EXPECT_TRUE(menus.isCommandEnabled(10004));
    EXPECT_FALSE(menus.isCommandEnabled(10001)); // only through a device
    EXPECT_FALSE(menus.isCommandEnabled(10002)); // likewise
    // New passes an empty name and device 0, hence "new  10000 0". The last save comes without an
    // active document and must do nothing, so the log holds one save only.
    menus.onCommand(10000);
    menus.onCommand(10003);
    menus.onCommand(10004);
    host.active.clear();
    EXPECT_FALSE(menus.isCommandEnabled(10004));
    menus.onCommand(10004);
    EXPECT_EQ(host.log, (std::vector<std::string> { "new  10000 0", "open", "save Harbour" }));
}

TEST_F(ConfigCommandsTest, FirmwareChangesWaitForTheDevicesConfigurationToClose)
{
    // Device 7 has Harbour open, so both directions are stopped with the same box and no patch is
    // requested. Device 8 has no open document, and its upgrade goes through.
    command<AppUpgradeMenu>(10005).upgradeFirmware(7, 2000, 2640, "msg", false);
    command<AppDowngradeMenu>(10006).downgradeFirmware(7, 2000, 1500, "msg");
    EXPECT_TRUE(patches.empty());
    EXPECT_EQ(host.boxes,
        std::vector<std::string>(2,
            "Device: Device 'Gateway 7' already has configuration 'Harbour' opened. Please close configuration "
            "document before proceeding"));
    command<AppUpgradeMenu>(10005).upgradeFirmware(8, 2000, 2640, "msg", false);
    EXPECT_EQ(patches.size(), 1u);
}

TEST_F(ConfigCommandsTest, AFirmwareFileWithoutAVersionTheDeviceCanHoldIsRefused)
{
    // The version comes from the file's name only; a dotted folder says nothing.
    const std::pair<const char*, std::uint32_t> files[] = { { "/fw.2/KVR_1.001.zip", 1001 },
        { "/fw.2/KVR_65.535.zip", 65535 }, { "/fw/KVR_65.536.zip", 0 }, { "/fw/KVR_99.999.zip", 0 },
        { "/fw.2/KVR.zip", 0 } };
    // The number after the name is read as major times 1000 plus minor: 1.001 gives 1001 and
    // 65.535 gives 65535, the largest 16-bit value. 65.536 would be 65536 and is refused; code 0
    // marks the refused rows.
    for (const auto& [path, code] : files) {
        patches.clear();
        host.boxes.clear();
        firmwareFile = path;
        // The wanted version is passed as 0, so the value found in the patch request can only come
        // from the file name.
        command<AppUpgradeMenu>(10005).upgradeFirmware(8, 1020, 0, "from 1.020 to 0.000", true);
        if (code != 0) {
            ASSERT_EQ(patches.size(), 1u) << path;
            EXPECT_EQ(patches[0].wantedVersion, code) << path;
            EXPECT_TRUE(host.boxes.empty()) << path;
        } else {
            EXPECT_TRUE(patches.empty()) << path;
            ASSERT_EQ(host.boxes.size(), 1u) << path;
            EXPECT_EQ(host.boxes[0].rfind("Upgrade Firmware: The file name", 0), 0u) << host.boxes[0];
        }
    }
}

TEST_F(ConfigCommandsTest, PreferredSourceAddressIsSentOnlyWhenChosen)
{
    // The host's default answer of -1 means that no address was chosen, so the first call must
    // send nothing. The exact log then holds only the second call, with device 7 and address 42.
    auto& source = command<AppPreferredSourceAddressMenu>(10021);
    source.setPreferredAddress(7);
    host.preferredAddress = 42;
    source.setPreferredAddress(7);
    EXPECT_EQ(host.log, (std::vector<std::string> { "api/Config/setSrc [7] [42]" }));
}

} // namespace config_commands_test_cases
