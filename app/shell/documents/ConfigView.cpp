/*
 * Ties a document to a tab: OnCreate builds the child window and hands it to the area, OnUpdate
 * refreshes its caption and status text, and OnClose takes it down again. They share the child
 * pointer, which is null once the window has gone, so OnUpdate, OnClose and the destructor test it
 * first.
 */
#include "app/shell/documents/ConfigView.h"

#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "common/support/ShownText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

ConfigView::ConfigView(DocumentArea& area)
    : m_area(area)
{
}

ConfigView::~ConfigView()
{
    // Non-null here means that neither OnClose with deleteWindow nor childGone has run, so the
    // window outlives the view and must be told.
    if (m_child != nullptr)
        m_child->forgetView();
}

bool ConfigView::OnCreate(wxDocument* doc, long)
{
    auto* document = dynamic_cast<CQuorvelinToolkitDoc*>(doc);
    if (document == nullptr)
        return false;
    m_child = new CChildFrame(m_area, *document, *this);
    wxWindow* contents = createContents(*m_child);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(contents, 1, wxEXPAND | wxALL, 8);
    m_child->SetSizer(sizer);
    m_area.add(*m_child);
    return true;
}

wxWindow* ConfigView::createContents(CChildFrame& child)
{
    m_status = new wxStaticText(&child, wxID_ANY, wxString());
    return m_status;
}

void ConfigView::OnUpdate(wxView*, wxObject*)
{
    if (m_child == nullptr)
        return;
    m_child->refreshCaption();
    auto* document = static_cast<CQuorvelinToolkitDoc*>(GetDocument());
    if (m_status != nullptr && document != nullptr)
        m_status->SetLabel(wxString::FromUTF8(CommonLib::shownText(document->modelName()))
            + (document->IsModified() ? " (changed)" : ""));
}

void ConfigView::applyData(const boost::property_tree::ptree&)
{
}

void ConfigView::buildControls(const boost::property_tree::ptree&, int)
{
}

bool ConfigView::OnClose(bool deleteWindow)
{
    if (!wxView::OnClose(deleteWindow))
        return false;
    Activate(false);
    if (deleteWindow && m_child != nullptr) {
        // Cleared before the window is taken out, so that whatever remove or Destroy sets off
        // already finds no child here. RemovePage leaves the window alive, hence the separate
        // Destroy.
        CChildFrame* child = m_child;
        m_child = nullptr;
        m_area.remove(*child);
        child->Destroy();
    }
    return true;
}

void ConfigView::childGone()
{
    m_child = nullptr;
    m_status = nullptr;
}
