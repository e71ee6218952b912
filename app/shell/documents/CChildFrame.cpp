/*
 * Ties a document and its view to one notebook page, relaying title and focus, and on destruction
 * closes the model before telling the view.
 */
#include "app/shell/documents/CChildFrame.h"

#include "app/shell/documents/ConfigView.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"

CChildFrame::CChildFrame(DocumentArea& area, CQuorvelinToolkitDoc& document, ConfigView& view)
    : wxPanel(&area.notebook(), wxID_ANY)
    , m_area(area)
    , m_document(&document)
    , m_view(&view)
{
}

CChildFrame::~CChildFrame()
{
    // The configuration model lives in the Config controller until its window goes.
    if (m_document != nullptr)
        m_document->closeModel();
    // Null after forgetView, so a view that went first is not called back.
    if (m_view != nullptr)
        m_view->childGone();
}

void CChildFrame::refreshCaption()
{
    if (m_document != nullptr)
        m_area.setCaption(*this, m_document->GetTitle());
}

void CChildFrame::SetFocus()
{
    // Without a view, or when focusContents answers false, the panel itself takes the focus.
    if (m_view == nullptr || !m_view->focusContents())
        wxPanel::SetFocus();
}
