#include "app/shell/views/CQuorvelinToolkitView.h"

#include "app/config/documents/DocumentControls.h"
#include "app/gui/jsoncontrols/ControlNotify.h"
#include "app/gui/jsoncontrols/QuorButtonCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/jsoncontrols/QuorEditBoxMFC.h"
#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"
#include "app/gui/jsoncontrols/QuorStaticMFC.h"
#include "app/gui/jsoncontrols/TextMeasure.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/views/KTRDeviceView.h"
#include "app/shell/views/SyncPictures.h"
#include "app/shell/views/ZAVDeviceView.h"
#include "common/kit/ProductDatabase.h"
#include "common/support/ShownText.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/bookctrl.h>
#include <wx/grid.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

namespace {

// The form's fixed elements, in dialog units.
const wxSize kFormSize(660, 475);
const wxPoint kDocInfoAt(7, 7);
const wxSize kDocInfoSize(517, 15);
const wxPoint kDeviceInfoAt(7, 23);
const wxSize kDeviceInfoSize(517, 13);
const wxPoint kPictureAt(156, 17);
const wxSize kPictureSize(20, 20);
const wxPoint kGroupAt(7, 44);
const wxSize kGroupSize(517, 424);

constexpr int kFieldHeight = 24;

} // namespace

CQuorvelinToolkitView::CQuorvelinToolkitView(
    wxWindow* parent, IConfigViewDocument& document, UIManager& ui, std::shared_ptr<RouteHandler> routes)
    : wxScrolledWindow(parent, wxID_ANY)
    , m_document(document)
    , m_ui(ui)
    , m_routes(std::move(routes))
    , m_focusMark(*this, [this] { return keyboardHolder(); })
{
    m_docInfo = new wxStaticText(this, kDocInfoId, wxString(), ConvertDialogToPixels(kDocInfoAt),
        ConvertDialogToPixels(kDocInfoSize), wxST_NO_AUTORESIZE);
    m_deviceInfo = new wxStaticText(this, kDeviceInfoId, wxString(), ConvertDialogToPixels(kDeviceInfoAt),
        ConvertDialogToPixels(kDeviceInfoSize), wxST_NO_AUTORESIZE);
    m_syncPicture = new wxStaticBitmap(
        this, kSyncPictureId, wxNullBitmap, ConvertDialogToPixels(kPictureAt), ConvertDialogToPixels(kPictureSize));
    // Only the origin of the run-time layout, never shown, so kept as a place rather than a
    // window: a hidden window among the page's children is placed again at every scroll, and GTK
    // complains about each such placement.
    m_groupArea = wxRect(ConvertDialogToPixels(kGroupAt), ConvertDialogToPixels(kGroupSize));
    // The scroll range stays the form's; the run-time layout does not change it.
    const wxSize form = ConvertDialogToPixels(kFormSize);
    SetVirtualSize(form);
    SetScrollRate(10, 10);
    Bind(GUILib::EVT_CONTROL_NOTIFY, &CQuorvelinToolkitView::onControlNotify, this);
    Bind(wxEVT_SIZE, &CQuorvelinToolkitView::onSize, this);
    Bind(wxEVT_NAVIGATION_KEY, &CQuorvelinToolkitView::onNavigationKey, this);
    // The keyboard moves by Tab, by F6 from the panes, by a click, by a dialog closing: the mark
    // catches up with it once the events of the move have been handled.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        m_focusMark.follow();
    });
}

CQuorvelinToolkitView::~CQuorvelinToolkitView()
{
    m_closing = true;
    const std::string title = m_document.getTitle();
    m_routes->unbindGridObservers("Config", title);
    if (!m_gridBindings.empty()) {
        // With no observer bound, the document lets its tables go, and with them their
        // pointers to the bindings that go with this view.
        try {
            std::string body;
            m_routes->dispatch("api/Config/bind_data", "get", body, { title });
        } catch (const std::exception&) {
            // The document has already been closed.
        }
    }
    m_deviceView.reset();
    m_controls.clear();
}

GridTableBinding& CQuorvelinToolkitView::gridBinding(const std::string& grid)
{
    std::unique_ptr<GridTableBinding>& binding = m_gridBindings[grid];
    if (!binding) {
        binding = std::make_unique<GridTableBinding>();
        m_routes->bindGridObserver("Config", m_document.getTitle(), grid, binding.get());
    }
    return *binding;
}

wxRect CQuorvelinToolkitView::groupRect() const
{
    // Where the group stands in the window now, the page's scroll position taken into account.
    return wxRect(CalcScrolledPosition(m_groupArea.GetPosition()), m_groupArea.GetSize());
}

bool CQuorvelinToolkitView::onInitialUpdate()
{
    m_averageCharWidth = averageCharWidth(this);
    wxBusyCursor wait;
    if (m_retry)
        m_retry->Hide();
    if (!m_ui.callRoute("api/Config/controls", "get", std::string(), { m_document.getTitle() })) {
        // The error has been shown; the page stays empty until the user asks again.
        if (!m_retry) {
            m_retry = new wxButton(this, kRetryId, "Retry", groupRect().GetTopLeft());
            m_retry->Bind(wxEVT_BUTTON, &CQuorvelinToolkitView::onRetry, this);
        }
        m_retry->Show();
        return false;
    }
    if (m_deviceView)
        m_deviceView->requestData();
    refreshInfo();
    m_initialising = false;
    return true;
}

bool CQuorvelinToolkitView::ShouldScrollToChildOnFocus(wxWindow*)
{
    // A control made during the layout takes the focus (a new tab page does), and GTK may tell
    // of it only after the layout has ended: the view would scroll down to it as the document
    // opens. Such a scroll also moves the hidden controls with the rest, and GTK complains about
    // every window it places while it is hidden. The page stays where the user scrolled it.
    return false;
}

void CQuorvelinToolkitView::ScrollWindow(int dx, int dy, const wxRect*)
{
    // GTK's own scroll of a window sets the place of every child anew, a hidden one too (the
    // engine monitor hides the selectors an input does not use), and complains once for each
    // hidden child at every step of the wheel. Moved by the page, a hidden control only takes
    // its new place when it is shown again.
    if (dx == 0 && dy == 0)
        return;
    Freeze();
    for (wxWindow* child : GetChildren()) {
        const wxPoint to = child->GetPosition() + wxPoint(dx, dy);
        // A place of -1 would otherwise read as "keep the old one".
        child->SetSize(to.x, to.y, -1, -1, wxSIZE_USE_EXISTING | wxSIZE_ALLOW_MINUS_ONE);
    }
    Thaw();
    Refresh();
}

std::vector<wxWindow*> CQuorvelinToolkitView::keyboardStops() const
{
    const auto takesKeys
        = [](wxWindow* window) { return window->IsEnabled() && window->AcceptsFocusFromKeyboard(); };
    std::vector<wxWindow*> stops;
    for (wxWindow* child : GetChildren()) {
        if (!child->IsShown())
            continue;
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(child)) {
            // A page of a tab control is hidden until its tab is chosen: it counts all the same.
            for (std::size_t page = 0; page < book->GetPageCount(); ++page)
                if (wxWindow* window = book->GetPage(page); window != nullptr && window->IsEnabled())
                    stops.push_back(window);
        } else if (takesKeys(child)) {
            stops.push_back(child);
        }
    }
    return stops;
}

void CQuorvelinToolkitView::focusStop(wxWindow* stop)
{
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(stop->GetParent())) {
        const int page = book->FindPage(stop);
        if (page != wxNOT_FOUND && page != book->GetSelection())
            book->SetSelection(static_cast<std::size_t>(page));
    }
    if (auto* grid = dynamic_cast<wxGrid*>(stop)) {
        // A list takes the keyboard on a row the user can see.
        if (grid->GetGridCursorRow() < 0 && grid->GetNumberRows() > 0 && grid->GetNumberCols() > 0)
            grid->SetGridCursor(0, 0);
    }
    stop->SetFocus();
    // The control itself is brought into the page's sight, not the whole of a tall tab control.
    wxWindow* shown = dynamic_cast<wxBookCtrlBase*>(stop->GetParent()) ? stop->GetParent() : stop;
    const wxRect at(CalcUnscrolledPosition(shown->GetPosition()), shown->GetSize());
    int unitX = 1;
    int unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    const wxRect seen(CalcUnscrolledPosition(wxPoint(0, 0)), GetClientSize());
    if (unitY > 0 && (at.y < seen.y || std::min(at.GetBottom(), at.y + seen.height / 2) > seen.GetBottom()))
        Scroll(-1, std::max(0, at.y - 8) / unitY);
    if (unitX > 0 && (at.x < seen.x || std::min(at.GetRight(), at.x + seen.width / 2) > seen.GetRight()))
        Scroll(std::max(0, at.x - 8) / unitX, -1);
}

bool CQuorvelinToolkitView::focusNextControl(bool forward)
{
    const std::vector<wxWindow*> stops = keyboardStops();
    if (stops.empty())
        return false;
    // The stop that holds the keyboard now, if any; a tab strip stands for the list its tab shows.
    std::size_t current = stops.size();
    for (wxWindow* window = wxWindow::FindFocus(); window != nullptr && window != this && current == stops.size();
         window = window->GetParent()) {
        auto* book = dynamic_cast<wxBookCtrlBase*>(window);
        wxWindow* shown = book != nullptr ? book->GetCurrentPage() : nullptr;
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == window || (shown != nullptr && stops[i] == shown))
                current = i;
    }
    std::size_t next = forward ? 0 : stops.size() - 1;
    if (current < stops.size())
        next = forward ? (current + 1) % stops.size() : (current + stops.size() - 1) % stops.size();
    focusStop(stops[next]);
    return true;
}

void CQuorvelinToolkitView::focusFirstControl()
{
    const std::vector<wxWindow*> stops = keyboardStops();
    if (stops.empty())
        SetFocus();
    else
        focusStop(stops.front());
}

void CQuorvelinToolkitView::onNavigationKey(wxNavigationKeyEvent& event)
{
    // Ctrl+Tab is the main window's, which takes it before any control does.
    if (event.IsWindowChange() || !focusNextControl(event.GetDirection()))
        event.Skip();
}

wxWindow* CQuorvelinToolkitView::keyboardHolder() const
{
    // The child of the page on the way from the window with the keyboard up to the page.
    wxWindow* child = nullptr;
    for (wxWindow* window = wxWindow::FindFocus(); window != nullptr && !window->IsTopLevel();
         window = window->GetParent()) {
        if (window == this)
            return child != nullptr && child->IsShown() ? child : nullptr;
        child = window;
    }
    return nullptr;
}

void CQuorvelinToolkitView::OnDraw(wxDC& dc)
{
    // The page draws nothing else: its controls draw themselves.
    m_focusMark.draw(dc, CalcUnscrolledPosition(wxPoint(0, 0)));
}

void CQuorvelinToolkitView::onRetry(wxCommandEvent&)
{
    onInitialUpdate();
}

void CQuorvelinToolkitView::refreshInfo()
{
    const std::string title = m_document.getTitle();
    if (title.empty())
        return;
    std::string docInfo;
    std::string deviceInfo;
    m_ui.getDocDescription(title, docInfo, deviceInfo);
    // The device's texts (its name, its model) are written out where they would not stand on
    // their line as themselves.
    m_docInfo->SetLabel(wxString::FromUTF8(CommonLib::shownText(docInfo)));
    m_deviceInfo->SetLabel(wxString::FromUTF8(CommonLib::shownText(deviceInfo)));
    // The picture stands in its place on the status line, or right of a status text that would
    // run under it (one that says what the configuration does not know).
    const wxPoint home = CalcScrolledPosition(ConvertDialogToPixels(kPictureAt));
    const int textEnd = m_deviceInfo->GetPosition().x + m_deviceInfo->GetTextExtent(m_deviceInfo->GetLabel()).x
        + ConvertDialogToPixels(wxSize(4, 0)).x;
    if (const wxPoint at(std::max(home.x, textEnd), home.y); m_syncPicture->GetPosition() != at)
        m_syncPicture->Move(at);
    const std::shared_ptr<DocumentControls> controls = m_document.getControls();
    if (controls && controls->getAttachedDevice() != 0) {
        const bool synchronised = m_ui.isDocSync(title);
        m_syncPicture->SetBitmap(makeSyncPicture(synchronised, m_syncPicture->GetSize().GetWidth()));
        m_syncShown = synchronised ? 1 : 0;
        m_syncPicture->Refresh();
    }
}

void CQuorvelinToolkitView::onUpdate()
{
    refreshInfo();
    const std::shared_ptr<DocumentControls> controls = m_document.getControls();
    if (controls && controls->getAttachedDevice() != 0 && m_notifyDeviceMenus)
        m_notifyDeviceMenus(controls->getAttachedDevice());
}

void CQuorvelinToolkitView::drawDynamicControls(const boost::property_tree::ptree& description, int baseModelId)
{
    try {
        const int type = QuorKitLib::productDatabaseType(baseModelId);
        std::unique_ptr<QuorDeviceView> family;
        if (type == 0x10001)
            family = std::make_unique<KTRDeviceView>(*this);
        else if (type == 0x10003)
            family = std::make_unique<ZAVDeviceView>(*this);
        else
            return;
        // A later description replaces the page: its controls are not laid over the old ones.
        m_deviceView.reset();
        m_controls.clear();
        m_deviceView = std::move(family);
        Freeze();
        try {
            m_deviceView->drawControls(description);
        } catch (...) {
            Thaw();
            throw;
        }
        Thaw();
    } catch (const boost::property_tree::ptree_error& error) {
        ShowErrorBox(this, "Device Configuration", std::string("invalid JSON with Error: '") + error.what() + "'");
    }
}

void CQuorvelinToolkitView::applyControlsData(const boost::property_tree::ptree& data)
{
    m_controls.applyControlsData(data);
    if (m_deviceView)
        m_deviceView->dataApplied();
}

void CQuorvelinToolkitView::addLabel(int& x, int y, const std::string& text, bool visible)
{
    if (text.empty() || !visible)
        return;
    const wxRect group = groupRect();
    const int width = textWidth(this, text);
    auto* label = new QuorStaticMFC();
    m_controls.addControl(label);
    label->create(wxString::FromUTF8(text), this, m_controls.lastControlId(), wxPoint(group.x + x, group.y + y + 3),
        wxSize(width, 19));
    label->SetFont(GetFont());
    x += width + 4;
}

void CQuorvelinToolkitView::addControl(const boost::property_tree::ptree& description, int& x, int y, bool enabled)
{
    const std::string name = description.get<std::string>("control_name");
    const std::string type = description.get<std::string>("control_type");
    const int length = description.get<int>("control_max_string_len");
    const int width = static_cast<int>(std::floor(length * m_averageCharWidth)) + 25;
    const wxRect group = groupRect();
    const int left = group.x + x;
    wxWindow* made = nullptr;
    if (type == "combobox") {
        auto* combo = new QuorComboBoxMFC();
        m_controls.addNamedControl(combo, name);
        // 150 is the dropped-down list's height; the field is as high as an edit box, so that
        // rows 28 pixels apart do not overlap.
        combo->create(this, m_controls.lastControlId(), wxPoint(left, group.y + y), wxSize(width, kFieldHeight));
        combo->SetPopupMaxHeight(150);
        made = combo;
    } else if (type == "editbox") {
        auto* edit = new QuorEditBoxMFC(true);
        m_controls.addNamedControl(edit, name);
        edit->create(this, m_controls.lastControlId(), wxPoint(left, group.y + y + 1), wxSize(width + 20, 20));
        made = edit;
    } else if (type == "progressbar") {
        auto* bar = new QuorProgressCtrlMFC();
        m_controls.addNamedControl(bar, name);
        bar->create(this, m_controls.lastControlId(), wxPoint(left, group.y + y + 1), wxSize(width + 20, 20));
        made = bar;
    } else if (type == "button") {
        auto* button = new QuorButtonCtrlMFC();
        m_controls.addNamedControl(button, name);
        button->create(wxString::FromUTF8(name), this, m_controls.lastControlId(), wxPoint(left, group.y + y - 5),
            wxSize(width + 20, 32));
        made = button;
    }
    if (made) {
        made->SetFont(GetFont());
        made->Enable(enabled);
    }
    x += width + 4;
}

void CQuorvelinToolkitView::addTabControl(int x, int y, wxAuiNotebook* tabs, int id)
{
    const wxRect group = groupRect();
    tabs->Create(this, id, wxPoint(group.x + x, group.y + y), KTRDeviceView::kTabsSize,
        wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxBORDER_SIMPLE);
    tabs->SetFont(GetFont());
}

void CQuorvelinToolkitView::onControlNotify(wxCommandEvent& event)
{
    const unsigned int id = static_cast<unsigned int>(event.GetId());
    const unsigned int code = static_cast<unsigned int>(event.GetInt());
    if (m_closing || !m_controls.onCommand(id, code) || m_initialising)
        return;
    const std::string name = m_controls.controlName(static_cast<int>(id));
    if (code == GUILib::NotifyEditKillFocus) {
        if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(m_controls.findControl(name)))
            m_ui.lostFocus(m_document.getTitle(), name, edit->GetValue().utf8_string());
    } else if (code == GUILib::NotifyButtonClicked) {
        if (name == kBaseConfigButton)
            chooseBaseConfiguration();
    } else {
        changeAction(name);
    }
}

void CQuorvelinToolkitView::changeAction(const std::string& name)
{
    wxWindow* window = m_controls.findControl(name);
    if (auto* combo = dynamic_cast<QuorComboBoxMFC*>(window)) {
        const std::string text = combo->selectedValue();
        if (m_deviceView)
            m_deviceView->setRedraw(false);
        if (m_ui.changeData(m_document.getTitle(), name, text))
            m_document.setHasWarnings(hasWarnings());
        if (m_deviceView)
            m_deviceView->setRedraw(true);
    } else if (auto* edit = dynamic_cast<QuorEditBoxMFC*>(window)) {
        // The model takes the text at once but sends its data only when the box is left; a tab
        // closed while the box holds the keyboard must still count the text as a change.
        if (m_ui.changeData(m_document.getTitle(), name, edit->GetValue().utf8_string()))
            m_document.valuesEdited();
    }
}

void CQuorvelinToolkitView::chooseBaseConfiguration()
{
    const std::shared_ptr<DocumentControls> controls = m_document.getControls();
    if (!controls)
        return;
    const std::uint64_t device = controls->getAttachedDevice();
    int baseModelId = controls->getBaseModelId();
    int translateType = controls->getTranslateType();
    if (!m_document.runConfigWizard(device, "Edit Device Configuration", device != 0, true, controls->isDatabaseBlank(),
            baseModelId, translateType))
        return;
    if (!controls->setTranslateType(translateType))
        return;
    m_document.setModifiedFlag(true);
    if (m_deviceView)
        m_deviceView->refreshData();
}

void CQuorvelinToolkitView::reflectGridChange()
{
    m_ui.changeGridData(m_document.getTitle());
    m_document.setModifiedFlag(true);
    if (m_deviceView)
        m_deviceView->refreshData();
}

void CQuorvelinToolkitView::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (m_deviceView)
        m_deviceView->resize(wxRect(GetScreenPosition(), GetSize()));
    Refresh(false);
}
