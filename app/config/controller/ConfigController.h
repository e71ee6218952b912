#pragma once
#include "app/config/documents/IDocumentServices.h"
#include "app/config/enablelists/PGNEnableList.h"
#include "app/routes/controllers/IConfigDocumentMaker.h"
#include "app/routes/controllers/IController.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/tasks/ITaskCommand.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class DelayedEvents;
class DocumentControls;
struct ConfigTransfer;
class ConfigEventRelay;

namespace QuorKitLib {
class MemBlocks;
}

// The "Config" routes: keeps the open configuration documents by name and serves every request
// of the configuration views and dialogs about them (naming, creating, describing, editing,
// saving and restoring them, attaching them to a device, the device's port settings, source
// address and web page), and reads a device's configuration database into the controller or
// writes a document's into a device as tasks on the runtime manager's "Toolkit Task" thread.
//
// The GUI thread's routes and the task thread's events share the documents and the transfer
// state under one lock. One transfer runs at a time. The tasks report to a relay that outlives
// the controller, so that an event after its end reaches nothing.
class ConfigController : public IController,
                         public IConfigDocumentMaker,
                         public CommonLib::IFSMEventObserver,
                         private IDocumentServices {
public:
    ConfigController(std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler);
    ~ConfigController() override;

    void get(std::string& result) override;
    void get() override;
    void put(std::string& body) override;
    void deactivate() override;
    // The transfers' and port tasks' events: progress and completion go on to the state-machine
    // observer, a baud-rate change to the "AppData" controller's.
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;

    // The shell's way to a new document ("Document name:%s already exist" for a taken name).
    std::string createDocument(const std::string& description, std::uint64_t deviceId, int baseModelId,
        int translateType, bool synchronised) override;
    // The open document of that name; none when there is none.
    std::shared_ptr<DocumentControls> document(const std::string& name);
    bool isTransferRunning();
    std::uint64_t selectedDeviceId();

private:
    using Tree = boost::property_tree::ptree;

    // Parameter n (1: the operation word); std::invalid_argument when the request has fewer.
    const std::string& parameter(std::size_t n, const char* operation) const;

    // Result-form routes.
    void getResult(const std::string& operation, std::string& result);
    std::string makeDocumentName(const std::string& description, std::uint64_t deviceId);
    void createDocumentOfFamily(const std::string& description, const std::string& name, std::uint64_t deviceId,
        int baseModelId, int translateType, bool synchronised);
    std::shared_ptr<DocumentControls> findDocument(const std::string& name);
    std::shared_ptr<DocumentControls> findBodyDocument(const std::string& name);

    // Body-form routes.
    void getBody(const std::string& operation, const std::string& documentName);
    Tree createControls(DocumentControls& document);
    Tree getConfigData(DocumentControls& document);
    void setControlsData(std::string text, DocumentControls& document);
    void changeData(const std::string& documentName, DocumentControls& document, bool commit);

    // Put routes.
    void putOperation(const std::string& operation, std::string& body, std::string& key);
    void applySettings(std::string& body, std::string& key);
    void attachConfigToDevice(std::string& key);
    void updateGaugeSelectors();
    void setSource();
    void openBrowser();
    // A port-settings read or write that failed, as an error reply to the document; a write's says
    // what the device holds of its port settings.
    void reportPortSettings(const std::string& documentName, DocumentControls& document, int code, bool writing);
    // What the selected device holds of its port settings after the document's last write (a
    // gateway's); empty for a document without them.
    std::string portSettingsHeldText(DocumentControls& document) const;

    // Transfers.
    void startLoadFromDevice();
    void sendToDevice(std::string& body, std::string& key);
    // False (the transfer dropped, an error reply and a failed completion told) when the task
    // thread does not take it.
    bool postTransfer(std::shared_ptr<ConfigTransfer> transfer, std::unique_ptr<CommonLib::ITaskCommand> task);
    // The transfer's code as it ends: a read refused at its last part ends refused.
    int completeTransfer(int code);
    // Ends the transfer's hold; a transfer that failed, or a read whose last part was answered by
    // another unit, refused for another device in its place: the code it ends with.
    int settleRefusal(ConfigTransfer& transfer, int code);
    // A transfer refused for another device in its place (it never ends well): why, with what
    // each unit took, logged and told as the error reply, which the transfer's dialog keeps for
    // its box. False for any other end.
    bool tellRefusal(ConfigTransfer& transfer, int code, const char* caption);
    int completeRead(ConfigTransfer& transfer, int code);
    int completeWrite(ConfigTransfer& transfer, int code);

    // IDocumentServices
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t deviceId) override;
    std::shared_ptr<QuorKitLib::IDeviceRecords> deviceRecords() override;
    int onDevicePlace(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        const std::function<int(std::shared_ptr<QCCompLib::IEndPoint>)>& work) override;
    CommonLib::IFSMEventObserver* eventObserver() override;
    std::shared_ptr<CommonLib::ILogger> programLogger() override;
    std::shared_ptr<CommonLib::ILogger> logger() override;
    QuorKitLib::IEventScheduler* scheduler() override;

    void log(int code, const std::string& text);

    std::recursive_mutex m_lock; // everything below
    std::map<std::string, std::shared_ptr<DocumentControls>> m_documents;
    // The last successful read, for the first document made after it for that device.
    std::unique_ptr<QuorKitLib::MemBlocks> m_pendingImage;
    std::shared_ptr<QuorKitLib::PGNEnableList> m_pendingLists;
    std::uint64_t m_pendingDevice = 0;
    std::uint64_t m_selectedDeviceId = 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> m_selectedDevice;
    bool m_loading = false;
    bool m_verbose = false;
    std::string m_sentDocumentName;
    std::shared_ptr<ConfigTransfer> m_transfer; // the running one
    std::shared_ptr<ConfigEventRelay> m_relay;
    std::unique_ptr<DelayedEvents> m_delayedEvents;
    std::weak_ptr<IController> m_portSettingsListener; // "AppData", told of a new baud rate
};
