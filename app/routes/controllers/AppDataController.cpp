/*
 * Answers requests about the application as a whole and passes on what the serial runtime reports.
 * Requests arrive through get and put, which choose by the first parameter, build a property tree
 * and hand its JSON text to the observers or back to the caller. Settings received by put restart
 * the traffic logs of the serial and IP runtimes together, and later get calls report the outcome.
 * Between activate and deactivate the controller is registered for port arrivals and removals,
 * which become small JSON notifications. Gateway reports end either in a notification or in a log
 * line, some only while the advanced mode is unlocked.
 */
#include "app/routes/controllers/AppDataController.h"

#include "app/routes/controllers/ConfigurationTypes.h"
#include "app/routes/controllers/OfflinePort.h"
#include "app/routes/controllers/ReplyJson.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/ports/ComPorts.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/settings/IAppSettings.h"
#include "common/errors/QuorErr.h"
#include "common/format/SafeFormat.h"
#include "common/models/IdentifierNames.h"
#include "runtime/core/IRuntime.h"
#include "runtime/core/ipnet/IEthernetNetwork.h"
#include "runtime/core/mdns/ServiceBrowse.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>
#include <sstream>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pt = boost::property_tree;

namespace {

// The title of the boxes of failures that belong to no command of the user.
constexpr const char* kProgramTitle = "Quorvelin Toolkit";

// The message id that the multicast DNS browser writes into the header of its queries.
constexpr std::uint16_t browseQueryId = 2;

// putSettings appends this to the logging folder, and both runtimes get the same resulting prefix.
const char* const logPrefixName = "QuorvelinToolkit";

// The property tree has no array type: children with empty keys are what its JSON writer puts out
// as array elements.
void appendElement(pt::ptree& array, const pt::ptree& element)
{
    array.push_back(std::make_pair(std::string(), element));
}

// Every listed port with its own friendly name, then "Offline".
pt::ptree portArray()
{
    pt::ptree ports;
    std::vector<std::string> names;
    listComPorts(names);
    for (const std::string& name : names) {
        // Starts as the plain port name, so there is still something to show if the lookup leaves
        // the text alone.
        std::string friendly = name;
        getComPortFriendlyName(name, friendly);
        pt::ptree port;
        port.put("com_port_friendly", friendly);
        port.put("com_port", name);
        appendElement(ports, port);
    }
    // The offline entry comes last and is added even when no port was found, so the list is never
    // empty. Both of its members hold the same text.
    pt::ptree offline;
    offline.put("com_port_friendly", kOfflinePortName);
    offline.put("com_port", kOfflinePortName);
    appendElement(ports, offline);
    return ports;
}

// The brackets are part of the display text: 37 becomes "(37%)".
std::string percentText(int percent)
{
    return "(" + std::to_string(percent) + "%)";
}

// The gateway's NMEA 2000 bus load in percent: the receive bandwidth of its first buffer, the
// CAN port's.
unsigned busLoadOf(const SystemStatusReport& report)
{
    return report.individualCount > 0 ? report.individual[0].rxBandwidth : 0;
}

// An adapter number: decimal digits only (no sign or blanks), within an unsigned int.
unsigned adapterNumber(const std::string& text)
{
    // std::stoul alone would skip leading blanks, accept a sign and stop quietly at the first
    // other character, so "-1" or "12abc" would pass. The lambda takes unsigned char because
    // std::isdigit is undefined for negative values.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw std::invalid_argument("AppDataController::put: adapter number \"" + text + "\" is not a decimal number");
    const unsigned long value = std::stoul(text);
    // Matters where unsigned long is wider than unsigned int: there 4294967296 gets through
    // std::stoul and is refused here. Where both have 32 bits, std::stoul itself throws
    // std::out_of_range for it.
    if (value > std::numeric_limits<unsigned>::max())
        throw std::out_of_range("AppDataController::put: adapter number " + text + " is out of range");
    return static_cast<unsigned>(value);
}

// Ids above 16 bits are clamped rather than cut off. A plain cast would turn 65537 into 1 and show
// the name of a different model; the clamp gives 65535.
std::string modelNameOf(std::uint32_t modelId)
{
    return CommonLib::modelName(static_cast<std::uint16_t>(std::min<std::uint32_t>(modelId, 0xFFFF)));
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<int>& AppDataController::offeredBaudRates()
{
    static const std::vector<int> rates { 4800, 9600, 19200, 38400, 57600, 115200, 230400 };
    return rates;
}

AppDataController::AppDataController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

AppDataController::~AppDataController()
{
    // The serial runtime outlives this controller when the program ends without deactivating
    // it: a port plugged in then would call an observer that is gone.
    if (!m_watchingPorts)
        return;
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager()) {
        // A destructor must not let an exception out, since that would end the program; a failed
        // removal is therefore swallowed.
        try {
            runtimeManager->removeDeviceServiceObserver(this);
        } catch (...) {
        }
    }
}

// Runs again for each "all_data" request, so both containers are emptied first; otherwise m_models
// would gain a second set of entries. The method is virtual, and get() relies only on the two
// containers it fills.
void AppDataController::buildConfigTypes()
{
    m_models.clear();
    m_configTypes.clear();
    const ConfigType ais { " AIS Configuration (38400 baud)", 4 };
    const ConfigType fastHeading { " Fast Heading Configuration (4800 baud)", 8 };

    std::vector<ConfigType> gateway { { " Current device configuration", 0 } };
    // configurationTypes() yields the id first and the name second, while ConfigType holds the
    // name first, hence the swap.
    for (const auto& [id, name] : configurationTypes())
        gateway.emplace_back(name, id);
    gateway.push_back(ais);
    gateway.emplace_back(" Standard Configuration (4800 baud)", 3);
    gateway.push_back(fastHeading);
    const std::vector<ConfigType> receiver { ais, { " Standard (inc AIS to 2000) Configuration (4800 baud)", 10 },
        fastHeading };

    // The order here is the order of the models in the reply, because m_models is a vector. Models
    // 6 and 7 offer the same receiver list.
    const std::pair<int, std::vector<ConfigType>> models[] = {
        { 1, gateway },
        { 3, { { " Default Configuration", 9 } } },
        { 6, receiver },
        { 7, receiver },
    };
    for (const auto& [id, types] : models) {
        m_models.emplace_back(CommonLib::baseModelName(static_cast<std::uint16_t>(id)), id);
        m_configTypes[id] = types;
    }
}

void AppDataController::get()
{
    // Without a parameter the request is an empty text that matches neither branch, so the
    // observers are still notified.
    const std::string request = m_parameters.empty() ? std::string() : m_parameters[0];
    try {
        pt::ptree reply;
        if (request == "all_data") {
            buildConfigTypes();
            pt::ptree models;
            for (const auto& [name, id] : m_models) {
                pt::ptree model;
                model.put("name", name);
                model.put("id", id);
                pt::ptree basedOn;
                // The lookup uses operator[], so a model that has no entry in m_configTypes gets
                // an empty list instead of an exception.
                for (const auto& [typeName, typeId] : m_configTypes[id]) {
                    pt::ptree type;
                    type.put("name", typeName);
                    type.put("id", typeId);
                    appendElement(basedOn, type);
                }
                model.add_child("based_on", basedOn);
                appendElement(models, model);
            }
            reply.add_child("config_types", models);
            pt::ptree rates;
            for (int rate : offeredBaudRates()) {
                pt::ptree element;
                element.put("baud_rate", rate);
                appendElement(rates, element);
            }
            reply.add_child("baud_rates", rates);
            reply.add_child("com_ports", portArray());
            reply.put("enable_logging", m_enableLogging ? "true" : "false");
            reply.put("logging_path", m_loggingPath);
            reply.put("restart_network_service", m_restartNetworkService ? "true" : "false");
            reply.put("type", "all_data");
        } else if (request == "ports") {
            reply.add_child("com_ports", portArray());
            reply.put("type", "ports_data");
        }
        // The model list is only needed while the reply is built; the handler below clears it too,
        // so a failure leaves nothing behind.
        m_models.clear();
        const auto text = writeReplyJson(reply);
        if (text)
            notify(*text);
        else
            notifyError(kProgramTitle, "The reply could not be written");
    } catch (const pt::ptree_error& error) {
        m_models.clear();
        notifyError(kProgramTitle, error.what());
    }
}

void AppDataController::get(std::string& result)
{
    // Unlike get() without an argument, a missing parameter is an error of the caller here and
    // throws.
    if (m_parameters.empty())
        throw std::invalid_argument("AppController::get is called with 0 parameters");
    const std::string& request = m_parameters[0];
    pt::ptree reply;
    if (request == "pc_receive_load") {
        const int load = getRuntimeManager()->getReceiveLoad();
        reply.put("PC_RECEIVE_LOAD_DISPLAY", percentText(load));
        reply.put("PC_RECEIVE_LOAD_VALUE", load);
    } else if (request == "logging_state") {
        // Whether the traffic logs really run, which a failed start makes differ from the setting.
        reply.put("LOGGING_ACTIVE", m_loggingActive);
        reply.put("LOGGING_PATH", m_loggingPath);
    } else if (request == "device_command_timeouts") {
        const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
        const int local = runtimeManager->getLocalCommandTimeout();
        const int remote = runtimeManager->getRemoteCommandTimeout();
        reply.put("LOCAL_TIMEOUT_DISPLAY", std::to_string(local) + "ms");
        reply.put("LOCAL_TIMEOUT_VALUE", local);
        reply.put("REMOTE_TIMEOUT_DISPLAY", std::to_string(remote) + "ms");
        reply.put("REMOTE_TIMEOUT_VALUE", remote);
    } else if (request == "log_status") {
        // Whether a traffic log session ended at its budget, on either link.
        const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
        // The setting is tested first, so with logging switched off neither runtime is asked. One
        // spent link is enough to report true.
        const bool spent = m_enableLogging
            && (runtimeManager->getSerialRuntime()->isDataLogBudgetSpent()
                || runtimeManager->getIpRuntime()->isDataLogBudgetSpent());
        reply.put("LOG_BUDGET_SPENT", spent);
    } else {
        // An unknown request leaves result as the caller passed it and notifies nobody.
        return;
    }
    const auto text = writeReplyJson(reply);
    if (text)
        result = *text;
    else
        notifyError(kProgramTitle, "The reply could not be written");
}

void AppDataController::put(std::string& body)
{
    // The count is checked for all requests, but only "configure" insists on two parameters;
    // "settings" ignores a second one. An unknown first parameter falls through without effect.
    if (m_parameters.empty() || m_parameters.size() > 2)
        throw std::invalid_argument("AppDataController::put is not called with 1 or 2 parameters");
    if (m_parameters[0] == "settings") {
        putSettings(body);
    } else if (m_parameters[0] == "configure") {
        if (m_parameters.size() != 2)
            throw std::invalid_argument("AppDataController::put is not called with 1 or 2 parameters");
        // The text is converted before the assignment, so a refused number leaves the previous
        // adapter in force.
        m_adapterIndex = adapterNumber(m_parameters[1]);
    }
}

// Works in three stages: read the body into locals, store the settings, then stop both logs and
// start them again if asked. A failure in the last stage keeps the new settings and shows only in
// m_loggingActive and the error notification.
void AppDataController::putSettings(const std::string& body)
{
    bool enableLogging = false;
    // Starts from the current value because the body's member is read only when logging is
    // enabled; switching logging off keeps the earlier choice.
    bool restartNetworkService = m_restartNetworkService;
    std::string loggingPath;
    std::uint64_t budgetMiB = IAppSettings::kDefaultLogSessionBudgetMiB;
    // Everything is read before anything changes: a body with a fault leaves the settings and the
    // logs as they were.
    try {
        pt::ptree settings;
        std::istringstream text(body);
        pt::read_json(text, settings);
        // The form of get without a default throws a ptree_error when the member is missing or
        // does not convert, which ends in the handler below before any member has changed.
        enableLogging = settings.get<bool>("enable_logging");
        loggingPath = settings.get<std::string>("logging_path");
        if (enableLogging)
            restartNetworkService = settings.get<bool>("restart_network_service");
        // The form with a default does not throw: a missing or unreadable budget gives the
        // default. The value counts MiB and is shifted to bytes further down, so 64 becomes 64 <<
        // 20 = 67108864.
        budgetMiB = settings.get<std::uint64_t>("log_session_budget_mib", budgetMiB);
    } catch (const pt::ptree_error& error) {
        notifyError("Logging", error.what());
        return;
    }
    m_enableLogging = enableLogging;
    m_loggingPath = loggingPath;
    m_restartNetworkService = restartNetworkService;

    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    QCCompLib::IRuntime* serial = runtimeManager->getSerialRuntime();
    QCCompLib::IRuntime* ip = runtimeManager->getIpRuntime();
    // Both logs stop first, so that both start again under the new folder.
    serial->stopDataLog();
    ip->stopDataLog();
    // Set to false before the first early return, so that each way out except the last line of
    // this method reports logging as not running.
    m_loggingActive = false;
    if (!enableLogging)
        return;
    // A folder that is not there yet (first run, or removed since) is made, as the user would.
    std::error_code madeError;
    // The overload with an error code does not throw for file system errors. Its result is not
    // used, because it is also false when the folder already exists; only the error code tells a
    // failure.
    std::filesystem::create_directories(std::filesystem::path(loggingPath), madeError);
    if (madeError) {
        notifyError("Logging",
            "Traffic logging could not be started: the folder \"" + loggingPath + "\" could not be created ("
                + madeError.message() + ")");
        return;
    }
    const std::string prefix = (std::filesystem::path(loggingPath) / logPrefixName).string();
    // A budget beyond what bytes can count is no limit.
    const std::uint64_t budgetBytes = budgetMiB <= (UINT64_MAX >> 20) ? budgetMiB << 20 : 0;
    // Each runtime gets its budget before its log starts. The serial one goes first, so when the
    // IP one fails there is already a running log to take back.
    for (QCCompLib::IRuntime* runtime : { serial, ip }) {
        runtime->setDataLogBudget(budgetBytes);
        const int code = runtime->startDataLog(prefix.c_str(), 1);
        if (code < 0) {
            // Both or neither: a log left running alone would look like logging that works.
            serial->stopDataLog();
            ip->stopDataLog();
            notifyError("Logging",
                "Traffic logging could not be started in \"" + loggingPath + "\" (" + std::to_string(code) + ")");
            return;
        }
    }
    m_loggingActive = true;
}

// The observer is registered before the service starts, so a port reported right at the start is
// not missed. The flag is set straight after the registration: if a later step throws, the
// destructor still knows that it has to unregister.
void AppDataController::activate()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    runtimeManager->addDeviceServiceObserver(this);
    m_watchingPorts = true;
    runtimeManager->startDeviceService();
    runtimeManager->getEthernetNetwork()->addBrowse(ServiceBrowse { "_bst._tcp", 0 }, browseQueryId);
}

// Undoes activate with the service stopped first and the observer removed after it. The flag is
// cleared only once the removal has returned, so if that throws, the destructor tries again.
void AppDataController::deactivate()
{
    const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager();
    runtimeManager->stopDeviceService();
    runtimeManager->removeDeviceServiceObserver(this);
    m_watchingPorts = false;
    runtimeManager->getEthernetNetwork()->removeAllBrowses();
}

// Shared by onDeviceAdded and onDeviceRemoved. Plugging in "COM5" gives "type" as "add_device" and
// "com_port" as "COM5". Errors of the property tree are turned into an error notification here
// instead of travelling back into the runtime that made the call.
void AppDataController::notifyDeviceChange(const std::string& portName, bool added)
{
    try {
        pt::ptree change;
        change.put("type", added ? "add_device" : "remove_device");
        change.put("com_port", portName);
        const auto text = writeReplyJson(change);
        if (text)
            notify(*text);
        else
            notifyError(kProgramTitle, "The notification could not be written");
    } catch (const pt::ptree_error& error) {
        notifyError(kProgramTitle, error.what());
    }
}

bool AppDataController::unlockAdvanced() const
{
    const std::shared_ptr<RouteHandler> routeHandler = getRouteHandler();
    // A route handler that is gone counts as locked.
    return routeHandler && routeHandler->isUnlockAdvanced();
}

void AppDataController::logLine(int code, const std::string& text)
{
    // With no runtime manager left, the line is dropped.
    if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
        runtimeManager->log(code, text);
}

void AppDataController::onError(int code)
{
    logLine(code, CommonLib::errorCodeText(code));
}

void AppDataController::onStartupStatus(const StartupStatusReport* report)
{
    // Only a log line results, and only in the advanced mode; the observers hear nothing of this
    // report.
    if (!report || !unlockAdvanced())
        return;
    const BemHeader& header = report->head.header;
    SafeFormat line;
    // The temporary string from modelNameOf lives until the end of this full statement, so its
    // c_str() stays valid during the call. Keeping that pointer in a variable beforehand would
    // leave it dangling.
    line.format("--> onStartupStatus(Model '%s', Serial ID '%u', Firmware Version '%u')",
        modelNameOf(header.modelId).c_str(), header.serialId, static_cast<unsigned>(report->firmwareVersion));
    logLine(header.errorCode, line.str());
}

void AppDataController::onSystemStatus(const SystemStatusReport* report)
{
    // Without observers the whole report is skipped, including the update of the remote time-out
    // load below.
    if (!report || !hasObservers())
        return;
    const unsigned load = busLoadOf(*report);
    try {
        pt::ptree status;
        status.put("type", "system_status");
        // A load of 42 goes out twice, as "(42%)" for display and as 42 for calculation.
        status.put("N2K_BUS_LOAD_DISPLAY", percentText(static_cast<int>(load)));
        status.put("N2K_BUS_LOAD_VALUE", load);
        const auto text = writeReplyJson(status);
        // The load reaches the runtime manager before the observers are told, and also when the
        // reply text could not be written.
        if (const std::shared_ptr<RuntimeManager> runtimeManager = getRuntimeManager())
            runtimeManager->setRemoteTimeoutLoad(load);
        if (text)
            notify(*text);
        else
            notifyError(kProgramTitle, "The notification could not be written");
    } catch (const pt::ptree_error& error) {
        notifyError(kProgramTitle, error.what());
    }
}

// Logged whether or not the advanced mode is unlocked, unlike the startup and debug reports.
void AppDataController::onNegativeAck(const NegativeAckReport* report)
{
    if (!report)
        return;
    const BemHeader& header = report->head.header;
    logLine(header.errorCode, "--> onNegativeAck(Model '" + modelNameOf(header.modelId) + "')");
}

void AppDataController::onDebugValueTxtAB(const DebugValueReport* report)
{
    if (!report || !unlockAdvanced())
        return;
    const BemHeader& header = report->head.header;
    // The text comes as a pointer with a length, so the string is built from both instead of
    // relying on a closing zero. A null pointer gives an empty text, whatever the length says.
    const std::string text = report->text.data
        ? std::string(reinterpret_cast<const char*>(report->text.data), static_cast<std::size_t>(report->text.length))
        : std::string();
    SafeFormat line;
    // The text goes in as a C string, so a zero byte inside it ends what the log line shows.
    line.format("--> onDebugValueTxtAB(Model '%s', Serial ID %u, Text '%s', Value '%u')",
        modelNameOf(header.modelId).c_str(), header.serialId, text.c_str(), static_cast<unsigned>(report->value));
    logLine(header.errorCode, line.str());
}
