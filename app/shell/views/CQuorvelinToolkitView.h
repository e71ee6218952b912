#pragma once
#include "app/gui/jsoncontrols/DynamicCtrlsJSON.h"
#include "app/gui/listview/IGridReflect.h"
#include "app/shell/views/FocusMark.h"
#include "app/shell/views/GridTableBinding.h"
#include "app/shell/views/IConfigViewDocument.h"
#include "app/shell/views/QuorDeviceView.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class RouteHandler;
class UIManager;

// The view of one configuration document: two information texts and the synchronisation
// picture at the top, and below them the controls built from the Config controller's control
// description, laid out by the device view of the document's product family. Every request is a
// Config route through the UI facade with the document's title; the controller answers the
// document during the call, and the document hands the answers back here. GUI thread only.
class CQuorvelinToolkitView : public wxScrolledWindow, public GuiLib::IGridReflect {
public:
    static constexpr int kDocInfoId = 351;
    static constexpr int kDeviceInfoId = 358;
    static constexpr int kSyncPictureId = 371;
    static constexpr int kRetryId = 343;
    static constexpr const char* kBaseConfigButton = "Choose a new base configuration";

    CQuorvelinToolkitView(
        wxWindow* parent, IConfigViewDocument& document, UIManager& ui, std::shared_ptr<RouteHandler> routes);
    ~CQuorvelinToolkitView() override;

    // Asks for the control description, the family's first data and the information texts.
    // False when the description could not be had: the error was shown and the view offers to
    // ask again (a Retry button over the empty page).
    bool onInitialUpdate();
    // The document changed: information texts, the picture, the device's menus.
    void onUpdate();

    // The document's answers.
    void drawDynamicControls(const boost::property_tree::ptree& description, int baseModelId);
    void applyControlsData(const boost::property_tree::ptree& data);
    bool hasWarnings() const { return m_controls.hasWarnings(); }

    // Layout, in pixels from the top-left corner of the hidden group box; x moves past what was
    // placed.
    void addLabel(int& x, int y, const std::string& text, bool visible);
    void addControl(const boost::property_tree::ptree& description, int& x, int y, bool enabled);
    void addTabControl(int x, int y, wxAuiNotebook* tabs, int id);

    // The origin and extent of the run-time layout, in the window's coordinates.
    wxRect groupRect() const;
    GUILib::DynamicCtrlsJSON& controls() { return m_controls; }
    IConfigViewDocument& document() { return m_document; }
    UIManager& ui() { return m_ui; }
    RouteHandler& routes() { return *m_routes; }
    QuorDeviceView* deviceView() const { return m_deviceView.get(); }
    bool isInitialising() const { return m_initialising; }
    double charWidth() const { return m_averageCharWidth; }
    wxStaticText* docInfo() const { return m_docInfo; }
    wxStaticText* deviceInfo() const { return m_deviceInfo; }
    // True for the green picture, false for the red one, empty before either was shown.
    int syncPicture() const { return m_syncShown; }
    // Where the picture stands: right of the status text, however long that is.
    wxRect syncPictureRect() const { return m_syncPicture->GetRect(); }
    wxButton* retryButton() const { return m_retry; }

    // The observer of the document's table of that name in the Config controller, bound under
    // that name on first use. It stays with the view, whatever list shows the table.
    GridTableBinding& gridBinding(const std::string& grid);

    // How the view tells the device menus that its device was touched.
    void setDeviceMenusNotifier(std::function<void(std::uint64_t)> notify) { m_notifyDeviceMenus = std::move(notify); }

    // A grid's table was changed by the user.
    void reflectGridChange() override;

    // The keyboard on the page: Tab and Shift+Tab walk its controls in the order they stand,
    // round from the last to the first; each list of a tab control counts, its tab brought
    // forward. False when the page has no control to take the keyboard.
    bool focusNextControl(bool forward);
    // The keyboard to the page's first control (or to the page when it has none).
    void focusFirstControl();
    // A Tab from a control of the page or of one of its tab controls.
    void onNavigationKey(wxNavigationKeyEvent& event);
    // The page's control that holds the keyboard (a tab control for its tab strip and its lists),
    // or nullptr; the page frames it.
    wxWindow* keyboardHolder() const;

    // Scrolls by moving the page's controls, the hidden ones included, one by one.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

protected:
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;
    void OnDraw(wxDC& dc) override;

private:
    void onControlNotify(wxCommandEvent& event);
    void onSize(wxSizeEvent& event);
    void onRetry(wxCommandEvent& event);
    void changeAction(const std::string& name);
    void chooseBaseConfiguration();
    void refreshInfo();
    // The controls Tab stops at, in order.
    std::vector<wxWindow*> keyboardStops() const;
    // Gives the control the keyboard, bringing its tab forward and showing it in the page.
    void focusStop(wxWindow* stop);

    IConfigViewDocument& m_document;
    UIManager& m_ui;
    std::shared_ptr<RouteHandler> m_routes;
    wxRect m_groupArea; // in the page's own (unscrolled) coordinates
    double m_averageCharWidth = 10.0;
    GUILib::DynamicCtrlsJSON m_controls;
    wxStaticText* m_docInfo = nullptr;
    wxStaticText* m_deviceInfo = nullptr;
    std::unique_ptr<QuorDeviceView> m_deviceView;
    bool m_initialising = true;
    bool m_closing = false; // notices of controls going with the view are not acted on
    wxStaticBitmap* m_syncPicture = nullptr;
    int m_syncShown = -1;
    wxButton* m_retry = nullptr;
    std::function<void(std::uint64_t)> m_notifyDeviceMenus;
    std::map<std::string, std::unique_ptr<GridTableBinding>> m_gridBindings;
    FocusMark m_focusMark;
};
