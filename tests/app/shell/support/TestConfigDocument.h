/*
 * Stands between the routes and a view: it observes its own name at the Config controller, so the
 * answers to the view's requests arrive in onUpdateData or onError. Control descriptions and
 * values go on to the view; other answers and errors are kept for the test. The view's calls the
 * other way set flags, count edits or run a wizard whose answer the test sets beforehand. A test
 * has to set view before the first request, or descriptions and values land in others too.
 */
#pragma once
// A configuration document as far as its view needs one: the Config controller's answers for
// its name handed to the view, and a scripted wizard.
#include "app/config/controller/ConfigController.h"
#include "app/config/documents/DocumentControls.h"
#include "app/routes/RouteTestSupport.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "common/errors/IAppDataObserver.h"

#include <boost/property_tree/ptree.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ShellTest {

class TestConfigDocument : public IConfigViewDocument, public CommonLib::IAppDataObserver {
public:
    TestConfigDocument(std::shared_ptr<RouteHandler> routes, std::string name, DocumentOrigin_e origin)
        : m_routes(std::move(routes))
        , m_name(std::move(name))
        , m_origin(origin)
    {
        m_routes->addNamedObserver("Config", m_name, this);
    }
    // The routes were given a plain pointer to this object, so it is taken back under the same two
    // names before the members go.
    ~TestConfigDocument() override { m_routes->removeNamedObserver("Config", m_name, this); }

    std::string getTitle() const override { return m_name; }
    std::string getSelectedDataText() const override { return selectedData; }
    std::shared_ptr<DocumentControls> getControls() const override
    {
        // Looked up afresh on each call; null when the controller is not there or is of another
        // type.
        auto config = std::dynamic_pointer_cast<ConfigController>(m_routes->getController("Config"));
        return config ? config->document(m_name) : nullptr;
    }
    DocumentOrigin_e getOrigin() const override { return m_origin; }
    void setHasWarnings(bool value) override { warnings = value; }
    void setModifiedFlag(bool value) override { modified = value; }
    void valuesEdited() override { ++valueEdits; }
    bool runConfigWizard(std::uint64_t device, const std::string& caption, bool fromDevice, bool edit, bool hide,
        int& baseModelId, int& translateType) override
    {
        wizardCalls.push_back(caption + (fromDevice ? " device" : "") + (edit ? " edit" : "") + (hide ? " hide" : "")
            + " " + std::to_string(device) + " " + std::to_string(baseModelId));
        // A negative setting leaves the caller's type as it came in; otherwise the type is written
        // even when the answer is false.
        translateType = wizardTranslateType < 0 ? translateType : wizardTranslateType;
        return wizardAnswer;
    }

    void onError(const std::string& json) override { errors.push_back(json); }
    void onUpdateData(const std::string& json) override
    {
        const boost::property_tree::ptree reply = parseJson(json);
        const std::string type = reply.get<std::string>("type", "");
        if (type == "controls" && view)
            view->drawDynamicControls(reply, getControls()->getBaseModelId());
        else if (type == "data" && view)
            view->applyControlsData(reply);
        else
            others.push_back(json);
    }

    CQuorvelinToolkitView* view = nullptr;
    std::string selectedData;
    bool warnings = false;
    bool modified = false;
    int valueEdits = 0;
    bool wizardAnswer = true;
    int wizardTranslateType = -1;
    std::vector<std::string> wizardCalls;
    std::vector<std::string> others;
    std::vector<std::string> errors;

private:
    std::shared_ptr<RouteHandler> m_routes;
    std::string m_name;
    DocumentOrigin_e m_origin;
};

} // namespace ShellTest
