#pragma once
#include <wx/aui/auibook.h>

#include <functional>

class CChildFrame;
class CQuorvelinToolkitDoc;
class wxAuiManager;
class wxFrame;

// The main window's middle: the configuration documents' child windows as tabs. Closing a tab
// closes its document (asking to save a changed one); the tab made active tells the program,
// which keeps the selected device in step with it.
class DocumentArea {
public:
    // Adds the tabs as a centre pane of the window's docking manager, shown while it holds documents.
    DocumentArea(wxFrame& frame, wxAuiManager& dock);
    DocumentArea(const DocumentArea&) = delete;
    DocumentArea& operator=(const DocumentArea&) = delete;

    // Only while the main window exists.
    wxAuiNotebook& notebook() { return *m_notebook; }
    void add(CChildFrame& child);
    void remove(CChildFrame& child);
    void setCaption(CChildFrame& child, const wxString& caption);
    void activate(CChildFrame& child);
    // The child window of the selected tab, or null.
    CChildFrame* activeChild() const;
    CQuorvelinToolkitDoc* activeDocument() const;
    std::size_t childCount() const;
    CChildFrame* childAt(std::size_t index) const;
    // Called with the child window that became the active tab.
    void onActivated(std::function<void(CChildFrame&)> handler) { m_activated = std::move(handler); }
    // Called with true when the first document opens and with false when the last one closes,
    // before the docking manager is updated: the window may make room for the documents.
    void onInUse(std::function<void(bool)> handler) { m_inUse = std::move(handler); }

private:
    void onPageClose(wxAuiNotebookEvent& event);
    void onPageChanged(wxAuiNotebookEvent& event);
    // The tabs take room in the window only while they hold a document.
    void showWhenInUse();

    wxAuiNotebook* m_notebook;
    wxAuiManager& m_dock;
    std::function<void(CChildFrame&)> m_activated;
    std::function<void(bool)> m_inUse;
};
