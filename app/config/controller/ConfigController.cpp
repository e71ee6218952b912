#include "app/config/controller/ConfigController.h"

#include "app/config/controller/ConfigParameters.h"
#include "app/config/controller/ConfigTransfer.h"
#include "app/config/controller/DelayedEvents.h"
#include "app/config/controller/SelectedDataMembers.h"
#include "app/config/documents/DocumentJson.h"
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/documents/ZAVDocumentControls.h"
#include "app/config/families/ModelFamilies.h"
#include "app/config/files/ConfigFile.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/DevicePlace.h"
#include "app/routes/runtime/ExchangeHold.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonMembers.h"
#include "common/support/DegreeSigns.h"
#include "common/models/IdentifierNames.h"
#include "common/support/HexDigits.h"
#include "common/fsm/FSMEvent.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

using boost::property_tree::ptree;

namespace {

constexpr const char* kConfigurationTitle = "Device Configuration";

// The document class a family's data belongs to: a gateway's or the engine monitor's.
bool fitsDocument(int family, const DocumentControls& document)
{
    if (family == 3)
        return dynamic_cast<const ZAVDocumentControls*>(&document) != nullptr;
    if (QuorKitLib::isGatewayFamily(family))
        return dynamic_cast<const KTRDocumentControls*>(&document) != nullptr;
    return false;
}

// Describes what the views have not asked for yet: saved settings and the port tasks read the
// described controls, and a document that no view showed must not lose them.
void ensureDescribed(DocumentControls& document)
{
    if (!document.describedControls().empty())
        return;
    ptree scratch;
    if (dynamic_cast<ZAVDocumentControls*>(&document) != nullptr)
        document.describeGroups(scratch);
    else
        document.describeGlobalControls(scratch);
}

} // namespace

void ConfigEventRelay::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_owner != nullptr)
        m_owner->onEvent(std::move(event));
}

void ConfigEventRelay::detach()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_owner = nullptr;
}

ConfigController::ConfigController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
    , m_pendingImage(std::make_unique<QuorKitLib::MemBlocks>())
    , m_pendingLists(std::make_shared<QuorKitLib::PGNEnableList>())
    , m_relay(std::make_shared<ConfigEventRelay>(this))
    , m_delayedEvents(std::make_unique<DelayedEvents>())
{
}

ConfigController::~ConfigController()
{
    m_relay->detach();
    m_delayedEvents.reset();
    m_pendingImage->clear();
}

const std::string& ConfigController::parameter(std::size_t n, const char* operation) const
{
    if (n == 0 || n > m_parameters.size())
        throw std::invalid_argument(std::string("ConfigController::") + operation + " needs parameter "
            + std::to_string(n) + " of the request");
    return m_parameters[n - 1];
}

void ConfigController::deactivate()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_selectedDeviceId = 0;
}

bool ConfigController::isTransferRunning()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_transfer != nullptr;
}

std::uint64_t ConfigController::selectedDeviceId()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_selectedDeviceId;
}

std::shared_ptr<DocumentControls> ConfigController::document(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto found = m_documents.find(name);
    return found != m_documents.end() ? found->second : nullptr;
}

// ---- documents -------------------------------------------------------------------------------

std::string ConfigController::makeDocumentName(const std::string& description, std::uint64_t deviceId)
{
    if (deviceId == 0)
        return description + " (Offline)";
    m_selectedDevice = findDevice(deviceId);
    if (!m_selectedDevice)
        throw std::runtime_error("Device: " + getDeviceName(deviceId) + " not found");
    return description + " (SID " + m_selectedDevice->productInfo().modelSerialCode() + ")";
}

std::shared_ptr<DocumentControls> ConfigController::findDocument(const std::string& name)
{
    const auto found = m_documents.find(name);
    if (found == m_documents.end() || !found->second)
        throw std::runtime_error("document name:" + name + " not found");
    return found->second;
}

std::shared_ptr<DocumentControls> ConfigController::findBodyDocument(const std::string& name)
{
    const auto found = m_documents.find(name);
    if (found == m_documents.end() || !found->second)
        throw std::runtime_error("Document:" + name + " not found");
    return found->second;
}

std::string ConfigController::createDocument(
    const std::string& description, std::uint64_t deviceId, int baseModelId, int translateType, bool synchronised)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string name = makeDocumentName(description, deviceId);
    if (m_documents.count(name) != 0)
        throw std::runtime_error("Document name:" + name + " already exist");
    createDocumentOfFamily(description, name, deviceId, baseModelId, translateType, synchronised);
    return name;
}

void ConfigController::createDocumentOfFamily(const std::string& description, const std::string& name,
    std::uint64_t deviceId, int baseModelId, int translateType, bool synchronised)
{
    // A document's database is built from its translate type: another family's would leave it
    // without the family's controls, and a send would write that family's defaults. The engine
    // monitor's is built from its own base configuration alone.
    const bool engineMonitor = baseModelId == QuorKitLib::kEngineMonitorFamily;
    if ((engineMonitor || QuorKitLib::isGatewayFamily(baseModelId))
        && (!QuorKitLib::translateTypeFitsFamily(baseModelId, translateType) || (engineMonitor && translateType == 0)))
        throw std::runtime_error("The translate type " + std::to_string(translateType)
            + " is no base configuration of a " + CommonLib::baseModelName(static_cast<std::uint16_t>(baseModelId)));
    std::shared_ptr<DocumentControls> document;
    if (baseModelId == 3) {
        document = std::make_shared<ZAVDocumentControls>(description, name, deviceId, synchronised, translateType);
    } else if (QuorKitLib::isGatewayFamily(baseModelId)) {
        document = std::make_shared<KTRDocumentControls>(
            description, name, deviceId, synchronised, translateType, static_cast<IDocumentServices&>(*this));
        document->setBaseModelId(baseModelId);
    } else {
        throw std::runtime_error("Unhandled Model ID: " + std::to_string(baseModelId));
    }
    m_documents[name] = document;

    if (m_pendingImage->blockCount() == 0)
        return;
    // A read is for the document made for its device; one made for anything else means the
    // read's document was never made, and the read goes.
    if (m_pendingDevice != deviceId) {
        m_pendingImage->clear();
        m_pendingLists = std::make_shared<QuorKitLib::PGNEnableList>();
        return;
    }
    std::vector<std::uint8_t> bytes;
    m_pendingImage->appendBytes(bytes);
    if (const int rc = document->loadDatabaseImage(bytes); rc != 0) {
        log(rc, "The configuration database read from the device does not load into '" + name + "'");
        throw std::runtime_error("Set Database Device Image Failed for Model ID:" + std::to_string(baseModelId));
    }
    m_pendingImage->clear();
    if (!m_pendingLists->empty()) {
        document->applyPgnEnableLists(std::make_shared<QuorKitLib::PGNEnableList>(*m_pendingLists));
        m_pendingLists->clear();
    }
}

// ---- get, result form -----------------------------------------------------------------------

void ConfigController::get(std::string& result)
{
    if (m_parameters.empty())
        throw std::invalid_argument("ConfigController::get is called with 0 parameters");
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string operation = m_parameters[0];
    const std::string documentName = m_parameters.size() > 1 ? m_parameters[1] : std::string();
    try {
        getResult(operation, result);
    } catch (const boost::property_tree::ptree_error& error) {
        notifyNamedError(documentName, kConfigurationTitle, error.what());
    }
}

void ConfigController::getResult(const std::string& operation, std::string& result)
{
    ptree answer;
    if (operation == "is_config_name_unique") {
        const std::string& description = parameter(2, "is_config_name_unique");
        const std::uint64_t deviceId = deviceIdOf(parameter(3, "is_config_name_unique"));
        std::string candidate = description + " (Offline)";
        if (deviceId != 0) {
            m_selectedDevice = findDevice(deviceId);
            if (!m_selectedDevice)
                throw std::runtime_error("Device '" + getDeviceName(deviceId) + "' not found");
            candidate = description + " (SID " + m_selectedDevice->productInfo().modelSerialCode() + ")";
        }
        answer.put("is_config_unique", m_documents.count(candidate) == 0);
    } else if (operation == "new_doc") {
        const std::string& description = parameter(2, "new_doc");
        const std::uint64_t deviceId = deviceIdOf(parameter(3, "new_doc"));
        const int baseModelId = numberOf(parameter(4, "new_doc"));
        const int translateType = numberOf(parameter(5, "new_doc"));
        const bool synchronised = flagOf(parameter(6, "new_doc"));
        const std::string name = makeDocumentName(description, deviceId);
        if (m_documents.count(name) != 0)
            throw std::runtime_error("Document name '" + name + "' already exist");
        createDocumentOfFamily(description, name, deviceId, baseModelId, translateType, synchronised);
        putNameBytes(answer, "doc_name", name);
    } else if (operation == "doc_desc") {
        const auto document = findDocument(parameter(2, "doc_desc"));
        answer.put("doc_info", document->getConnectionText());
        answer.put("device_info", document->getStatusText());
    } else if (operation == "device_desc") {
        m_selectedDeviceId = deviceIdOf(parameter(2, "device_desc"));
        answer.put("device_desc", getDeviceName(m_selectedDeviceId));
    } else if (operation == "doc_sync") {
        answer.put("is_doc_sync", findDocument(parameter(2, "doc_sync"))->isSynchronised());
    } else if (operation == "doc_base_model_id") {
        answer.put("doc_base_model_id", findDocument(parameter(2, "doc_base_model_id"))->getBaseModelId());
    } else if (operation == "doc_translate_type") {
        answer.put("doc_translate_type", findDocument(parameter(2, "doc_translate_type"))->getTranslateType());
    } else if (operation == "device_model_id") {
        const std::uint64_t deviceId = deviceIdOf(parameter(2, "device_model_id"));
        m_selectedDevice = findDevice(deviceId);
        if (!m_selectedDevice)
            throw std::runtime_error("Device: " + getDeviceName(deviceId) + " not found");
        answer.put("device_model_id", static_cast<std::uint16_t>(m_selectedDevice->hardwareInfo().modelId()));
    } else if (operation == "is_doc_exist") {
        answer.put("is_doc_exist", m_documents.count(parameter(2, "is_doc_exist")) != 0);
    } else {
        return;
    }
    result = writeDocumentJson(answer);
}

// ---- get, body form -------------------------------------------------------------------------

void ConfigController::get()
{
    if (m_parameters.empty())
        throw std::invalid_argument("ConfigController::get is called with 0 parameters");
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string operation = m_parameters[0];
    const std::string documentName = m_parameters.size() > 1 ? m_parameters[1] : std::string();
    try {
        getBody(operation, documentName);
    } catch (const boost::property_tree::ptree_error& error) {
        notifyNamedError(documentName, kConfigurationTitle, error.what());
    }
}

void ConfigController::getBody(const std::string& operation, const std::string& documentName)
{
    if (operation == "LoadFromDevice") {
        m_selectedDeviceId = deviceIdOf(parameter(2, "LoadFromDevice"));
        m_verbose = flagOf(parameter(3, "LoadFromDevice"));
        startLoadFromDevice();
        return;
    }
    const std::shared_ptr<DocumentControls> document = findBodyDocument(documentName);
    ptree answer;
    if (operation == "controls") {
        answer = createControls(*document);
    } else if (operation == "LoadDeviceSettings") {
        ensureDescribed(*document);
        reportPortSettings(documentName, *document, document->readFromDevice(), false);
        answer.put("type", "LoadDeviceSettings");
    } else if (operation == "all_data") {
        ptree data;
        document->describeAllData(data);
        answer.add_child("controls_data", data);
        answer.put("type", "data");
    } else if (operation == "bind_data") {
        document->bindGridObservers(getBoundGridObserver(documentName, "n2k_pgns_grid"),
            getBoundGridObserver(documentName, "n183_sentences_grid"));
        return;
    } else if (operation == "change_data" || operation == "lost_focus") {
        changeData(documentName, *document, operation == "lost_focus");
        return;
    } else if (operation == "change_grid_data") {
        document->setSynchronised(false);
        return;
    } else if (operation == "selected_data") {
        answer = getConfigData(*document);
    }
    notifyNamed(documentName, writeDocumentJson(answer));
}

ptree ConfigController::createControls(DocumentControls& document)
{
    ptree answer;
    ptree list;
    const int baseModelId = document.getBaseModelId();
    if (baseModelId == 3) {
        document.describeGroups(list);
        answer.add_child("groups", list);
    } else if (QuorKitLib::isGatewayFamily(baseModelId)) {
        document.describeGlobalControls(list);
        answer.add_child("global_controls", list);
    } else {
        throw std::runtime_error("ConfigController::createControls - Unknown Model ID");
    }
    answer.put("type", "controls");
    return answer;
}

void ConfigController::changeData(const std::string& documentName, DocumentControls& document, bool commit)
{
    if (m_parameters.size() != 4)
        return;
    ptree data;
    if (!document.changeControlValue(m_parameters[2], m_parameters[3], data, commit))
        return;
    ptree answer;
    answer.add_child("controls_data", data);
    answer.put("type", "data");
    notifyNamed(documentName, writeDocumentJson(answer));
}

ptree ConfigController::getConfigData(DocumentControls& document)
{
    const int baseModelId = document.getBaseModelId();
    if (!fitsDocument(baseModelId, document))
        throw std::runtime_error("ConfigController::getConfigData - Unknown Model ID");
    ensureDescribed(document);
    const auto translateType = static_cast<std::uint32_t>(document.getTranslateType());
    ptree answer;
    answer.put("type", "selected_data");
    answer.put("base_model_id", static_cast<std::uint32_t>(baseModelId));
    answer.put("translate_type", translateType);
    const DocumentBuildStamp stamp = document.getBuildStamp();
    if (baseModelId == 3) {
        ptree selected;
        document.getSelectedControls(selected);
        answer.add_child("controls_selected_data", selected);
        if (translateType == 0) {
            answer.put("n2k_build_number", stamp.n2kBuildNumber);
            answer.put("n2k_version_supported", stamp.n2kVersionSupported);
        }
        return answer;
    }
    auto& gateway = static_cast<KTRDocumentControls&>(document);
    gateway.getPortSettings(answer);
    ptree grids;
    gateway.getGridData(grids);
    answer.add_child("controls_selected_data", grids);
    if (translateType == 0 && !document.isDatabaseBlank()) {
        answer.put("n2k_build_number", stamp.n2kBuildNumber);
        answer.put("n2k_version_supported", stamp.n2kVersionSupported);
        answer.put("n183_build_number", stamp.n183BuildNumber);
        answer.put("n183_version_supported", stamp.n183VersionSupported);
        std::string hex;
        document.getDatabaseHex(hex);
        answer.put("device_database_size", hex.size() / 2);
        answer.put("device_database", hex);
    }
    return answer;
}

void ConfigController::setControlsData(std::string given, DocumentControls& document)
{
    const std::string text = CommonLib::withoutDegreeSigns(std::move(given));
    // Measured as it is read: whatever checked the text before (a file's opening) checked it
    // with its degree signs, and this is another text. The text tells which of its values are
    // objects, where the tree shows one whose members are all named "" as a list.
    ptree tree;
    CommonLib::JsonTextObjects objects;
    if (CommonLib::readBoundedJsonObjects(text, configJsonLimits(), tree, objects) != CommonLib::JsonBound_e::Within)
        throw std::runtime_error("ConfigController::setControlsData - the data is larger than any configuration");
    // Which device and base configuration the data are of comes first: a configuration is never
    // taken into a document of another family, or built on another family's base.
    const int baseModelId = familyOfData(tree, objects);
    if (!fitsDocument(baseModelId, document))
        throw std::runtime_error("ConfigController::setControlsData - the data is of another product family");
    const int translateType = translateTypeOfData(tree, objects, baseModelId);
    ensureDescribed(document);
    document.setBaseModelId(baseModelId);
    document.clearValueNotes();
    checkDataMembers(tree, objects, document);
    // The saved base configuration first: its defaults are what the saved values then change.
    document.setTranslateType(translateType);
    if (baseModelId == QuorKitLib::kEngineMonitorFamily) {
        document.setSelectedControls(tree, objects);
        applyDatabaseMembers(tree, objects, document);
        return;
    }
    auto& gateway = static_cast<KTRDocumentControls&>(document);
    applyDatabaseMembers(tree, objects, document);
    gateway.setGridData(tree, objects);
    gateway.setPortSettings(tree, objects);
}

// ---- put ------------------------------------------------------------------------------------

void ConfigController::put(std::string& body)
{
    if (m_parameters.size() < 2)
        throw std::invalid_argument("ConfigController::put is not called with at least 2 parameters");
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const std::string operation = m_parameters[0];
    std::string key;
    try {
        putOperation(operation, body, key);
    } catch (const boost::property_tree::ptree_error& error) {
        notifyNamedError(key, kConfigurationTitle, error.what());
    }
}

void ConfigController::putOperation(const std::string& operation, std::string& body, std::string& key)
{
    if (operation == "close_doc") {
        key = m_parameters[1];
        m_documents.erase(key);
    } else if (operation == "SendToDevice") {
        sendToDevice(body, key);
    } else if (operation == "apply_settings") {
        applySettings(body, key);
    } else if (operation == "AttachConfigToDevice") {
        attachConfigToDevice(key);
    } else if (operation == "SetConfigData") {
        key = m_parameters[1];
        setControlsData(body, *findDocument(key));
    } else if (operation == "copy_doc_config") {
        key = m_parameters[1];
        const std::string text = writeDocumentJson(getConfigData(*findDocument(key)));
        key = parameter(3, "copy_doc_config");
        setControlsData(text, *findDocument(key));
    } else if (operation == "update gauge selectors") {
        updateGaugeSelectors();
    } else if (operation == "setSrc") {
        setSource();
    } else if (operation == "openBrowser") {
        openBrowser();
    }
}

void ConfigController::reportPortSettings(
    const std::string& documentName, DocumentControls& document, int code, bool writing)
{
    // The engine monitor keeps no port settings: nothing to read or write is no failure there.
    if (code == 0 || dynamic_cast<KTRDocumentControls*>(&document) == nullptr)
        return;
    const char* caption = writing ? "Send To Device" : "Load from Device";
    std::string text = writing ? "The port settings could not be written to the device"
                               : "The port settings could not be read from the device";
    if (code == QVN_ERR_CFG_NOT_SUPPORTED) {
        notifyNamedError(documentName, caption, text + ": the device keeps no port settings.");
        return;
    }
    if (code == QVN_ERR_CMD_TIMEOUT)
        text += ": the device did not answer.";
    else
        text += " (error " + std::to_string(code) + ").";
    if (writing)
        text += " " + portSettingsHeldText(document);
    notifyNamedError(documentName, caption, text);
}

std::string ConfigController::portSettingsHeldText(DocumentControls& document) const
{
    const auto* gateway = dynamic_cast<KTRDocumentControls*>(&document);
    if (gateway == nullptr || !m_selectedDevice)
        return {};
    return gateway->lastWrite().heldText(listedDeviceText(*m_selectedDevice));
}

void ConfigController::applySettings(std::string& body, std::string& key)
{
    // Looked up here, on the caller's thread: the gateway's new baud rate is told to the
    // "AppData" controller's observer later, on the scheduler's thread, which must not take the
    // route handler (its hold there could be the last, whose end would destroy this controller
    // and its scheduler under that very call).
    if (const std::shared_ptr<RouteHandler> handler = getRouteHandler(); handler && handler->hasController("AppData"))
        m_portSettingsListener = handler->getController("AppData");
    m_selectedDeviceId = deviceIdOf(m_parameters[1]);
    m_selectedDevice = findDevice(m_selectedDeviceId);
    if (!m_selectedDevice)
        throw std::runtime_error("The selected device is no longer avaliable");
    key = parameter(3, "apply_settings");
    const std::shared_ptr<DocumentControls> document = findDocument(key);
    ensureDescribed(*document);
    int rc = 0;
    try {
        rc = document->writeToDevice();
    } catch (const std::runtime_error& error) {
        // Refused (another device in the device's place): what the device took before is told too.
        const std::string held = portSettingsHeldText(*document);
        if (held.empty())
            throw;
        std::string text = error.what();
        throw std::runtime_error(text + (text.empty() || text.back() == '.' ? " " : ". ") + held);
    }
    body.clear();
    reportPortSettings(key, *document, rc, true);
}

void ConfigController::attachConfigToDevice(std::string& key)
{
    m_selectedDeviceId = deviceIdOf(m_parameters[1]);
    m_selectedDevice = findDevice(m_selectedDeviceId);
    if (!m_selectedDevice)
        throw std::runtime_error("The selected device is no longer avaliable");
    m_verbose = flagOf(parameter(3, "AttachConfigToDevice"));
    key = parameter(4, "AttachConfigToDevice");
    const std::shared_ptr<DocumentControls> document = findDocument(key);
    const int family
        = QuorKitLib::modelFamilyOf(static_cast<std::uint16_t>(m_selectedDevice->hardwareInfo().modelId()));
    if (!fitsDocument(family, *document))
        throw std::runtime_error(
            "Device '" + m_selectedDevice->displayName() + "' does not take a configuration of this product family");
    document->setBaseModelId(family);
    document->attachToDevice(m_selectedDeviceId, getDeviceName(m_selectedDeviceId));
    document->updateStatusText();
}

void ConfigController::updateGaugeSelectors()
{
    for (const auto& [name, document] : m_documents) {
        if (!document || document->getBaseModelId() != 3)
            continue;
        ensureDescribed(*document);
        std::string text;
        notifyNamed(name, document->refreshGaugeSelectors(text));
    }
}

// ---- services -------------------------------------------------------------------------------

std::shared_ptr<QuorKitLib::NMEADeviceInfo> ConfigController::findDevice(std::uint64_t deviceId)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    return runtimeManager ? runtimeManager->findDevice(deviceId, false) : nullptr;
}

std::shared_ptr<QuorKitLib::IDeviceRecords> ConfigController::deviceRecords()
{
    return getRuntimeManager();
}

int ConfigController::onDevicePlace(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    const std::function<int(std::shared_ptr<QCCompLib::IEndPoint>)>& work)
{
    // A document's port settings are read from and written to whoever holds its device's place,
    // which may be another device now.
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    if (!device || !runtimeManager)
        return work(getDeviceEndPoint(std::move(device)));
    std::string refusal;
    const int code = sendToDevicePlace(
        *runtimeManager, *device, [&] { return work(getDeviceEndPoint(device)); }, QVN_ERR_CFG_WRONG_DEVICE,
        "the port settings were neither read nor written", "the port settings' commands", refusal);
    if (!refusal.empty()) {
        log(code, refusal);
        throw std::runtime_error(refusal);
    }
    return code;
}

CommonLib::IFSMEventObserver* ConfigController::eventObserver()
{
    return m_relay.get();
}

std::shared_ptr<CommonLib::ILogger> ConfigController::programLogger()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    return runtimeManager ? runtimeManager->getLogger() : nullptr;
}

std::shared_ptr<CommonLib::ILogger> ConfigController::logger()
{
    return getLogger();
}

QuorKitLib::IEventScheduler* ConfigController::scheduler()
{
    return m_delayedEvents.get();
}

void ConfigController::log(int code, const std::string& text)
{
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(code, text);
}
