/*
 * Routes requests written as api/Name/parameter to the controller registered under that name.
 * dispatch and dispatchWithResult go through prepare, which checks the URL and the method word,
 * takes the controller's request lock and replaces its parameters before the get, put or post
 * runs. The other calls look the controller up and pass their arguments straight on, without that
 * lock and without touching the parameters. init must have registered the controllers first; an
 * unknown name raises std::invalid_argument.
 */
#include "app/routes/handler/RouteHandler.h"

#include "app/routes/controllers/IConfigDocumentMaker.h"
#include "app/routes/controllers/IController.h"
#include "app/routes/folders/AppFolders.h"
#include "app/routes/runtime/RuntimeManager.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Empty pieces are kept: "api/Menu/" gives "api", "Menu" and "", so the controller receives one
// empty parameter, while "/api/Menu" starts with an empty piece and is refused by prepare.
std::vector<std::string> splitUrl(const std::string& url)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = url.find('/', start);
        if (end == std::string::npos) {
            parts.push_back(url.substr(start));
            return parts;
        }
        parts.push_back(url.substr(start, end - start));
        start = end + 1;
    }
}

// Measures first, then prints. "invalid method name: %s" with "del" needs 24 characters, so the
// buffer gets 25 to hold the closing NUL and is cut back to 24. A format with a single %s leaves
// second unused.
std::string formatted(const char* format, const std::string& first, const std::string& second = {})
{
    const int length = std::snprintf(nullptr, 0, format, first.c_str(), second.c_str());
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, first.c_str(), second.c_str());
    text.resize(text.size() - 1);
    return text;
}

const std::vector<std::string> kBodyMethods { "get", "put", "post" };
// No "post" here: prepare refuses it before dispatchWithResult could take it for a put.
const std::vector<std::string> kResultMethods { "get", "put" };

} // namespace

RouteHandler::RouteHandler() = default;

RouteHandler::~RouteHandler()
{
    // The controllers go first, so that one destroyed here ends while this handler still holds the
    // runtime manager.
    m_controllers.clear();
    m_runtimeManager.reset();
}

void RouteHandler::init(std::shared_ptr<RuntimeManager> runtimeManager, bool loadCatalogue)
{
    // A null manager keeps the one set earlier, so init can be repeated just to rebuild the
    // controllers.
    if (runtimeManager)
        m_runtimeManager = std::move(runtimeManager);
    if (loadCatalogue) {
        m_catalogue.setFolders({ getQuopFolder(), getWebFolder(), getSharedFolder() });
        m_catalogue.loadFolder(m_runtimeManager ? m_runtimeManager->getLogger() : nullptr);
    }
    // Built aside and registered whole, so that a failure leaves no half-registered handler.
    ControllerMap controllers;
    makeControllers(controllers);
    m_controllers = std::move(controllers);
}

std::shared_ptr<IController> RouteHandler::getController(const std::string& name) const
{
    const auto found = m_controllers.find(name);
    if (found == m_controllers.end())
        throw std::invalid_argument("invalid controller name: " + name);
    return found->second;
}

std::shared_ptr<IController> RouteHandler::prepare(const std::string& url, const std::string& method,
    const std::vector<std::string>& methods, const std::vector<std::string>& extraParameters,
    std::unique_lock<std::recursive_mutex>& guard)
{
    const std::vector<std::string> parts = splitUrl(url);
    if (parts.size() < 2 || parts[0] != "api")
        throw std::invalid_argument(formatted("invalid url: %s for method name(%s)", url, method));
    std::shared_ptr<IController> controller = getController(parts[1]);
    // A wrong method word leaves the controller's parameters of the last request alone.
    if (std::find(methods.begin(), methods.end(), method) == methods.end())
        throw std::invalid_argument(formatted("invalid method name: %s", method));
    // The lock goes back through guard because it must be held until the caller's get, put or post
    // has returned: the parameters live in the controller, and another request would replace them.
    // When requestLock gives null, guard stays empty.
    if (std::recursive_mutex* lock = controller->requestLock())
        guard = std::unique_lock<std::recursive_mutex>(*lock);
    controller->clearParameters();
    // parts[0] is "api" and parts[1] the name. "api/Menu/a/b" with the extra parameter "c/d" gives
    // a, b and c/d: extras come last and are not split.
    for (std::size_t i = 2; i < parts.size(); ++i)
        controller->addParameter(parts[i]);
    for (const std::string& parameter : extraParameters)
        controller->addParameter(parameter);
    return controller;
}

void RouteHandler::dispatch(
    const std::string& url, const std::string& method, std::string& body, std::vector<std::string> extraParameters)
{
    std::unique_lock<std::recursive_mutex> guard;
    const std::shared_ptr<IController> controller = prepare(url, method, kBodyMethods, extraParameters, guard);
    // The last branch can only be put, since prepare let no other word through.
    if (method == "get")
        controller->get();
    else if (method == "post")
        controller->post(body);
    else
        controller->put(body);
}

void RouteHandler::dispatch(const std::string& url, const std::string& method, const std::string& body,
    const std::vector<std::string>& extraParameters)
{
    // The controller may change the body it is given; the caller's text stays as it was. copy is
    // not const, so the call below picks the other overload and not this one again.
    std::string copy = body;
    dispatch(url, method, copy, extraParameters);
}

void RouteHandler::dispatchWithResult(
    const std::string& url, const std::string& method, std::string& result, std::vector<std::string> extraParameters)
{
    std::unique_lock<std::recursive_mutex> guard;
    const std::shared_ptr<IController> controller = prepare(url, method, kResultMethods, extraParameters, guard);
    // Only a get is handed result; a put runs without a body and result keeps its value.
    if (method == "get")
        controller->get(result);
    else
        controller->put();
}

std::string RouteHandler::createConfigDocument(
    const std::string& description, std::uint64_t deviceId, int baseModelId, int translateType, bool synchronised)
{
    // A missing "Config" throws in getController; a controller that is no IConfigDocumentMaker
    // gives null here and the error below.
    const auto config = std::dynamic_pointer_cast<IConfigDocumentMaker>(getController("Config"));
    if (!config)
        throw std::runtime_error("invalid controller name: Config");
    return config->createDocument(description, deviceId, baseModelId, translateType, synchronised);
}

// This handler keeps no observer itself, so a removal has to name the same controller that was
// given it.
void RouteHandler::addObserver(const std::string& name, CommonLib::IAppDataObserver* observer)
{
    getController(name)->addObserver(observer);
}

void RouteHandler::removeObserver(const std::string& name, CommonLib::IAppDataObserver* observer)
{
    getController(name)->removeObserver(observer);
}

void RouteHandler::addNamedObserver(
    const std::string& name, const std::string& key, CommonLib::IAppDataObserver* observer)
{
    getController(name)->addNamedObserver(key, observer);
}

void RouteHandler::removeNamedObserver(
    const std::string& name, const std::string& key, CommonLib::IAppDataObserver* observer)
{
    getController(name)->removeNamedObserver(key, observer);
}

void RouteHandler::setFsmObserver(const std::string& name, CommonLib::IFSMEventObserver* observer)
{
    getController(name)->setFsmObserver(observer);
}

CommonLib::IFSMEventObserver* RouteHandler::getFsmObserver(const std::string& name)
{
    return getController(name)->getFsmObserver();
}

void RouteHandler::setGridObserver(const std::string& name, CommonLib::IGridObserver* observer)
{
    getController(name)->setGridObserver(observer);
}

CommonLib::IGridObserver* RouteHandler::getGridObserver(const std::string& name)
{
    return getController(name)->getGridObserver();
}

void RouteHandler::activate(const std::string& name)
{
    getController(name)->activate();
}

void RouteHandler::deactivate(const std::string& name)
{
    getController(name)->deactivate();
}

void RouteHandler::setLogger(const std::string& name, std::shared_ptr<CommonLib::ILogger> logger)
{
    getController(name)->setLogger(std::move(logger));
}

void RouteHandler::setProgressCtrl(const std::string& name, IQuorProgressCtrl* progress)
{
    getController(name)->setProgressCtrl(progress);
}

void RouteHandler::bindGridObserver(
    const std::string& name, const std::string& document, const std::string& grid, CommonLib::IGridObserver* observer)
{
    getController(name)->bindGridObserver(document, grid, observer);
}

// No grid is named: the controller gets the document alone to choose what to unbind.
void RouteHandler::unbindGridObservers(const std::string& name, const std::string& document)
{
    getController(name)->unbindGridObservers(document);
}
