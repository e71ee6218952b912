#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorKitLib {
class NMEADeviceInfo;
}

namespace Shell {

// An open configuration document as the configuration commands see it. The title is the name
// under which the Config controller keeps the document's model.
struct ConfigDocumentInfo_s {
    std::string title;
    std::uint64_t attachedDevice = 0; // 0: offline
    int modelFamily = 0;
    std::string description;
};

// A device that can take a configuration, with its label in the device list.
struct ConfigTargetDevice_s {
    std::uint64_t deviceId = 0;
    std::string label;
};

// One run of the configuration transfer dialog: how it ended (wxID_OK on success) and what
// it brought back (a read's configuration name, a send's reply body, why the program ended the
// transfer before it reached the device).
struct ConfigTransferResult_s {
    int code = 0;
    std::string configName;
    std::string body;
    std::string refusal;
};

// What the configuration commands need of the program: its documents, its device list, its
// dialogs and its boxes. The program's application object provides it; tests give a fake.
// Everything runs on the GUI thread.
class IConfigCommandHost {
public:
    virtual ~IConfigCommandHost() = default;

    // The document of the active tab; false when no configuration document is active.
    virtual bool activeDocument(ConfigDocumentInfo_s& out) = 0;
    // The first open document attached to the device; false when there is none.
    virtual bool documentForDevice(std::uint64_t deviceId, ConfigDocumentInfo_s& out) = 0;
    // True when the document has no warnings; otherwise it has told the user and answers false.
    virtual bool confirmNoWarnings(const std::string& title) = 0;
    // File New with the given pending name (empty: the wizard names it); mode is the creation
    // mode the new document reads (New Config, Load from Device), deviceId the device a
    // document read from a device belongs to.
    virtual void newDocument(const std::string& name, int mode, std::uint64_t deviceId) = 0;
    // File Open, and the Save command of the active document.
    virtual void openDocumentFromFile() = 0;
    virtual void saveActiveDocument() = 0;
    // The configuration was written to the device: the document takes the new name (when not
    // empty) and counts as synchronised with its device.
    virtual void documentSentToDevice(const std::string& title, std::uint64_t deviceId, const std::string& newName) = 0;
    // The device may not hold what the document shows: the document does not count as
    // synchronised with its device, whatever its values, until a send succeeds.
    virtual void documentNotSynchronised(const std::string& title) = 0;
    // A send is about to put another configuration (replacedBy, a document's title) into the
    // document's tab: a changed document asks whether to save it first. False when the user
    // cancelled or the save failed, and nothing may be sent.
    virtual bool confirmReplacing(const std::string& title, const std::string& replacedBy) = 0;
    // The document's configuration as its file would hold it; none after a failure (told).
    virtual std::optional<std::string> documentContent(const std::string& title) = 0;
    // The document takes back a configuration documentContent gave, as the tab showed it then.
    virtual void restoreDocument(const std::string& title, const std::string& content) = 0;
    // Closes the document's tab without a question: what it holds is kept nowhere.
    virtual void discardDocument(const std::string& title) = 0;
    // Writes the document's port settings (such as the baud rate) into its device: empty when
    // they were written, else why not. The failure is the caller's to tell.
    virtual std::string applyPortSettings(const std::string& title, std::uint64_t deviceId) = 0;
    // Brings the device's document forward, and makes the device the selected one.
    virtual void showDocumentForDevice(std::uint64_t deviceId) = 0;
    virtual void selectDevice(std::uint64_t deviceId) = 0;

    // The runtime's record of the device, without refreshing the device map; null when unknown.
    virtual std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t deviceId) = 0;
    // The devices whose menus allow the command and whose model family is the one given.
    virtual std::vector<ConfigTargetDevice_s> devicesForCommand(int family, int commandId) = 0;
    virtual std::string deviceDisplayName(std::uint64_t deviceId) = 0;
    virtual bool isUnlockAdvanced() = 0;

    // The send-to-device dialog: its closing code; on wxID_OK the chosen device and the
    // description as the user left it.
    virtual int chooseSendTarget(const std::vector<ConfigTargetDevice_s>& devices, const std::string& preselected,
        std::uint64_t& deviceId, std::string& description)
        = 0;
    // The modal transfer dialog for one route call: caption is the dialog's message, title the
    // title of a box it shows.
    virtual ConfigTransferResult_s runTransfer(std::uint64_t deviceId, const std::string& route,
        const std::string& method, const std::vector<std::string>& parameters, const std::string& caption,
        const std::string& title)
        = 0;
    // The source-address dialog; -1 when cancelled.
    virtual int choosePreferredAddress() = 0;
    // A route call through the UI facade; false after its error box, or after the boxes of the
    // error replies the Config controller gave during it.
    virtual bool callRoute(const std::string& route, const std::string& method,
        const std::vector<std::string>& parameters)
        = 0;
    // The "new_doc_name" of a send's reply; empty after an error box.
    virtual std::string newDocName(const std::string& reply) = 0;
    // Whether the name is free for a new document of the device; none after the facade's
    // error box.
    virtual std::optional<bool> isConfigNameUnique(const std::string& name, std::uint64_t deviceId) = 0;

    // Boxes: wx style (wxOK | wxICON_WARNING ...); answers the button pressed.
    virtual int showBox(const std::string& caption, const std::string& text, long style) = 0;
};

} // namespace Shell
