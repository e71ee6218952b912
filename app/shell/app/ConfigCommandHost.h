#pragma once
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/frame/IDocumentWindows.h"
#include "app/shell/frame/MainFrame.h"
#include "app/shell/ribbon/IConfigCommandHost.h"

#include <wx/weakref.h>

#include <memory>

class CChildFrame;
class DocumentArea;
class CQuorvelinToolkitDoc;
class RouteHandler;
class UIManager;

// The program's side of the configuration commands: its document manager and document tabs,
// the UI facade, the main window's device list and ribbon, and the dialogs of the commands.
// Made before the main window (whose ribbon keeps a pointer to it); the window and the
// documents are attached once they exist, and until then the commands find no documents. Once
// attached, the window makes room for the documents while any is open, and its Close and
// Windows... commands reach them.
class ConfigCommandHost : public Shell::IConfigCommandHost, public Shell::IDocumentWindows {
public:
    ConfigCommandHost(UIManager& ui, std::shared_ptr<RouteHandler> routes);

    void attach(Shell::MainFrame* frame, ConfigDocManager* documents, DocumentArea* area);

    bool activeDocument(Shell::ConfigDocumentInfo_s& out) override;
    bool documentForDevice(std::uint64_t deviceId, Shell::ConfigDocumentInfo_s& out) override;
    bool confirmNoWarnings(const std::string& title) override;
    void newDocument(const std::string& name, int mode, std::uint64_t deviceId) override;
    void openDocumentFromFile() override;
    void saveActiveDocument() override;
    void documentSentToDevice(const std::string& title, std::uint64_t deviceId, const std::string& newName) override;
    void documentNotSynchronised(const std::string& title) override;
    bool confirmReplacing(const std::string& title, const std::string& replacedBy) override;
    std::optional<std::string> documentContent(const std::string& title) override;
    void restoreDocument(const std::string& title, const std::string& content) override;
    void discardDocument(const std::string& title) override;
    std::string applyPortSettings(const std::string& title, std::uint64_t deviceId) override;
    void showDocumentForDevice(std::uint64_t deviceId) override;
    void selectDevice(std::uint64_t deviceId) override;
    // A document's child window became the active tab: a document attached to a device makes
    // that device the selected one (0 when the device has no menus now: it has gone), in the
    // facade, the ribbon and the device list. Offline documents leave the selection alone.
    void onChildActivated(CChildFrame& child);

    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t deviceId) override;
    std::vector<Shell::ConfigTargetDevice_s> devicesForCommand(int family, int commandId) override;
    std::string deviceDisplayName(std::uint64_t deviceId) override;
    bool isUnlockAdvanced() override;

    int chooseSendTarget(const std::vector<Shell::ConfigTargetDevice_s>& devices, const std::string& preselected,
        std::uint64_t& deviceId, std::string& description) override;
    Shell::ConfigTransferResult_s runTransfer(std::uint64_t deviceId, const std::string& route,
        const std::string& method, const std::vector<std::string>& parameters, const std::string& caption,
        const std::string& title) override;
    int choosePreferredAddress() override;
    bool callRoute(
        const std::string& route, const std::string& method, const std::vector<std::string>& parameters) override;
    std::string newDocName(const std::string& reply) override;
    std::optional<bool> isConfigNameUnique(const std::string& name, std::uint64_t deviceId) override;
    int showBox(const std::string& caption, const std::string& text, long style) override;

    // The document windows as the main window's Close and Windows... commands see them.
    std::vector<wxWindow*> windows() const override;
    wxWindow* activeWindow() const override;
    std::string titleOf(wxWindow* window) const override;
    void activate(wxWindow* window) override;
    bool close(wxWindow* window) override;

private:
    CQuorvelinToolkitDoc* documentTitled(const std::string& title) const;
    CChildFrame* childOf(const CQuorvelinToolkitDoc* document) const;

    UIManager& m_ui;
    std::shared_ptr<RouteHandler> m_routes;
    // The window and the document manager may go before the host, with work queued for it
    // still to come (a device's menus arriving as the window closes): the host then finds none.
    wxWeakRef<Shell::MainFrame> m_frame;
    wxWeakRef<ConfigDocManager> m_documents;
    DocumentArea* m_area = nullptr;
};
