#pragma once
#include "app/gui/listview/GridTableListCtrlMFC.h"
#include "app/shell/views/QuorDeviceView.h"

#include <wx/aui/auibook.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

// The gateway family's part of a configuration view: the global controls (base configuration,
// estimated NMEA 0183 transmit load, serial baud rate, P-codes) in rows at the top, and under
// them the NMEA 0183 sentence and NMEA 2000 PGN tables in a tab control, bound to the
// document's tables in the Config controller.
class KTRDeviceView : public QuorDeviceView {
public:
    static constexpr int kTabsId = 394;
    static constexpr int kPgnGridId = 388;
    static constexpr int kSentenceGridId = 389;
    // The tab control's size as laid out; it grows wider for its tables' columns.
    static inline const wxSize kTabsSize { 570, 622 };

    explicit KTRDeviceView(CQuorvelinToolkitView& view);
    ~KTRDeviceView() override;

    // Reads "global_controls"; the tables come after the last control.
    void drawControls(const boost::property_tree::ptree& description) override;
    // Stops at the first request that fails (its error has been shown).
    void requestData() override;
    void setRedraw(bool redraw) override;
    void refreshData() override;
    // Shows the port settings note while the configuration has no baud rate or no P-code chosen
    // (the selector then shows none), saying why where the gateway reported its session state,
    // or has the session state chosen, saying what a send of it does.
    void dataApplied() override;

    wxAuiNotebook* tabs() const { return m_tabs; }
    GuiLib::GridTableListCtrlMFC* pgnGrid() const { return m_pgnGrid; }
    GuiLib::GridTableListCtrlMFC* sentenceGrid() const { return m_sentenceGrid; }
    // Right above the P-code selector: says that the configuration has no baud rate or no P-code
    // setting (a file that gave none, or a read of a gateway that reported only the session
    // state the program's own link asks for, which a gateway never keeps), which a send leaves
    // alone; or that the P-code chosen lasts for the gateway's session only. Null until the
    // controls are laid out.
    wxStaticText* portSettingsNote() const { return m_portNote; }
    static constexpr const char* kPCodeNoteText = "The gateway gave its session state only: no P-code setting.";
    static constexpr const char* kNoPCodeNoteText = "No P-code setting: a send leaves the gateway's own.";
    static constexpr const char* kSessionPCodeNoteText
        = "Session only: a send turns the P-codes on until the gateway's next start; its setting stays.";
    static constexpr const char* kNoBaudRateNoteText
        = "No baud rate setting: a send leaves the gateway's own; the load is not known.";
    static constexpr const char* kNoPortSettingsNoteText
        = "No baud rate or P-code setting: a send leaves the gateway's own; the load is not known.";
    // The transmit-load bar without a baud rate, in place of its percentage (the note says why).
    static constexpr const char* kLoadUnknownText = "?";

private:
    bool get(const std::string& operation);
    // Widens the tab control until the widest table's columns are seen whole.
    void fitTabsToColumns();
    bool put(const std::string& operation, const std::string& body, const std::vector<std::string>& parameters);

    // Windows: children of the view (the grids of the tab control) once created; destroyed
    // here, with the family, when a later description replaces it.
    wxAuiNotebook* m_tabs = nullptr;
    GuiLib::GridTableListCtrlMFC* m_pgnGrid = nullptr;
    GuiLib::GridTableListCtrlMFC* m_sentenceGrid = nullptr;
    bool m_tabsCreated = false;
    wxStaticText* m_portNote = nullptr; // a child of the view, destroyed with the family
    int m_portNoteWidth = 150;
    int m_portNoteBottom = 0;
};
