#pragma once
#include <wx/panel.h>

#include <string>

class UIManager;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace Shell {

class NewConfigWizard;

// The one page of the configuration wizard: the device type ("Type"), the preset the
// configuration starts from ("Start with") and its name. The lists come from the UI facade's
// configuration types; the wizard's presets choose their entries.
class DeviceConfigPage : public wxPanel {
public:
    static constexpr int kMaxNameLength = 30;
    static constexpr int kInfoId = 399;
    static constexpr int kTypeId = 349;
    static constexpr int kStartWithId = 393;
    static constexpr int kNameId = 350;
    // The Start-with entry that stands for the configuration read from the device.
    static constexpr int kCurrentConfiguration = 0;

    struct Flags {
        bool enableType = true;
        bool enableStartWith = true;
        bool enableName = true;
        bool editMode = false;
        bool hideCurrentConfiguration = false;
    };

    DeviceConfigPage(NewConfigWizard& wizard, UIManager& ui, Flags flags);

    // Fills the lists, selects the wizard's presets and sets the explanation; false when the
    // type is fixed by the caller but not a type the lists offer.
    bool initialise();
    // Whether OK may end the wizard: a name is given and, for a new configuration, not in use.
    // Each refusal has shown its box.
    bool validate();
    // The choices into the wizard.
    void storeResults();

    wxChoice* typeList() const { return m_type; }
    wxChoice* startWithList() const { return m_startWith; }
    wxTextCtrl* nameBox() const { return m_name; }
    wxStaticText* infoText() const { return m_info; }
    // "Max 30 characters" below the name; red while the last key or paste went beyond it.
    wxStaticText* nameLimitText() const { return m_nameLimit; }
    bool showsNameLimitMet() const { return m_nameLimitMet; }

private:
    void build();
    void fillTypes();
    void fillStartWith();
    static bool selectId(wxChoice& list, int id);
    static int selectedId(const wxChoice& list);
    void showNameLimitMet(bool met);
    // The name the box holds: the wizard's own, byte for byte, where the box still shows it as
    // given (nameFromBox), else the text typed.
    std::string enteredName() const;

    NewConfigWizard& m_wizard;
    UIManager& m_ui;
    Flags m_flags;
    wxStaticText* m_info = nullptr;
    wxChoice* m_type = nullptr;
    wxChoice* m_startWith = nullptr;
    wxTextCtrl* m_name = nullptr;
    std::string m_givenName;
    wxStaticText* m_nameLimit = nullptr;
    bool m_nameLimitMet = false;
};

} // namespace Shell
