/*
 * Carries out configuration commands on the open document tabs, on devices and through routes, and
 * shows the dialogs they need. attach supplies the frame, the document manager and the area; with
 * null pointers, commands such as newDocument do nothing. Callers name a document by its title,
 * which documentTitled looks up afresh on each call, so a document closed in between is simply not
 * found. The selected device is kept in step in both directions: selectDevice passes a choice to
 * the facade, the list and the ribbon, and onChildActivated does so for the tab that came to the
 * front.
 */
#include "app/shell/app/ConfigCommandHost.h"

#include "app/config/documents/DocumentControls.h"
#include "app/config/families/ModelFamilies.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/app/BoxTitles.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/config/DeviceConfigProgressDlg.h"
#include "app/shell/config/SendToDeviceDlg.h"
#include "app/shell/config/SourceAddressDlg.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/frame/ReplyParsers.h"
#include "app/shell/ribbon/Ribbon.h"
#include "app/shell/views/ToolkitConfigView.h"
#include "model/devices/NMEADeviceInfo.h"

#include <mutex>
#include <vector>

namespace {

const char* const kConfigController = "Config";

// The error replies a controller gives while a call runs.
class CallErrors : public CommonLib::IAppDataObserver {
public:
    // Replies are only collected here; callRoute shows them once the route call is over, so no box
    // opens in the middle of it. The lock allows a reply to come from another thread.
    void onError(const std::string& json) override
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_replies.push_back(json);
    }
    std::vector<std::string> taken()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // The returned vector is built before hold is destroyed, so the move still happens under
        // the lock.
        return std::move(m_replies);
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_replies;
};

// Accepts a null document, so activeDocument and documentForDevice can pass on a lookup's result
// unchecked. On false, out is left untouched.
bool describe(const CQuorvelinToolkitDoc* document, Shell::ConfigDocumentInfo_s& out)
{
    if (document == nullptr || !document->getControls())
        return false;
    const auto controls = document->getControls();
    // This is modelName, the same text documentTitled compares, so a caller can hand this title
    // back to the methods that take one.
    out.title = document->modelName();
    out.attachedDevice = controls->getAttachedDevice();
    out.modelFamily = controls->getBaseModelId();
    out.description = controls->getDescription();
    return true;
}

} // namespace

ConfigCommandHost::ConfigCommandHost(UIManager& ui, std::shared_ptr<RouteHandler> routes)
    : m_ui(ui)
    , m_routes(std::move(routes))
{
}

// Keeps plain pointers and owns none of the three. The frame also receives this host, so the host
// has to live as long as the frame uses it.
void ConfigCommandHost::attach(Shell::MainFrame* frame, ConfigDocManager* documents, DocumentArea* area)
{
    m_frame = frame;
    m_documents = documents;
    m_area = area;
    // The documents have the middle of the window while any is open.
    if (frame != nullptr && area != nullptr) {
        // The callback captures the frame pointer itself, not this host, so the frame must still
        // exist whenever the area reports a change.
        area->onInUse([frame](bool inUse) { frame->giveRoomToDocuments(inUse); });
        frame->setDocumentWindows(this);
    }
}

std::vector<wxWindow*> ConfigCommandHost::windows() const
{
    std::vector<wxWindow*> open;
    // The null check is part of the loop condition, so without an area the list is returned empty.
    for (std::size_t i = 0; m_area != nullptr && i < m_area->childCount(); ++i)
        open.push_back(m_area->childAt(i));
    return open;
}

wxWindow* ConfigCommandHost::activeWindow() const
{
    return m_area != nullptr ? m_area->activeChild() : nullptr;
}

// The text comes from GetTitle, while documentTitled compares modelName: use it for display, not
// as the key for finding a document. A window that is no CChildFrame, or has no document, gives an
// empty text.
std::string ConfigCommandHost::titleOf(wxWindow* window) const
{
    auto* child = dynamic_cast<CChildFrame*>(window);
    return child != nullptr && child->document() != nullptr ? child->document()->GetTitle().utf8_string()
                                                            : std::string();
}

void ConfigCommandHost::activate(wxWindow* window)
{
    if (auto* child = dynamic_cast<CChildFrame*>(window); child != nullptr && m_area != nullptr)
        m_area->activate(*child);
}

bool ConfigCommandHost::close(wxWindow* window)
{
    auto* child = dynamic_cast<CChildFrame*>(window);
    CQuorvelinToolkitDoc* document = child != nullptr ? child->document() : nullptr;
    // A changed document asks to be saved first, and may stay open.
    return document != nullptr && m_documents != nullptr && m_documents->CloseDocument(document);
}

// Tabs without a document are passed over. If two documents have the same modelName, the one with
// the lower index in the area is returned.
CQuorvelinToolkitDoc* ConfigCommandHost::documentTitled(const std::string& title) const
{
    if (m_area == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < m_area->childCount(); ++i)
        if (CQuorvelinToolkitDoc* document = m_area->childAt(i)->document(); document && document->modelName() == title)
            return document;
    return nullptr;
}

// Compares pointers, not names, so it finds the right tab even when two documents share a name or
// one has just been renamed.
CChildFrame* ConfigCommandHost::childOf(const CQuorvelinToolkitDoc* document) const
{
    if (m_area == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < m_area->childCount(); ++i)
        if (m_area->childAt(i)->document() == document)
            return m_area->childAt(i);
    return nullptr;
}

bool ConfigCommandHost::activeDocument(Shell::ConfigDocumentInfo_s& out)
{
    return m_documents != nullptr && describe(m_documents->activeDocument(), out);
}

bool ConfigCommandHost::documentForDevice(std::uint64_t deviceId, Shell::ConfigDocumentInfo_s& out)
{
    // Device 0 stands for the offline documents, which belong to no device.
    return m_documents != nullptr && deviceId != 0 && describe(m_documents->findDocumentForDevice(deviceId), out);
}

// A title that is not open counts as not confirmed here. confirmReplacing answers the opposite,
// true, because then there is no document whose changes could be lost.
bool ConfigCommandHost::confirmNoWarnings(const std::string& title)
{
    CQuorvelinToolkitDoc* document = documentTitled(title);
    return document != nullptr && document->confirmNoWarnings();
}

void ConfigCommandHost::newDocument(const std::string& name, int mode, std::uint64_t deviceId)
{
    if (m_documents == nullptr)
        return;
    // The mode and the device go into the facade before the document is created, because creating
    // it makes use of them. With deviceId 0 the selection made earlier stays.
    m_ui.setCurrentMenuId(mode);
    // A document read from a device takes the facade's selected device as its own.
    if (deviceId != 0)
        m_ui.setSelectedDevice(deviceId);
    CQuorvelinToolkitDoc* document = m_documents->newDocument(name);
    // The new document reads its device (the port settings among it) before the command goes
    // on: Send to Device copies the configuration it sends into the document next, and a read
    // that came after the copy would put the device's own settings back in its place.
    if (auto* view = document != nullptr ? dynamic_cast<ToolkitConfigView*>(document->GetFirstView()) : nullptr)
        view->finishStarting();
}

void ConfigCommandHost::openDocumentFromFile()
{
    if (m_documents == nullptr)
        return;
    // Set before the prompt, so that the mode is already in place for whatever promptAndOpen
    // opens.
    m_ui.setCurrentMenuId(CONFIG_MODE_FROM_FILE);
    m_documents->promptAndOpen();
}

void ConfigCommandHost::saveActiveDocument()
{
    if (CQuorvelinToolkitDoc* document = m_documents != nullptr ? m_documents->activeDocument() : nullptr)
        document->onSaveCommand();
}

void ConfigCommandHost::documentSentToDevice(
    const std::string& title, std::uint64_t deviceId, const std::string& newName)
{
    if (CQuorvelinToolkitDoc* document = documentTitled(title)) {
        document->onSentToDevice(deviceId, newName, std::string());
        // The tab is looked up by the document pointer, since onSentToDevice is given a new name
        // and the old title may no longer match. The caption is refreshed last, so it is drawn
        // from the updated document.
        if (CChildFrame* child = childOf(document))
            child->refreshCaption();
    }
}

void ConfigCommandHost::documentNotSynchronised(const std::string& title)
{
    if (CQuorvelinToolkitDoc* document = documentTitled(title))
        document->onDeviceContentUnknown();
}

bool ConfigCommandHost::confirmReplacing(const std::string& title, const std::string& replacedBy)
{
    CQuorvelinToolkitDoc* document = documentTitled(title);
    return document == nullptr || document->askToSaveBeforeReplacement(replacedBy);
}

// An empty optional means the document is not open or the get failed, which a caller can tell
// apart from a document whose text is empty.
std::optional<std::string> ConfigCommandHost::documentContent(const std::string& title)
{
    // The reply reaches the document, which keeps it as the text its file would hold.
    CQuorvelinToolkitDoc* document = documentTitled(title);
    if (document == nullptr || !m_ui.callRoute("api/Config/selected_data", "get", std::string(), { title }))
        return std::nullopt;
    return document->getSelectedDataText();
}

void ConfigCommandHost::restoreDocument(const std::string& title, const std::string& content)
{
    // The get runs only after a successful put: it requests the data again under the same title,
    // so the document is brought in line with what was just stored. After a failed put nothing is
    // read back.
    if (documentTitled(title) != nullptr && m_ui.callRoute("api/Config/SetConfigData", "put", content, { title }))
        m_ui.callRoute("api/Config/all_data", "get", std::string(), { title });
}

void ConfigCommandHost::discardDocument(const std::string& title)
{
    CQuorvelinToolkitDoc* document = documentTitled(title);
    if (document == nullptr || m_documents == nullptr)
        return;
    // The changed flag is cleared before closing, so the close finds no changes to ask about. The
    // order matters also because the document must not be used once CloseDocument has run.
    document->Modify(false);
    m_documents->CloseDocument(document, true);
}

std::string ConfigCommandHost::applyPortSettings(const std::string& title, std::uint64_t deviceId)
{
    CQuorvelinToolkitDoc* document = documentTitled(title);
    if (document == nullptr)
        return "The configuration '" + title + "' is no longer open";
    std::string body;
    // The parameters are the device first and then the title, unlike the other Config calls here,
    // which pass the title alone.
    return document->callTellingFailure("api/Config/apply_settings", "put", body, { std::to_string(deviceId), title });
}

void ConfigCommandHost::showDocumentForDevice(std::uint64_t deviceId)
{
    if (m_documents == nullptr || m_area == nullptr)
        return;
    CChildFrame* child = childOf(m_documents->findDocumentForDevice(deviceId));
    // Activating the tab selects its device, which may bring the device's menu reply back
    // here: a tab already in front is left alone.
    if (child != nullptr && child != m_area->activeChild())
        m_area->activate(*child);
}

// The facade takes the selection even when there is no frame. In the ribbon the order counts: the
// menus get the device first, then are refreshed for it, and only then are the command states
// updated.
void ConfigCommandHost::selectDevice(std::uint64_t deviceId)
{
    m_ui.setSelectedDevice(deviceId);
    if (m_frame == nullptr)
        return;
    m_frame->selectDeviceInList(deviceId);
    if (Shell::Ribbon* ribbon = m_frame->ribbon()) {
        Shell::DeviceMenuRouting& menus = ribbon->deviceMenus();
        menus.setSelectedDevice(deviceId);
        menus.refreshSelectedDeviceMenus();
        ribbon->updateCommandStates();
    }
}

void ConfigCommandHost::onChildActivated(CChildFrame& child)
{
    CQuorvelinToolkitDoc* document = child.document();
    if (document == nullptr || !document->getControls())
        return;
    // An offline document has device 0 and leaves the current selection as it is, so bringing such
    // a tab to the front does not deselect a device.
    const std::uint64_t device = document->getControls()->getAttachedDevice();
    if (device == 0 || m_frame == nullptr || m_frame->ribbon() == nullptr)
        return;
    Shell::DeviceMenuRouting& menus = m_frame->ribbon()->deviceMenus();
    // A device without menus is replaced by 0. For a tab attached to device 42 with no menus, the
    // menus, the facade and the list all receive 0, so none of them keeps the device of the tab
    // that was in front before.
    const std::uint64_t selected = menus.hasDeviceMenus(device) ? device : 0;
    menus.setSelectedDevice(selected);
    m_ui.setSelectedDevice(selected);
    m_frame->selectDeviceInList(selected);
    menus.refreshSelectedDeviceMenus();
}

// Null when there is no runtime manager or it does not find the device; devicesForCommand and
// deviceDisplayName both have a fallback for that.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> ConfigCommandHost::findDevice(std::uint64_t deviceId)
{
    const auto runtime = m_routes->getRuntimeManager();
    return runtime ? runtime->findDevice(deviceId, false) : nullptr;
}

std::vector<Shell::ConfigTargetDevice_s> ConfigCommandHost::devicesForCommand(int family, int commandId)
{
    std::vector<Shell::ConfigTargetDevice_s> devices;
    if (m_frame == nullptr || m_frame->ribbon() == nullptr)
        return devices;
    std::vector<Shell::DeviceMenuRouting::DeviceEntry> entries;
    // Fills entries with the help of two callbacks: one calls the route that sets up the device
    // menus, the other tells a device's model family from its record. Both capture this host.
    m_frame->ribbon()->deviceMenus().getDevicesForCommand(
        entries, family, commandId,
        [this] { m_ui.callRoute("api/DeviceMenu", "put", std::string(), { "setup_devices_menus" }); },
        [this](std::uint64_t device) {
            // The record is looked up at the moment of the question, so a device that has gone
            // meanwhile yields -1 in place of a family.
            const auto record = findDevice(device);
            return record ? QuorKitLib::modelFamilyOf(static_cast<std::uint16_t>(record->hardwareInfo().modelId()))
                          : -1;
        });
    for (const auto& [device, label] : entries)
        devices.push_back({ device, label });
    return devices;
}

std::string ConfigCommandHost::deviceDisplayName(std::uint64_t deviceId)
{
    const auto record = findDevice(deviceId);
    // A device without a record is still named, by its number: 42 gives "42".
    return record ? record->displayName() : std::to_string(deviceId);
}

bool ConfigCommandHost::isUnlockAdvanced()
{
    return m_ui.isUnlockAdvanced();
}

// description goes in as the dialog's starting text and comes out as the chosen name. Both it and
// deviceId are written only on wxID_OK, so after any other code the caller's values are unchanged.
int ConfigCommandHost::chooseSendTarget(const std::vector<Shell::ConfigTargetDevice_s>& devices,
    const std::string& preselected, std::uint64_t& deviceId, std::string& description)
{
    std::vector<Shell::SendToDeviceEntry> entries;
    for (const auto& device : devices)
        entries.push_back({ device.deviceId, device.label });
    Shell::SendToDeviceLookups lookups;
    CQuorvelinToolkitDoc* active = m_documents != nullptr ? m_documents->activeDocument() : nullptr;
    // Names another document that already holds the device, or gives an empty text. If device 7
    // belongs to document "A" while "B" is active, the answer is "A"; if "A" itself is active, the
    // answer is empty.
    lookups.attachedElsewhere = [this, active](std::uint64_t device) {
        CQuorvelinToolkitDoc* other = m_documents->findDocumentForDevice(device);
        return other != nullptr && other != active ? other->modelName() : std::string();
    };
    lookups.deviceDescription = [this](std::uint64_t device) { return deviceDisplayName(device); };
    Shell::SendToDeviceDlg dialog(std::move(entries), preselected, description, std::move(lookups), m_frame);
    const int code = dialog.ShowModal();
    if (code == wxID_OK) {
        deviceId = dialog.getSelectedDevice();
        description = dialog.getConfigName();
    }
    return code;
}

// Returns only when the progress dialog has ended. The results are copied out while the dialog
// still exists, and whatever its code was, so a caller must look at code before relying on the
// rest.
Shell::ConfigTransferResult_s ConfigCommandHost::runTransfer(std::uint64_t deviceId, const std::string& route,
    const std::string& method, const std::vector<std::string>& parameters, const std::string& caption,
    const std::string& title)
{
    Shell::DeviceConfigTransferRequest request;
    request.title = title;
    request.deviceId = deviceId;
    request.route = route;
    request.method = method;
    request.params = parameters;
    request.messageText = caption;
    Shell::DeviceConfigProgressDlg dialog(m_frame, m_routes, std::move(request));
    Shell::ConfigTransferResult_s result;
    result.code = dialog.ShowModal();
    result.configName = dialog.deviceConfigName();
    result.body = dialog.requestBody();
    result.refusal = dialog.refusal();
    return result;
}

int ConfigCommandHost::choosePreferredAddress()
{
    Shell::SourceAddressDlg dialog(nullptr);
    // Anything but wxID_OK gives -1, which a caller must test for before using the result as an
    // address.
    return dialog.ShowModal() == wxID_OK ? dialog.getSelectedAddress() : -1;
}

bool ConfigCommandHost::callRoute(
    const std::string& route, const std::string& method, const std::vector<std::string>& parameters)
{
    // A device command's outcome (Preferred Src refused or not taken, a web page that cannot be
    // opened) comes as the Config controller's error reply, given during the call to whoever
    // observes the controller: each is shown in a box, as a failed call is.
    CallErrors errors;
    // Without routes or without that controller nothing is observed, but the call is still made.
    // The answer is kept so that the observer is removed exactly when it was added.
    const bool observed = m_routes && m_routes->hasController(kConfigController);
    if (observed)
        m_routes->addObserver(kConfigController, &errors);
    bool called = m_ui.callRoute(route, method, std::string(), parameters);
    // errors is a local object, so it has to be taken off the controller before this method
    // returns; otherwise the controller would keep a pointer to a destroyed observer.
    if (observed)
        m_routes->removeObserver(kConfigController, &errors);
    for (const std::string& reply : errors.taken()) {
        std::string caption;
        std::string description;
        try {
            Shell::parseErrorReply(reply, caption, description);
        } catch (const std::exception& error) {
            // A reply that cannot be parsed is still shown, with the parser's message as its text.
            // The route serves as caption and boxTitle turns it into a name the user knows:
            // "api/Config/apply_settings" becomes "Device Configuration".
            caption = route;
            description = std::string("invalid JSON with Error:'") + error.what() + "'";
        }
        ShowErrorBox(nullptr, boxTitle(caption), description);
        // One error reply is enough to make the result false, even when the route call itself
        // returned true.
        called = false;
    }
    return called;
}

std::string ConfigCommandHost::newDocName(const std::string& reply)
{
    return m_ui.extractNewDocName(reply);
}

// Test the optional and its value separately: one that holds false still converts to true in a
// condition, so "if (result)" tells only that there is an answer.
std::optional<bool> ConfigCommandHost::isConfigNameUnique(const std::string& name, std::uint64_t deviceId)
{
    return m_ui.checkConfigNameUnique(name, deviceId);
}

int ConfigCommandHost::showBox(const std::string& caption, const std::string& text, long style)
{
    // The caption is passed on as given, not through boxTitle as in callRoute, so callers should
    // supply a text meant for the user.
    return ShowMessageBox(nullptr, caption, text, style);
}
