// The UI facade's calls of the configuration documents' routes and of the device list's
// invalidation routes.
#include "app/shell/app/UIManager.h"

#include "app/config/documents/DocumentJson.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/app/BoxTitles.h"
#include "app/shell/app/MessageBoxes.h"
#include "common/errors/ErrorText.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <exception>
#include <sstream>

namespace {

namespace pt = boost::property_tree;

// Malformed or empty text makes read_json throw. Nothing is caught here, so each caller's own
// catch handles a bad reply just as it handles a failed route.
pt::ptree parseDocumentReply(const std::string& reply)
{
    std::istringstream in(reply);
    pt::ptree tree;
    pt::read_json(in, tree);
    return tree;
}

} // namespace

// A check that failed counts as a name in use, so a caller that goes ahead only on true never does
// so with an unconfirmed name.
bool UIManager::isConfigNameUnique(const std::string& name, std::uint64_t device)
{
    return checkConfigNameUnique(name, device).value_or(false);
}

std::optional<bool> UIManager::checkConfigNameUnique(const std::string& name, std::uint64_t device)
{
    const std::string route = "api/Config/is_config_name_unique";
    try {
        // The route takes its parameters by position, the name first and then the device in
        // decimal. A reply whose key is missing or holds no bool throws, and so gives no value
        // rather than false.
        return parseDocumentReply(getResult(route, { name, std::to_string(device) })).get<bool>("is_config_unique");
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        return std::nullopt;
    }
}

void UIManager::getDocDescription(const std::string& document, std::string& docInfo, std::string& deviceInfo)
{
    const std::string route = "api/Config/doc_desc";
    // Cleared ahead of the route call, so a failure at any later step leaves both empty. For the
    // same reason the document argument must not be the same string as either output: its text
    // would be gone before the call.
    docInfo.clear();
    deviceInfo.clear();
    try {
        const pt::ptree reply = parseDocumentReply(getResult(route, { document }));
        // Both read before either is handed out.
        std::string doc = reply.get<std::string>("doc_info");
        std::string device = reply.get<std::string>("device_info");
        docInfo = std::move(doc);
        deviceInfo = std::move(device);
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
    }
}

bool UIManager::closeDoc(const std::string& document)
{
    // No try is needed, as callRoute shows the failure itself and reports it as false.
    return callRoute("api/Config/close_doc", "put", std::string(), { document });
}

int UIManager::getDeviceModelId(std::uint64_t device)
{
    const std::string route = "api/Config/device_model_id";
    try {
        return static_cast<int>(
            parseDocumentReply(getResult(route, { std::to_string(device) })).get<unsigned>("device_model_id"));
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        // The only sign of failure in the return value, so callers compare with 65535 before using
        // the result as a model id.
        return 65535;
    }
}

bool UIManager::isDocSync(const std::string& document)
{
    const std::string route = "api/Config/doc_sync";
    try {
        return parseDocumentReply(getResult(route, { document })).get<bool>("is_doc_sync");
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, routeBoxTitle(route), CommonLib::errorText(error));
        return false;
    }
}

bool UIManager::lostFocus(const std::string& document, const std::string& control, const std::string& value)
{
    try {
        // Dispatched directly, because callRoute would show a box on failure. The reply is not
        // looked at: true means only that the route did not throw.
        m_routeHandler->dispatch("api/Config/lost_focus", "get", std::string(), { document, control, value });
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool UIManager::changeData(const std::string& document, const std::string& control, const std::string& value)
{
    return callRoute("api/Config/change_data", "get", std::string(), { document, control, value });
}

void UIManager::changeGridData(const std::string& document)
{
    // The result is dropped; the user has seen the box by then, but the caller cannot tell that
    // the call failed.
    callRoute("api/Config/change_grid_data", "get", std::string(), { document });
}

void UIManager::invalidateDevices()
{
    std::string body;
    // Without a try here, whatever the route throws goes on to the caller, which has to be ready
    // to catch it.
    m_routeHandler->dispatch("api/DeviceMap/invalidate_devices", "put", body, {});
}

void UIManager::invalidateDevice(std::uint64_t device)
{
    std::string body;
    m_routeHandler->dispatch("api/DeviceMap/invalidate_device", "put", body, { std::to_string(device) });
}

// Works on a reply the caller already holds and calls no route itself. The caller has to test for
// an empty name before using it as a document's.
std::string UIManager::extractNewDocName(const std::string& reply)
{
    try {
        return nameBytesOf(parseDocumentReply(reply), "new_doc_name");
    } catch (const std::exception& error) {
        ShowErrorBox(nullptr, "Send To Device", CommonLib::errorText(error));
        return std::string();
    }
}
