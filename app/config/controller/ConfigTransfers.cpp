// The transfer half of the Config controller: a device's configuration database read into the
// controller for the next document of that device, a document's written into a device, and the
// events of both.
#include "app/config/controller/ConfigController.h"

#include "app/config/controller/ConfigParameters.h"
#include "app/config/controller/ConfigTransfer.h"
#include "app/config/controller/TransferRecordText.h"
#include "app/config/documents/DocumentJson.h"
#include "app/config/documents/DocumentControls.h"
#include "app/config/enablelists/GetEnableListsTask.h"
#include "app/config/families/ModelFamilies.h"
#include "app/firmware/dbtransfer/ProgramDBConfigTask.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/DevicePlace.h"
#include "app/routes/runtime/ExchangeHold.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/FSMEvent.h"
#include "common/kit/ProductDatabase.h"
#include "common/tasks/Task.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBImageReader.h"

#include <algorithm>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr std::uint16_t kConverterModel = 59;
constexpr int kConverterSleepSeconds = 10;
constexpr int kSleepSeconds = 3;

std::string formatted(const char* format, const std::string& text)
{
    char line[512];
    std::snprintf(line, sizeof line, format, text.c_str());
    return line;
}

int familyOf(const QuorKitLib::NMEADeviceInfo& device)
{
    return QuorKitLib::modelFamilyOf(static_cast<std::uint16_t>(device.hardwareInfo().modelId()));
}

// The transfer goes to whoever holds the device's place (its bus address, or the port): before
// its first request that holder is asked which device it is, and from then until the last reply
// the transfer is held to the device's unit, and a claim of the address by another device, or
// another device the network view finds in the place, stops it before its next request, or fails
// it at its last reply. A transfer refused so keeps where and by whom, for its completion to tell.
QuorKitLib::ProgramDBConfigTask::DeviceCheck placeCheck(
    std::weak_ptr<RuntimeManager> manager, std::shared_ptr<ConfigTransfer> transfer)
{
    return [manager = std::move(manager), transfer = std::move(transfer)](bool lastReply, std::string& reason) {
        const std::shared_ptr<RuntimeManager> runtime = manager.lock();
        if (!runtime) {
            reason = "The program is closing";
            return static_cast<int>(QVN_ERR_NO_OBJECT);
        }
        const bool first = !transfer->watch;
        if (first)
            transfer->watch = std::make_unique<DevicePlaceWatch>(*runtime, *transfer->device);
        // What comes after a send's last reply is no longer the transfer's; a read goes on with
        // the device's enable lists.
        if (lastReply && !transfer->loading)
            transfer->watch->end();
        const DevicePlace_s place = transfer->watch->now(*runtime);
        if (place.isChosen())
            return 0;
        transfer->place = place;
        transfer->stop = first ? ConfigTransfer::Stop_e::BeforeFirst
            : lastReply        ? ConfigTransfer::Stop_e::AtLastReply
                               : ConfigTransfer::Stop_e::Midway;
        reason = place.text;
        return place.failureCode(QVN_ERR_CFG_WRONG_DEVICE);
    };
}

// Why a transfer was refused, from where it stopped and what its record holds of each unit.
std::string refusalText(const ConfigTransfer& transfer)
{
    const std::string what = transfer.loading ? "read" : "sent";
    const std::string& place = transfer.place.text;
    switch (transfer.stop) {
    case ConfigTransfer::Stop_e::None: return {};
    case ConfigTransfer::Stop_e::BeforeFirst: return place + "; the configuration was not " + what;
    case ConfigTransfer::Stop_e::AtLastReply:
        if (transfer.loading)
            return place + "; this was heard before the read's last reply: what was read may be that device's, and "
                           "was not kept";
        return place + "; this was heard before the send's last reply: the configuration may have reached that device";
    case ConfigTransfer::Stop_e::Midway: break;
    }
    const ExchangeHold* hold = transfer.watch ? transfer.watch->hold() : nullptr;
    const bool heldOff = hold != nullptr && hold->refuses();
    const std::string stopped = heldOff
        ? "; the transfer stopped at that device's first message and sent nothing more: "
        : "; the transfer stopped before its next request: ";
    const QuorKitLib::FlashLedger record = hold != nullptr ? hold->record() : QuorKitLib::FlashLedger();
    return place + stopped
        + transferRecordText(record, transfer.loading, listedDeviceText(*transfer.device), transfer.total);
}

} // namespace

void ConfigController::startLoadFromDevice()
{
    if (m_transfer)
        throw std::runtime_error("A configuration transfer is already running");
    m_selectedDevice = findDevice(m_selectedDeviceId);
    if (!m_selectedDevice)
        throw std::runtime_error(formatted("Failed to find device '%s'", getDeviceName(m_selectedDeviceId)));
    m_loading = true;
    m_pendingImage->clear();
    m_pendingLists = std::make_shared<QuorKitLib::PGNEnableList>();
    const int family = familyOf(*m_selectedDevice);
    const int sector = QuorKitLib::productTranslateType(family);
    if (sector == QuorKitLib::kNoDatabaseKind) {
        const std::string text = formatted("Device '%s' has an unrecognised Model ID", m_selectedDevice->displayName());
        log(QVN_ERR_CFG_NO_DATABASE, text);
        throw std::runtime_error(text);
    }
    auto transfer = std::make_shared<ConfigTransfer>();
    transfer->loading = true;
    transfer->deviceId = m_selectedDeviceId;
    transfer->device = m_selectedDevice;
    transfer->deviceName = m_selectedDevice->displayName();
    transfer->family = family;
    auto task = std::make_unique<QuorKitLib::ReadProgramDBConfigTask>(getDeviceEndPoint(m_selectedDevice),
        m_relay.get(), programLogger(), getLogger(), static_cast<std::uint32_t>(sector), &transfer->image, m_verbose);
    task->setDeviceCheck(placeCheck(getRuntimeManager(), transfer));
    postTransfer(transfer, std::move(task));
}

void ConfigController::sendToDevice(std::string& body, std::string& key)
{
    m_selectedDeviceId = deviceIdOf(parameter(2, "SendToDevice"));
    if (m_selectedDeviceId == 0)
        throw std::runtime_error("The selected config is offline.");
    if (m_transfer)
        throw std::runtime_error("A configuration transfer is already running");
    m_selectedDevice = findDevice(m_selectedDeviceId);
    if (!m_selectedDevice)
        throw std::runtime_error("The selected device is no longer available");
    m_verbose = flagOf(parameter(3, "SendToDevice"));
    m_sentDocumentName = parameter(4, "SendToDevice");
    key = m_sentDocumentName;
    const std::string& description = parameter(5, "SendToDevice");
    const std::shared_ptr<DocumentControls> document = findDocument(m_sentDocumentName);
    document->acceptsDevice(m_selectedDevice);

    const int family = familyOf(*m_selectedDevice);
    const int sector = QuorKitLib::productTranslateType(family);
    const std::string deviceName = getDeviceName(m_selectedDeviceId);
    if (sector == QuorKitLib::kNoDatabaseKind)
        throw std::runtime_error(
            formatted("Device '%s' does not have a Config Database", m_selectedDevice->displayName()));
    // A database of another product kind would not be the device's configuration.
    if (static_cast<std::uint32_t>(QuorKitLib::productDatabaseType(family)) != document->getBuilder().getDatabaseType())
        throw std::runtime_error(formatted(
            "Device '%s' does not take a configuration of this product family", m_selectedDevice->displayName()));
    // The name the document takes once the write succeeded; another open document keeps its own.
    const std::string newName = description + " (SID " + m_selectedDevice->productInfo().modelSerialCode() + ")";
    const auto holder = m_documents.find(newName);
    if (holder != m_documents.end() && holder->second != document)
        throw std::runtime_error("Document name '" + newName + "' already exist");

    m_loading = false;
    auto transfer = std::make_shared<ConfigTransfer>();
    transfer->loading = false;
    transfer->deviceId = m_selectedDeviceId;
    transfer->device = m_selectedDevice;
    transfer->deviceName = deviceName;
    transfer->family = family;
    transfer->document = document;
    transfer->newName = newName;
    transfer->newDescription = description;
    // The image carries the description the device is to hold; the document takes it (and its
    // device and name) only when the write succeeded.
    const std::string description0 = document->getDescription();
    document->setDescription(description);
    try {
        QuorKitLib::MemBlocks* built = document->buildDatabaseImage();
        std::vector<std::uint8_t> bytes;
        built->appendBytes(bytes);
        transfer->image.addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    } catch (...) {
        document->setDescription(description0);
        document->getBuilder().setName(description0);
        throw;
    }
    document->setDescription(description0);
    document->getBuilder().setName(description0);

    boost::property_tree::ptree answer;
    putNameBytes(answer, "new_doc_name", newName);
    body = writeDocumentJson(answer);
    const int sleepSeconds
        = m_selectedDevice->hardwareInfo().modelId() == kConverterModel ? kConverterSleepSeconds : kSleepSeconds;
    auto task = std::make_unique<QuorKitLib::WriteProgramDBConfigTask>(getDeviceEndPoint(m_selectedDevice),
        m_relay.get(), programLogger(), getLogger(), static_cast<std::uint32_t>(sector), &transfer->image, sleepSeconds,
        false, m_verbose);
    task->setDeviceCheck(placeCheck(getRuntimeManager(), transfer));
    postTransfer(transfer, std::move(task));
}

bool ConfigController::postTransfer(
    std::shared_ptr<ConfigTransfer> transfer, std::unique_ptr<CommonLib::ITaskCommand> task)
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    const std::shared_ptr<CommonLib::Task> worker = runtimeManager ? runtimeManager->getTask() : nullptr;
    auto command = std::make_unique<ConfigTransferCommand>(m_relay, transfer, std::move(task));
    m_transfer = transfer;
    if (worker && worker->post(command.get())) {
        command.release(); // the task thread's now: it runs it once and deletes it
        return true;
    }
    m_transfer.reset();
    const char* caption = transfer->loading ? "Load from Device" : "Send To Device";
    const std::string text = "The device task thread did not take the configuration transfer";
    log(QVN_ERR_CFG_TASK_REFUSED, text);
    notifyError(caption, text);
    // The dialog that waits for the transfer hears that it is over.
    if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
        observer->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(QVN_ERR_CFG_TASK_REFUSED));
    return false;
}

void ConfigController::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    const std::string name = event->name();
    if (name == "OnProgress") {
        // The transfer's own count, for its completion to tell what each unit took of it.
        std::shared_ptr<ConfigTransfer> transfer;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            transfer = m_transfer;
        }
        if (transfer && event->progressMax() > 0)
            transfer->total = event->progressMax();
        if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
            observer->onEvent(event);
    } else if (name == "OnComplete") {
        // A read whose last part was answered by another unit completes as refused.
        if (const int code = completeTransfer(event->code()); code != event->code())
            event = std::make_shared<CommonLib::OnCompleteEvent>(code);
        if (CommonLib::IFSMEventObserver* observer = getFsmObserver())
            observer->onEvent(event);
    } else if (name == "OnKTRBaudRateChange") {
        std::shared_ptr<IController> appData;
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            appData = m_portSettingsListener.lock();
        }
        if (appData)
            if (CommonLib::IFSMEventObserver* observer = appData->getFsmObserver())
                observer->onEvent(event);
    }
}

int ConfigController::settleRefusal(ConfigTransfer& transfer, int code)
{
    // A transfer that failed at a reply of another unit, or otherwise, may have failed for
    // another device in its place; one whose last part was answered by another unit fails.
    if (!transfer.watch)
        return code;
    transfer.watch->end();
    if (transfer.stop != ConfigTransfer::Stop_e::None)
        return code;
    const std::shared_ptr<RuntimeManager> runtime = getRuntimeManager();
    DevicePlace_s place = runtime ? transfer.watch->now(*runtime) : DevicePlace_s {};
    if (place.isChosen() || (code == 0 && !transfer.loading))
        return code;
    transfer.stop = code == 0 ? ConfigTransfer::Stop_e::AtLastReply : ConfigTransfer::Stop_e::Midway;
    code = place.failureCode(QVN_ERR_CFG_WRONG_DEVICE);
    transfer.place = std::move(place);
    return code;
}

bool ConfigController::tellRefusal(ConfigTransfer& transfer, int code, const char* caption)
{
    transfer.refusal = refusalText(transfer);
    if (transfer.refusal.empty())
        return false;
    log(code, transfer.refusal);
    notifyError(caption, transfer.refusal);
    return true;
}

int ConfigController::completeTransfer(int code)
{
    std::shared_ptr<ConfigTransfer> transfer;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        transfer = m_transfer;
    }
    if (!transfer)
        return code;
    return transfer->loading ? completeRead(*transfer, code) : completeWrite(*transfer, code);
}

int ConfigController::completeRead(ConfigTransfer& transfer, int code)
{
    // Read with the transfer's own device record: another route may have chosen another since. The
    // enable lists are the read's last part, held to the device's unit as the rest.
    auto lists = std::make_shared<QuorKitLib::PGNEnableList>();
    if (code == 0) {
        std::shared_ptr<QCCompLib::IEndPoint> endPoint;
        try {
            endPoint = getDeviceEndPoint(transfer.device);
        } catch (const std::exception&) {
            // The device has gone: the database was read, its enable lists are not.
        }
        if (endPoint)
            QuorKitLib::GetEnableListsTask(endPoint, transfer.device, programLogger(), lists).execute();
    }
    code = settleRefusal(transfer, code);
    if (!tellRefusal(transfer, code, "Load from Device"))
        log(code, formatted("--> Load config from '%s'", transfer.device->modelAndSerial()));
    if (code != 0) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_transfer.reset();
        return code;
    }

    std::vector<std::uint8_t> bytes;
    transfer.image.appendBytes(bytes);
    // A device that was never sent a configuration holds an erased sector: there is nothing to
    // load, and the shell has the user choose what the new configuration starts with.
    const bool blank = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0xFF; });
    std::string databaseName;
    if (!blank)
        databaseName = DBImage_readName(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
            static_cast<std::uint32_t>(QuorKitLib::productDatabaseType(transfer.family)));
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_pendingImage->clear();
        if (!blank)
            m_pendingImage->addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        m_pendingLists = blank ? std::make_shared<QuorKitLib::PGNEnableList>() : lists;
        m_pendingDevice = transfer.deviceId;
        m_transfer.reset();
    }
    boost::property_tree::ptree answer;
    // The name as the device holds it: a send of the read writes those bytes back.
    putNameBytes(answer, "device_config_name", databaseName);
    answer.put("device_config_blank", blank ? "true" : "false");
    answer.put("device_id", transfer.deviceId);
    answer.put("type", "LoadFromDevice");
    notify(writeDocumentJson(answer));
    return 0;
}

int ConfigController::completeWrite(ConfigTransfer& transfer, int code)
{
    code = settleRefusal(transfer, code);
    if (!tellRefusal(transfer, code, "Send To Device"))
        log(code, formatted("<-- Sent config to '%s'", transfer.device->modelAndSerial()));
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_transfer.reset();
    m_sentDocumentName.clear();
    auto held = m_documents.end();
    for (auto entry = m_documents.begin(); entry != m_documents.end(); ++entry)
        if (entry->second == transfer.document)
            held = entry;
    if (held == m_documents.end()) {
        log(QVN_ERR_CFG_DOCUMENT_GONE, formatted("Failed to find '%s' config document", transfer.document->getName()));
        return code;
    }
    if (code != 0)
        return code;
    DocumentControls& document = *transfer.document;
    document.setDescription(transfer.newDescription);
    document.attachToDevice(transfer.deviceId, transfer.deviceName);
    const auto holder = m_documents.find(transfer.newName);
    if (holder == m_documents.end() || holder->second == transfer.document) {
        m_documents.erase(held);
        document.setName(transfer.newName);
        m_documents[transfer.newName] = transfer.document;
    } else {
        // Opened meanwhile under that name: both stay, the sent one under its old name.
        log(0, formatted("A document named '%s' is open: the sent one keeps its name", transfer.newName));
    }
    document.setSynchronised(true);
    return code;
}
