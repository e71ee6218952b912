#pragma once
#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;

namespace QuorKitLib {
class IGauge;
}

// What a new custom gauge starts from: "--blank--", a custom gauge or a gauge of the built-in
// catalogue, each shown by its template text. Enter chooses, Escape cancels.
class CustomGaugeTemplateDlg : public wxDialog {
public:
    static constexpr int kListId = 437;
    static constexpr const char* kBlank = "--blank--";

    // templates: not owned; they outlive the chooser's answer.
    CustomGaugeTemplateDlg(wxWindow* parent, std::vector<const QuorKitLib::IGauge*> templates);

    // The template of the chosen text (the last one of equal texts); null for "--blank--" and
    // before OK.
    const QuorKitLib::IGauge* chosen() const { return m_chosen; }
    wxListBox* list() const { return m_list; }
    // What OK does: takes the selected text's template and ends the dialog.
    void onOk();

private:
    std::vector<const QuorKitLib::IGauge*> m_templates;
    const QuorKitLib::IGauge* m_chosen = nullptr;
    wxListBox* m_list = nullptr;
};
