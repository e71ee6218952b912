#include "app/shell/views/KTRDeviceView.h"

#include "app/config/documents/DocumentControls.h"
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"
#include "app/gui/jsoncontrols/QuorComboBoxMFC.h"
#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/views/CQuorvelinToolkitView.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiChoice.h"

#include <boost/property_tree/ptree.hpp>

#include <wx/settings.h>

#include <algorithm>

namespace {

const GuiLib::ColumnWidths kPgnWidths { { 0, 68 }, { 1, 310 }, { 2, 28 }, { 3, 30 }, { 4, 107 } };
const GuiLib::ColumnWidths kSentenceWidths { { 0, 68 }, { 1, 308 }, { 2, 30 }, { 3, 30 }, { 4, 106 } };

// Controls after which the next one starts a new row: (y step, new x).
struct RowBreak {
    const char* name;
    int step;
};
constexpr RowBreak kRowBreaks[] = {
    { "Choose a new base configuration", 45 },
    { "Estimated NMEA 0183 Transmit Load", 35 },
    { "QVN P-Codes", 35 },
};

constexpr const char* kPCodesName = "QVN P-Codes";
constexpr const char* kBaudRateName = "Serial Baud Rate";
constexpr const char* kTransmitLoadName = "Estimated NMEA 0183 Transmit Load";

} // namespace

KTRDeviceView::KTRDeviceView(CQuorvelinToolkitView& view)
    : QuorDeviceView(view)
{
}

KTRDeviceView::~KTRDeviceView()
{
    if (m_portNote != nullptr)
        m_portNote->Destroy();
    if (!m_tabsCreated)
        return; // the layout stopped before the tables: no window was made
    m_pgnGrid->removeListener(&view());
    m_sentenceGrid->removeListener(&view());
    // The tables stay bound to the view: they only stop reaching these lists.
    view().gridBinding("n2k_pgns_grid").setList(nullptr);
    view().gridBinding("n183_sentences_grid").setList(nullptr);
    delete m_tabs; // the lists with it
}

void KTRDeviceView::drawControls(const boost::property_tree::ptree& description)
{
    int x = 180;
    int y = 0;
    for (const auto& [unused, entry] : description.get_child("global_controls")) {
        if (entry.get<std::string>("control_type") == "labe") {
            const std::string name = entry.get<std::string>("name");
            const bool visible = entry.get<bool>("visible");
            if (name == "QVN P-Codes")
                x += 50;
            view().addLabel(x, y, name + " ", visible);
            continue;
        }
        const std::string name = entry.get<std::string>("control_name");
        const int left = x;
        view().addControl(entry, x, y, entry.get<std::string>("control_type") != "progressbar");
        if (name == kPCodesName && m_portNote == nullptr) {
            // Right above the selector and as wide as it, in the free end of the row before,
            // where a narrow window still shows it; shown when the data asks for it.
            const wxRect group = view().groupRect();
            m_portNote = new wxStaticText(&view(), wxID_ANY, kPCodeNoteText, wxPoint(group.x + left, group.y + y - 34));
            m_portNote->SetFont(view().GetFont());
            m_portNoteWidth = std::max(150, x - left - 4);
            m_portNoteBottom = group.y + y - 2;
            m_portNote->Wrap(m_portNoteWidth);
            m_portNote->Hide();
        }
        for (const RowBreak& row : kRowBreaks)
            if (name == row.name) {
                y += row.step;
                x = 10;
            }
    }

    // The windows are made only now: a list that was never created cannot be destroyed safely.
    m_tabs = new wxAuiNotebook();
    view().addTabControl(10, y, m_tabs, kTabsId);
    m_tabsCreated = true;
    m_pgnGrid = new GuiLib::GridTableListCtrlMFC("Grid N2K PGN Enable", kPgnWidths);
    m_sentenceGrid = new GuiLib::GridTableListCtrlMFC("Grid N183 Sent Enable", kSentenceWidths);
    m_pgnGrid->addListener(&view());
    m_sentenceGrid->addListener(&view());
    m_sentenceGrid->create(wxRect(), m_tabs, kSentenceGridId);
    m_sentenceGrid->SetFont(m_tabs->GetFont());
    m_tabs->AddPage(m_sentenceGrid, QuorKitLib::DBN183SentencesGridTableAdaptor::kPageLabel);
    m_pgnGrid->create(wxRect(), m_tabs, kPgnGridId);
    m_pgnGrid->SetFont(m_tabs->GetFont());
    m_tabs->AddPage(m_pgnGrid, QuorKitLib::DBElementN2KPGNsGridTableAdaptor::kPageLabel);
    m_tabs->SetSelection(0);
    // Tab from a list goes on through the page's controls, not into the tab strip.
    m_tabs->Bind(wxEVT_NAVIGATION_KEY, [this](wxNavigationKeyEvent& event) { view().onNavigationKey(event); });

    // A list made for a later description is handed the table the earlier one showed.
    view().gridBinding("n2k_pgns_grid").setList(m_pgnGrid);
    view().gridBinding("n183_sentences_grid").setList(m_sentenceGrid);
    fitTabsToColumns();
}

void KTRDeviceView::fitTabsToColumns()
{
    // The column titles are set with the tables, and in this window system's fonts they need
    // more room than the widths the lists start with: the tabs grow to show every column whole
    // beside the vertical scroll bar, and never shrink below their first width.
    if (!m_tabsCreated)
        return;
    int widest = 0;
    for (GuiLib::GridTableListCtrlMFC* grid : { m_pgnGrid, m_sentenceGrid }) {
        int columns = grid->GetRowLabelSize();
        for (int column = 0; column < grid->GetNumberCols(); ++column)
            if (grid->IsColShown(column))
                columns += grid->GetColSize(column);
        const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid);
        widest = std::max(widest, columns + std::max(scrollBar, 16) + grid->GetWindowBorderSize().x);
    }
    const int width = std::max(kTabsSize.x, widest + m_tabs->GetWindowBorderSize().x + 4);
    if (width != m_tabs->GetSize().x)
        m_tabs->SetSize(width, m_tabs->GetSize().y);
}

bool KTRDeviceView::get(const std::string& operation)
{
    return view().ui().callRoute("api/Config/" + operation, "get", std::string(), { view().document().getTitle() });
}

bool KTRDeviceView::put(
    const std::string& operation, const std::string& body, const std::vector<std::string>& parameters)
{
    return view().ui().callRoute("api/Config/" + operation, "put", body, parameters);
}

void KTRDeviceView::requestData()
{
    IConfigViewDocument& document = view().document();
    const std::string title = document.getTitle();
    if (document.getOrigin() == DocumentOrigin_e::FromFile) {
        if (!get("bind_data"))
            return;
        fitTabsToColumns();
        if (put("SetConfigData", document.getSelectedDataText(), { title }))
            get("all_data");
        return;
    }
    const std::shared_ptr<DocumentControls> controls = document.getControls();
    const std::uint64_t device = controls ? controls->getAttachedDevice() : 0;
    if (!get("bind_data"))
        return;
    fitTabsToColumns();
    // Only a document attached to a device has port settings to read: an offline one asks no one.
    if (device != 0 && !get("LoadDeviceSettings"))
        return;
    if (!get("all_data") || device == 0)
        return;
    put("AttachConfigToDevice", std::string(),
        { std::to_string(device), view().ui().isUnlockAdvanced() ? "1" : "0", title });
}

void KTRDeviceView::setRedraw(bool redraw)
{
    if (!m_tabsCreated)
        return;
    for (wxWindow* grid : { static_cast<wxWindow*>(m_pgnGrid), static_cast<wxWindow*>(m_sentenceGrid) }) {
        if (redraw) {
            if (grid->IsFrozen())
                grid->Thaw();
        } else {
            grid->Freeze();
        }
    }
}

void KTRDeviceView::refreshData()
{
    get("all_data");
}

void KTRDeviceView::dataApplied()
{
    if (m_portNote == nullptr)
        return;
    const std::shared_ptr<DocumentControls> controls = view().document().getControls();
    if (!controls)
        return;
    // A list shows its first entry for a value it does not hold: where the configuration has no
    // value chosen, it shows none.
    const auto noSetting = [&](const char* name) {
        const QuorKitLib::IUiClient* client = controls->findDescribed(name);
        auto* selector = dynamic_cast<QuorComboBoxMFC*>(view().controls().findControl(name));
        if (client == nullptr || selector == nullptr || QuorKitLib::showsAnItem(*client))
            return false;
        if (selector->GetSelection() != wxNOT_FOUND)
            selector->SetSelection(wxNOT_FOUND);
        return true;
    };
    const bool noBaudRate = noSetting(kBaudRateName);
    const bool noPCode = noSetting(kPCodesName);
    // The load is the characters a second over the rate: without a rate there is none to show.
    if (auto* load = dynamic_cast<QuorProgressCtrlMFC*>(view().controls().findControl(kTransmitLoadName))) {
        const wxString label = noBaudRate ? kLoadUnknownText : "";
        if (load->GetLabel() != label)
            load->SetLabel(label);
        // Every data reply that holds the bar shows its percentage again.
        load->setShowPercentage(noBaudRate ? 0 : 1);
    }
    const auto* pCodes = dynamic_cast<const QuorKitLib::SelectBaudRate*>(controls->findDescribed(kPCodesName));
    const bool reported = noPCode && pCodes != nullptr && pCodes->hasCurrent()
        && pCodes->current() == QuorKitLib::SelectPCodes::kSessionOnly && controls->getAttachedDevice() != 0;
    const bool sessionChosen
        = !noPCode && pCodes != nullptr && pCodes->getValue() == QuorKitLib::SelectPCodes::kSessionOnly;
    const char* note = noBaudRate ? (noPCode ? kNoPortSettingsNoteText : kNoBaudRateNoteText)
        : reported                ? kPCodeNoteText
        : noPCode                 ? kNoPCodeNoteText
        : sessionChosen           ? kSessionPCodeNoteText
                                  : nullptr;
    if (note != nullptr && m_portNote->GetLabel() != note) {
        m_portNote->SetLabel(note);
        m_portNote->Wrap(m_portNoteWidth);
        // Its lines end right above the selector, however many the text takes.
        m_portNote->SetSize(m_portNote->GetBestSize());
        m_portNote->Move(m_portNote->GetPosition().x, m_portNoteBottom - m_portNote->GetSize().y);
    }
    if ((note != nullptr) != m_portNote->IsShown())
        m_portNote->Show(note != nullptr);
}
