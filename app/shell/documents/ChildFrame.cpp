/*
 * A notebook page that borrows its document and view by pointer: its destruction closes the
 * document's model first, then notifies the view.
 */
#include "app/shell/documents/ChildFrame.h"

#include "app/shell/documents/ConfigView.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/QuorvelinToolkitDoc.h"

ChildFrame::ChildFrame(DocumentArea& area, QuorvelinToolkitDoc& document, ConfigView& view)
    : wxPanel(&area.notebook(), wxID_ANY)
    , m_area(area)
    , m_document(&document)
    , m_view(&view)
{
}

ChildFrame::~ChildFrame()
{
    // The configuration model lives in the Config controller until its window goes.
    if (m_document != nullptr)
        m_document->closeModel();
    if (m_view != nullptr)
        m_view->childGone();
}

void ChildFrame::refreshCaption()
{
    // The title is read afresh on each call, so a renamed document needs another call before its
    // tab follows.
    if (m_document != nullptr)
        m_area.setCaption(*this, m_document->GetTitle());
}

void ChildFrame::SetFocus()
{
    // The null test must come first: it short-circuits the call through m_view.
    if (m_view == nullptr || !m_view->focusContents())
        wxPanel::SetFocus();
}
