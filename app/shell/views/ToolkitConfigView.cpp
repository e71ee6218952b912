/*
 * Connects one document to its page of controls: updates and replies are passed on to the page,
 * and the page's questions and edits to the document. The start has a fixed order: createContents
 * settles the origin and makes the page, startPage queues the first requests once the model has a
 * name, and runFirstRequests lets them run once. The page is held by a weak reference and the
 * document is looked up at each call, so either may be absent; the forwarding methods then do
 * nothing or return an empty or false value.
 */
#include "app/shell/views/ToolkitConfigView.h"

#include "app/shell/app/UIManager.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/views/CQuorvelinToolkitView.h"

ToolkitConfigView::ToolkitConfigView(DocumentArea& area)
    : ConfigView(area)
{
}

CQuorvelinToolkitDoc* ToolkitConfigView::document() const
{
    return dynamic_cast<CQuorvelinToolkitDoc*>(GetDocument());
}

CQuorvelinToolkitView* ToolkitConfigView::page() const
{
    return m_page.get();
}

wxWindow* ToolkitConfigView::createContents(CChildFrame& child)
{
    auto* manager = dynamic_cast<ConfigDocManager*>(GetDocumentManager());
    CQuorvelinToolkitDoc* doc = document();
    // Without the configuration document manager, its document or the UI services there is nothing
    // to build the page from, so the base class makes the contents and m_page stays null.
    if (manager == nullptr || doc == nullptr || manager->services().ui == nullptr)
        return ConfigView::createContents(child);
    const DocumentServices& services = manager->services();
    // How the document came to be is known now: opened from its file, or made by the command
    // that is running (the document reads the same command as it makes its model).
    if (!doc->GetFilename().empty())
        m_origin = DocumentOrigin_e::FromFile;
    else if (services.ui->getCurrentMenuId() == CONFIG_MODE_FROM_DEVICE)
        m_origin = DocumentOrigin_e::FromDevice;
    else
        m_origin = DocumentOrigin_e::NewConfig;
    // The origin has to be settled by now, since the page's first requests depend on it; nothing
    // changes it later.
    auto* page = new CQuorvelinToolkitView(&child, *this, *services.ui, services.routes);
    m_page = page;
    // The view is made before the document has its model, and a wizard may run its own event
    // loop before the model comes: the page asks for its controls once the model exists.
    if (!doc->modelName().empty())
        startPage();
    return page;
}

void ToolkitConfigView::startPage()
{
    CQuorvelinToolkitView* view = page();
    if (view == nullptr || m_pageStarted)
        return;
    // Set when the call is queued, not when it runs, so that an OnUpdate in between cannot queue a
    // second one.
    m_pageStarted = true;
    // After the command that made the model has ended, with the document whole, unless the
    // command asks for the requests sooner (finishStarting).
    wxWeakRef<ToolkitConfigView> self(this);
    view->CallAfter([self] {
        if (self)
            self->runFirstRequests();
    });
}

void ToolkitConfigView::runFirstRequests()
{
    CQuorvelinToolkitView* view = page();
    if (view == nullptr || m_firstRequestsRun)
        return;
    // Set before the call, so that neither a nested event loop nor the call still queued after
    // finishStarting can make the requests twice.
    m_firstRequestsRun = true;
    view->onInitialUpdate();
}

bool ToolkitConfigView::finishStarting()
{
    if (!m_pageStarted)
        return false;
    runFirstRequests();
    // Also true when the requests had run before this call: the result tells only that the page
    // was started.
    return true;
}

void ToolkitConfigView::OnUpdate(wxView* sender, wxObject* hint)
{
    ConfigView::OnUpdate(sender, hint);
    CQuorvelinToolkitDoc* doc = document();
    // Starts the page at the first update that finds a model name, for a document whose model came
    // after createContents. Later updates reach the page only while it is not initialising.
    if (!m_pageStarted && doc != nullptr && !doc->modelName().empty())
        startPage();
    else if (CQuorvelinToolkitView* view = page(); view && !view->isInitialising())
        view->onUpdate();
}

void ToolkitConfigView::applyData(const boost::property_tree::ptree& reply)
{
    if (CQuorvelinToolkitView* view = page())
        view->applyControlsData(reply);
}

void ToolkitConfigView::buildControls(const boost::property_tree::ptree& reply, int baseModelId)
{
    if (CQuorvelinToolkitView* view = page())
        view->drawDynamicControls(reply, baseModelId);
}

bool ToolkitConfigView::hasWarnings() const
{
    CQuorvelinToolkitView* view = page();
    return view != nullptr && view->hasWarnings();
}

bool ToolkitConfigView::focusContents()
{
    CQuorvelinToolkitView* view = page();
    if (view == nullptr)
        return false;
    view->focusFirstControl();
    return true;
}

std::string ToolkitConfigView::getTitle() const
{
    CQuorvelinToolkitDoc* doc = document();
    return doc ? doc->modelName() : std::string();
}

std::string ToolkitConfigView::getSelectedDataText() const
{
    CQuorvelinToolkitDoc* doc = document();
    return doc ? doc->getSelectedDataText() : std::string();
}

std::shared_ptr<DocumentControls> ToolkitConfigView::getControls() const
{
    CQuorvelinToolkitDoc* doc = document();
    return doc ? doc->getControls() : nullptr;
}

void ToolkitConfigView::setHasWarnings(bool warnings)
{
    if (CQuorvelinToolkitDoc* doc = document())
        doc->setHasWarnings(warnings);
}

void ToolkitConfigView::setModifiedFlag(bool modified)
{
    if (CQuorvelinToolkitDoc* doc = document())
        doc->Modify(modified);
}

void ToolkitConfigView::valuesEdited()
{
    if (CQuorvelinToolkitDoc* doc = document())
        doc->compareWithSnapshot();
}

bool ToolkitConfigView::runConfigWizard(std::uint64_t device, const std::string& caption, bool fromDevice, bool edit,
    bool hideCurrentConfig, int& baseModelId, int& translateType)
{
    CQuorvelinToolkitDoc* doc = document();
    if (doc == nullptr)
        return false;
    ConfigWizardRequest request;
    request.deviceId = device;
    request.caption = caption;
    request.fromDevice = fromDevice;
    request.edit = edit;
    request.hideCurrentConfiguration = hideCurrentConfig;
    request.baseModelId = baseModelId;
    request.translateType = translateType;
    // The base model and translate type travel both ways through the request; they are copied back
    // only on success, so a false result leaves the caller's values as they were.
    if (!doc->runConfigWizard(request))
        return false;
    baseModelId = request.baseModelId;
    translateType = request.translateType;
    return true;
}

ConfigView* makeToolkitConfigView(DocumentArea& area)
{
    return new ToolkitConfigView(area);
}
