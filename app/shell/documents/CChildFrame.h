#pragma once
#include <wx/panel.h>

class ConfigView;
class DocumentArea;
class CQuorvelinToolkitDoc;

// The child window of one configuration document: a page of the main window's document area
// holding the document's view. Its tab text is exactly the document's title. When it goes, the
// Config controller drops the document's configuration model.
class CChildFrame : public wxPanel {
public:
    CChildFrame(DocumentArea& area, CQuorvelinToolkitDoc& document, ConfigView& view);
    ~CChildFrame() override;

    CQuorvelinToolkitDoc* document() const { return m_document; }
    ConfigView* view() const { return m_view; }
    // The tab shows the document's title again.
    void refreshCaption();
    // The view is going first.
    void forgetView() { m_view = nullptr; }
    // The keyboard goes to the view's first control.
    void SetFocus() override;

private:
    DocumentArea& m_area;
    CQuorvelinToolkitDoc* m_document;
    ConfigView* m_view;
};
