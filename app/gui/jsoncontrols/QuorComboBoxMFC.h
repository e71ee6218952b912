#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"

#include <wx/odcombo.h>

#include <string>
#include <vector>

// A drop-down list of a configuration page that draws its own items: centred texts, and a light
// red background under the selection field and every item while its data carries warnings.
// Hidden until its data shows it. Its entry changes only by the user's pick (with the pointer or
// the keys), which is the entry at the position picked; the mouse wheel over the closed list
// scrolls the page.
class QuorComboBoxMFC : public wxOwnerDrawnComboBox, public GUILib::DynamicControlJSON {
public:
    // 0x8080FF as the page's colours are written (blue, green, red): red 255, green 128, blue 128.
    static constexpr unsigned char kWarningRed = 255;
    static constexpr unsigned char kWarningGreen = 128;
    static constexpr unsigned char kWarningBlue = 128;

    QuorComboBoxMFC() = default;
    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Counts only a confirmed selection, which it selects again.
    bool onCommand(unsigned int controlId, unsigned int code) override;
    // Reads "size" (not used), "values", "cur_selection", "warnings" and "visible". A current
    // text that is none of the values is shown with no entry selected, and so is one given with
    // "cur_selection_shown", the words it is shown by in place of an entry of its text. The
    // values and the current text are shown as ShownText writes them.
    void applyJson(const boost::property_tree::ptree& entry) override;

    // The values as the data gives them; the list shows each as ShownText writes it.
    const std::vector<std::string>& values() const { return m_values; }
    // The value of the selected entry as the data gives it; empty when none is selected.
    std::string selectedValue() const;

#ifdef __WXGTK__
    // Leaves the wheel that passes over the closed list to the page under it.
    bool GTKProcessEvent(wxEvent& event) const override;
#endif

protected:
    // The list opens on the screen: a field that runs past the screen's right edge (the page's
    // gauge lists at 1024x700) has it moved left until its right edge is the screen's.
    void DoShowPopup(const wxRect& rect, int flags) override;
    // The closed field of a list that runs past its page's right edge shows its entry from its
    // left end, where the page shows it; every other field and item shows it centred.
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

private:
    void onSelected(wxCommandEvent& event);
    // The field ends beyond its page's right edge while the page is scrolled to its left end.
    bool runsPastItsPage() const;

    std::vector<std::string> m_values;
};
