/*
 * Keeps the documents' child windows as pages of one notebook, in a docking pane that is hidden
 * while there are none. add and remove change the pages and then set the pane's visibility. A
 * tab's close button goes the other way round: the document is asked to delete its views, and
 * ConfigView::OnClose then calls remove. Once the main window has destroyed the notebook,
 * m_notebook is null, and adding, removing and looking up pages do nothing or find none.
 */
#include "app/shell/documents/DocumentArea.h"

#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigView.h"

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/weakref.h>

DocumentArea::DocumentArea(wxFrame& frame, wxAuiManager& dock)
    : m_notebook(new wxAuiNotebook(&frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxAUI_NB_DEFAULT_STYLE | wxAUI_NB_CLOSE_ON_ALL_TABS))
    , m_dock(dock)
{
    // Hidden until the first document opens: an empty centre pane would take half of the room
    // of the live data view beside it.
    dock.AddPane(m_notebook, wxAuiPaneInfo().Name("documents").CenterPane().PaneBorder(false).Hide());
    dock.Update();
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &DocumentArea::onPageClose, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &DocumentArea::onPageChanged, this);
    // The tabs go with the main window; documents that outlive it find no area any more.
    m_notebook->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of windows inside the notebook propagate up to this handler too, so only
        // the notebook's own may clear the pointer.
        if (event.GetEventObject() == m_notebook)
            m_notebook = nullptr;
    });
}

void DocumentArea::add(CChildFrame& child)
{
    if (m_notebook == nullptr)
        return;
    m_notebook->AddPage(&child, child.GetLabel(), true);
    // Comes after AddPage, because setCaption ignores a child that has no page yet.
    child.refreshCaption();
    showWhenInUse();
}

void DocumentArea::remove(CChildFrame& child)
{
    if (m_notebook == nullptr)
        return;
    const int index = m_notebook->GetPageIndex(&child);
    if (index != wxNOT_FOUND)
        m_notebook->RemovePage(static_cast<std::size_t>(index));
    showWhenInUse();
}

void DocumentArea::showWhenInUse()
{
    wxAuiPaneInfo& pane = m_dock.GetPane(m_notebook);
    const bool inUse = m_notebook->GetPageCount() > 0;
    // Nothing happens when the pane already matches, so m_inUse hears only changes: as a second
    // tab opens, inUse and IsShown are both true and the method returns here.
    if (!pane.IsOk() || pane.IsShown() == inUse)
        return;
    pane.Show(inUse);
    if (m_inUse)
        m_inUse(inUse);
    m_dock.Update();
}

void DocumentArea::setCaption(CChildFrame& child, const wxString& caption)
{
    if (m_notebook == nullptr)
        return;
    const int index = m_notebook->GetPageIndex(&child);
    if (index != wxNOT_FOUND && m_notebook->GetPageText(static_cast<std::size_t>(index)) != caption)
        m_notebook->SetPageText(static_cast<std::size_t>(index), caption);
}

void DocumentArea::activate(CChildFrame& child)
{
    if (m_notebook == nullptr)
        return;
    const int index = m_notebook->GetPageIndex(&child);
    if (index != wxNOT_FOUND)
        m_notebook->SetSelection(static_cast<std::size_t>(index));
}

CChildFrame* DocumentArea::activeChild() const
{
    const int index = m_notebook != nullptr ? m_notebook->GetSelection() : wxNOT_FOUND;
    return index == wxNOT_FOUND ? nullptr : childAt(static_cast<std::size_t>(index));
}

CQuorvelinToolkitDoc* DocumentArea::activeDocument() const
{
    CChildFrame* child = activeChild();
    return child != nullptr ? child->document() : nullptr;
}

std::size_t DocumentArea::childCount() const
{
    return m_notebook != nullptr ? m_notebook->GetPageCount() : 0;
}

CChildFrame* DocumentArea::childAt(std::size_t index) const
{
    // An index past the end gives null, which also covers a selection of -1 cast to an unsigned
    // value.
    if (m_notebook == nullptr || index >= m_notebook->GetPageCount())
        return nullptr;
    return dynamic_cast<CChildFrame*>(m_notebook->GetPage(index));
}

void DocumentArea::onPageClose(wxAuiNotebookEvent& event)
{
    // The document decides: a changed one asks to be saved first, and may stay open.
    event.Veto();
    CChildFrame* child = childAt(static_cast<std::size_t>(event.GetSelection()));
    if (child == nullptr)
        return;
    // After the notebook has finished with the event: closing destroys the page.
    wxWeakRef<CChildFrame> page(child);
    // By the time this runs the page or its view may be gone, hence the weak reference and the
    // null tests. DeleteAllViews stops when a view refuses to close, and the tab then stays.
    m_notebook->CallAfter([page] {
        if (page && page->view() != nullptr)
            if (wxDocument* document = page->view()->GetDocument())
                document->DeleteAllViews();
    });
}

void DocumentArea::onPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    CChildFrame* child = activeChild();
    if (child == nullptr)
        return;
    // Activated before the handler is called, so that the handler finds the document manager's
    // current view already switched.
    if (child->view() != nullptr)
        child->view()->Activate(true);
    if (m_activated)
        m_activated(*child);
}
