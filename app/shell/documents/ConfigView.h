#pragma once
#include <boost/property_tree/ptree_fwd.hpp>
#include <wx/docview.h>

class CChildFrame;
class DocumentArea;

// A view of a configuration document, shown in a child window of the main window's document
// area. The document hands each view the Config controller's replies about it; a view that
// draws the configuration overrides the three hooks. The plain view shows the document's name
// and whether it has been changed.
class ConfigView : public wxView {
public:
    explicit ConfigView(DocumentArea& area);
    ~ConfigView() override;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC*) override { }
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // A "data" reply: the values of the controls.
    virtual void applyData(const boost::property_tree::ptree& reply);
    // A "controls" reply: the controls to build, for a configuration of that base model.
    virtual void buildControls(const boost::property_tree::ptree& reply, int baseModelId);
    // True when a control shows a warning.
    virtual bool hasWarnings() const { return false; }
    // Puts the keyboard in the view's first control; false when the view has none to offer.
    virtual bool focusContents() { return false; }

    CChildFrame* childFrame() const { return m_child; }
    // The child window was destroyed without the view (the main window went).
    void childGone();

protected:
    // The window of the view's contents, inside the child window; made by OnCreate.
    virtual wxWindow* createContents(CChildFrame& child);

private:
    DocumentArea& m_area;
    CChildFrame* m_child = nullptr;
    wxWindow* m_status = nullptr;
};
