#pragma once
#include "app/shell/documents/ConfigView.h"
#include "app/shell/views/IConfigViewDocument.h"

#include <wx/weakref.h>

class CQuorvelinToolkitView;
class CQuorvelinToolkitDoc;

// The document view that draws the configuration: its child window holds the page of controls
// (CQuorvelinToolkitView), which reaches the document through this object. The page asks for its
// description once the document has its model, right after the window was made.
class ToolkitConfigView : public ConfigView, public IConfigViewDocument {
public:
    explicit ToolkitConfigView(DocumentArea& area);

    void OnUpdate(wxView* sender, wxObject* hint) override;
    void applyData(const boost::property_tree::ptree& reply) override;
    void buildControls(const boost::property_tree::ptree& reply, int baseModelId) override;
    bool hasWarnings() const override;
    bool focusContents() override;

    CQuorvelinToolkitView* page() const;
    // Makes the page's first requests now rather than once the running command has ended: a
    // command that goes on to change the new document (Send to Device copies a configuration
    // into it) needs the document's own first reads (its device's port settings among them)
    // behind it, or they would replace what the command put in. False when the document has
    // no model yet (a wizard still open), whose page starts later as before.
    bool finishStarting();

    // IConfigViewDocument, over the document of this view.
    std::string getTitle() const override;
    std::string getSelectedDataText() const override;
    std::shared_ptr<DocumentControls> getControls() const override;
    DocumentOrigin_e getOrigin() const override { return m_origin; }
    void setHasWarnings(bool warnings) override;
    void setModifiedFlag(bool modified) override;
    void valuesEdited() override;
    bool runConfigWizard(std::uint64_t device, const std::string& caption, bool fromDevice, bool edit,
        bool hideCurrentConfig, int& baseModelId, int& translateType) override;

protected:
    wxWindow* createContents(CChildFrame& child) override;

private:
    CQuorvelinToolkitDoc* document() const;
    // Has the page ask for its controls, once.
    void startPage();
    void runFirstRequests();

    wxWeakRef<CQuorvelinToolkitView> m_page;
    bool m_pageStarted = false;
    bool m_firstRequestsRun = false;
    DocumentOrigin_e m_origin = DocumentOrigin_e::NewConfig;
};

// For ConfigDocManager::setViewFactory.
ConfigView* makeToolkitConfigView(DocumentArea& area);
