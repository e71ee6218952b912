/*
 * Moves configurations between documents, files and devices by calling the command host. A load
 * runs a transfer, checks that the name is not open yet and then makes the document. A send
 * confirms the active document, chooses a device, fills that device's document with a copy,
 * transfers it and finally applies the port settings. How far a send got decides what happens on
 * failure: before anything is sent the tabs are put back, afterwards the document is marked as not
 * synchronised.
 */
#include "app/shell/ribbon/AppConfigMenus.h"

#include "app/shell/ribbon/ConfigurableDevice.h"
#include "common/errors/ErrorText.h"

#include <wx/defs.h>

#include <exception>

namespace Shell {

namespace {

// The two modes go to newDocument(): kModeFromDevice travels with a device id, kModeNew with id 0.
constexpr int kModeNew = 10000;
constexpr int kModeFromDevice = 10001;
constexpr int kSendCommand = 10002;
const char* const kLoadRoute = "api/Config/LoadFromDevice";
const char* const kSendRoute = "api/Config/SendToDevice";
const char* const kLoadTitle = "Load from Device";
const char* const kSendTitle = "Send To Device";

// Used when a failed transfer brought no refusal text of its own. It warns of a partial
// configuration because the transfer may have stopped midway.
std::string sendFailedText(const std::string& device)
{
    return "The configuration was not sent to '" + device
        + "': the transfer did not complete.\n\n"
          "The device may now hold an incomplete configuration, or none. Its port settings were not "
          "changed. Check the connection to the device and send the configuration again.";
}

// What the device took of its port settings, the failure (from the write's record) says.
std::string portSettingsFailedText(const std::string& device, const std::string& failure)
{
    return "The configuration was written to '" + device
        + "', but its port settings (such as the baud rate) were not all written.\n" + failure
        + "\n\n"
          "Check the connection to the device and send the configuration again.";
}

} // namespace

AppNewBlankConfigMenu::AppNewBlankConfigMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

void AppNewBlankConfigMenu::execute()
{
    if (m_host != nullptr)
        m_host->newDocument(std::string(), kModeNew, 0);
}

AppLoadConfigFromDeviceMenu::AppLoadConfigFromDeviceMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

// Sets configName only on success, so a caller must test the result before using it. An empty name
// together with true is a valid outcome.
bool AppLoadConfigFromDeviceMenu::readConfigFromDevice(std::uint64_t deviceId, std::string& configName)
{
    if (m_host == nullptr)
        return false;
    try {
        const ConfigTransferResult_s result = m_host->runTransfer(deviceId, kLoadRoute, "get",
            { std::to_string(deviceId), m_host->isUnlockAdvanced() ? "1" : "0" }, "Reading device config", kLoadTitle);
        if (result.code != wxID_OK) {
            // A read the program ended because another device holds the device's place is told as
            // it was, with what each device answered.
            if (!result.refusal.empty())
                m_host->showBox(kLoadTitle, result.refusal, wxOK | wxICON_ERROR);
            return false;
        }
        configName = result.configName;
        return true;
    } catch (const std::exception& error) {
        m_host->showBox(kLoadTitle, CommonLib::errorText(error), wxOK | wxICON_ERROR);
        return false;
    }
}

void AppLoadConfigFromDeviceMenu::loadConfigFromDevice(std::uint64_t deviceId)
{
    std::string name;
    if (!readConfigFromDevice(deviceId, name))
        return;
    // A blank device's read gives no name: the new document's wizard asks for one and checks it.
    if (name.empty()) {
        m_host->newDocument(name, kModeFromDevice, deviceId);
        return;
    }
    // There are three answers: no value means the check itself failed, false that the name is
    // taken, true that it is free. The missing value has to be ruled out before the result is
    // dereferenced.
    const std::optional<bool> unique = m_host->isConfigNameUnique(name, deviceId);
    if (!unique)
        return; // the facade has said why the check failed
    if (!*unique) {
        m_host->showBox("Device config", "The config: '" + name + "' is already opened", wxOK | wxICON_ERROR);
        return;
    }
    m_host->newDocument(name, kModeFromDevice, deviceId);
}

void AppLoadConfigFromDeviceMenu::loadIfConfigurable(std::uint64_t deviceId)
{
    if (m_host == nullptr)
        return;
    std::string message;
    const auto device = m_host->findDevice(deviceId);
    // For an unknown device the second test does not run, so message stays empty and the box below
    // asks for a selection. Otherwise the box shows the reason the check wrote, if it gave one.
    if (device && isDeviceConfigurable(device, message)) {
        loadConfigFromDevice(deviceId);
        return;
    }
    m_host->showBox("Quorvelin Toolkit", message.empty() ? "Please select a device from the list." : message, wxOK);
}

bool AppLoadConfigFromDeviceMenu::hasOpenDocument(std::uint64_t deviceId)
{
    // The lookup needs somewhere to put the document; only its yes or no is used.
    ConfigDocumentInfo_s document;
    return m_host != nullptr && m_host->documentForDevice(deviceId, document);
}

AppSaveConfigToDeviceMenu::AppSaveConfigToDeviceMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

bool AppSaveConfigToDeviceMenu::hasActiveDocument()
{
    ConfigDocumentInfo_s active;
    return m_host != nullptr && m_host->activeDocument(active);
}

// Runs the send as a chain of steps, each of which can end it. Up to the preparation of the target
// document a return needs no cleaning up here; after it, each outcome of the transfer has to
// settle the state of that document.
void AppSaveConfigToDeviceMenu::sendConfigToDevice()
{
    ConfigDocumentInfo_s active;
    if (m_host == nullptr || !m_host->activeDocument(active))
        return;
    if (!m_host->confirmNoWarnings(active.title))
        return;
    // Starts as the active document's description; the chooser may change it. The result names a
    // new tab, if one is needed, and goes to the device with the transfer.
    std::string description = active.description;
    std::uint64_t deviceId = 0;
    if (chooseTargetDevice(active, deviceId, description) != wxID_OK)
        return;
    std::string refusal;
    // The choice is checked again by its id, so a device that cannot be configured is turned away
    // before any tab is opened or overwritten.
    if (!isDeviceConfigurable(m_host->findDevice(deviceId), refusal)) {
        m_host->showBox("Quorvelin Toolkit", refusal, wxOK);
        return;
    }
    // Records what the preparation changed, which takeBack() needs if the transfer is refused.
    SendTarget_s prepared;
    if (!prepareTargetDocument(deviceId, description, prepared))
        return;
    const ConfigDocumentInfo_s& target = prepared.document;
    // Named now: a device that stops answering during the transfer may leave the device list.
    const std::string device = m_host->deviceDisplayName(deviceId);
    const ConfigTransferResult_s sent = m_host->runTransfer(deviceId, kSendRoute, "put",
        { std::to_string(deviceId), m_host->isUnlockAdvanced() ? "1" : "0", target.title, description },
        "Sending device config", kSendTitle);
    // Refused before anything was sent: the dialog has said why, and the tabs stay as they were,
    // since the device holds what it held before.
    if (sent.code == wxID_CANCEL) {
        takeBack(prepared);
        return;
    }
    if (sent.code != wxID_OK) {
        // The device may hold part of the configuration: the document keeps its name and its
        // device but no longer counts as synchronised. A transfer the program ended because
        // another device holds the device's place is told as it was.
        m_host->documentNotSynchronised(target.title);
        m_host->showBox(kSendTitle, sent.refusal.empty() ? sendFailedText(device) : sent.refusal, wxOK | wxICON_ERROR);
        return;
    }
    // The reply may rename the document. With target "A" and new name "B" the later steps use "B";
    // with an empty name they stay with "A". documentSentToDevice() still gets the old title,
    // together with the new name.
    const std::string newName = m_host->newDocName(sent.body);
    const std::string title = newName.empty() ? target.title : newName;
    m_host->documentSentToDevice(target.title, deviceId, newName);
    m_host->showDocumentForDevice(deviceId);
    m_host->selectDevice(deviceId);
    // The port settings are the last part of the configuration: without them the device does
    // not run what the document shows.
    const std::string failure = m_host->applyPortSettings(title, deviceId);
    if (!failure.empty()) {
        m_host->documentNotSynchronised(title);
        m_host->showBox(kSendTitle, portSettingsFailedText(device, failure), wxOK | wxICON_ERROR);
    }
}

// Returns kNoDevice without touching deviceId or description. The caller goes on only for wxID_OK,
// so cancelling and having no device end the send alike.
int AppSaveConfigToDeviceMenu::chooseTargetDevice(
    const ConfigDocumentInfo_s& active, std::uint64_t& deviceId, std::string& description)
{
    const std::vector<ConfigTargetDevice_s> devices = m_host->devicesForCommand(active.modelFamily, kSendCommand);
    if (devices.empty()) {
        m_host->showBox(
            kSendTitle, "No valid device found on network to perform this operation on.", wxOK | wxICON_WARNING);
        return kNoDevice;
    }
    // Offers the device the document already belongs to as the first choice. The text stays empty
    // if that device is not among the candidates.
    std::string preselected;
    for (const ConfigTargetDevice_s& device : devices)
        if (device.deviceId == active.attachedDevice)
            preselected = device.label;
    return m_host->chooseSendTarget(devices, preselected, deviceId, description);
}

// Handles three cases: the active document is already the device's, the device has no document
// yet, or it has another one that must be overwritten. What target records in each case is exactly
// what takeBack() later acts on.
bool AppSaveConfigToDeviceMenu::prepareTargetDocument(
    std::uint64_t deviceId, const std::string& description, SendTarget_s& target)
{
    // Read before newDocument() can run, so active.title still names the source of the copy even
    // if the new tab becomes the active one.
    ConfigDocumentInfo_s active;
    if (!m_host->activeDocument(active))
        return false;
    // Nothing is copied here, and target keeps made false and formerContent empty, so a later
    // takeBack() leaves the user's own document alone.
    if (active.attachedDevice == deviceId) {
        target.document = active;
        return true;
    }
    if (!m_host->documentForDevice(deviceId, target.document)) {
        m_host->newDocument(description, kModeFromDevice, deviceId);
        // Whether a document came into being is judged by looking it up again, which also fills in
        // the title it was given. made is set only after that, so takeBack() has a title to
        // discard.
        if (!m_host->documentForDevice(deviceId, target.document))
            return false;
        target.made = true;
    } else if (!m_host->confirmReplacing(target.document.title, active.title)) {
        return false; // the device's own tab keeps its unsaved changes, and nothing is sent
    } else {
        // Saved before the copy below overwrites it; taken any later, it would hold the new
        // content.
        target.formerContent = m_host->documentContent(target.document.title);
    }
    // The second route is called only if the copy succeeded. A failure of either undoes the
    // preparation.
    if (m_host->callRoute("api/Config/copy_doc_config", "put", { active.title, target.document.title })
        && m_host->callRoute("api/Config/all_data", "get", { target.document.title }))
        return true;
    takeBack(target);
    return false;
}

// Does nothing when neither mark is set, which is the case of the active document being the
// device's own. The test on formerContent asks whether content was saved, not whether it is empty,
// so an empty saved text is restored too.
void AppSaveConfigToDeviceMenu::takeBack(const SendTarget_s& target)
{
    if (target.made)
        m_host->discardDocument(target.document.title);
    else if (target.formerContent)
        m_host->restoreDocument(target.document.title, *target.formerContent);
}

AppConfigureFromFileMenu::AppConfigureFromFileMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

void AppConfigureFromFileMenu::execute()
{
    if (m_host != nullptr)
        m_host->openDocumentFromFile();
}

AppSaveConfigureToFileMenu::AppSaveConfigureToFileMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

void AppSaveConfigureToFileMenu::execute()
{
    // Asked again when the command runs, so that it does nothing if no document is active by then.
    if (isEnabled())
        m_host->saveActiveDocument();
}

bool AppSaveConfigureToFileMenu::isEnabled()
{
    ConfigDocumentInfo_s active;
    return m_host != nullptr && m_host->activeDocument(active);
}

AppPreferredSourceAddressMenu::AppPreferredSourceAddressMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

void AppPreferredSourceAddressMenu::setPreferredAddress(std::uint64_t deviceId)
{
    if (m_host == nullptr)
        return;
    const int address = m_host->choosePreferredAddress();
    // A negative answer means that no address was chosen; 0 counts as an address and is sent.
    if (address < 0)
        return;
    m_host->callRoute("api/Config/setSrc", "put", { std::to_string(deviceId), std::to_string(address) });
}

AppOpenWebPageMenu::AppOpenWebPageMenu(int resourceId, std::string name, IConfigCommandHost* host)
    : IAppMenu(resourceId, std::move(name))
    , m_host(host)
{
}

void AppOpenWebPageMenu::openWebPage(std::uint64_t deviceId)
{
    // The route takes its arguments as text, so the id is passed in decimal.
    if (m_host != nullptr)
        m_host->callRoute("api/Config/openBrowser", "put", { std::to_string(deviceId) });
}

bool isConfigurationOpenForDevice(IConfigCommandHost& host, std::uint64_t deviceId)
{
    // Filled by the lookup when it succeeds; the warning quotes its title so that the user knows
    // which document to close.
    ConfigDocumentInfo_s document;
    if (!host.documentForDevice(deviceId, document))
        return false;
    host.showBox("Device",
        "Device '" + host.deviceDisplayName(deviceId) + "' already has configuration '" + document.title
            + "' opened. Please close configuration document before proceeding",
        wxOK | wxICON_WARNING);
    return true;
}

} // namespace Shell
