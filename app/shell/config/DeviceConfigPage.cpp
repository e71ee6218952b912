/*
 * Lets the user choose a device type, a starting preset and a name, and carries them between the
 * controls and the wizard. The constructor only builds the controls; initialise fills them from
 * the wizard's presets and the facade's type lists, which must be loaded by then. Each list entry
 * carries its id as client data, and the type selected decides what the Start-with list offers.
 * When the wizard is to end, validate comes first and storeResults then writes the choices back.
 */
#include "app/shell/config/DeviceConfigPage.h"

#include "app/gui/controls/ClosedListWheel.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/config/NameInBox.h"
#include "app/shell/config/NewConfigWizard.h"

#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdio>

namespace Shell {

namespace {

const char* const kCaption = "Config wizard";

const char* const kEditText = "Edit device configuration, please change the 'Starting with' option below.";
const char* const kBlankDeviceText
    = "The configuration read from the device is blank (as no configuration sent to device previously), please "
      "select the required 'Starting with' configuration below and then give this new configuration a meaningful "
      "name.";
const char* const kNewText = "New device configuration, please select the device 'Type' below (ZAV-1, KTR-1 etc.), "
                             "then the required 'Starting with' configuration and finally give this new "
                             "configuration a meaningful name.";

// The id itself is stored in the pointer's value, so there is nothing to allocate or free: id 7
// becomes the pointer value 7, and selectedId turns it back into 7. Such a pointer must never be
// dereferenced.
void* idData(int id)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
}

} // namespace

DeviceConfigPage::DeviceConfigPage(NewConfigWizard& wizard, UIManager& ui, Flags flags)
    : wxPanel(&wizard, wxID_ANY)
    , m_wizard(wizard)
    , m_ui(ui)
    , m_flags(flags)
{
    build();
}

void DeviceConfigPage::build()
{
    m_info = new wxStaticText(this, kInfoId, "Info text here");
    const wxSize field = wxSize(ConvertDialogToPixels(wxSize(188, 0)).x, -1);
    // Sorted by name, so an entry's position says nothing about its place in the facade's list;
    // entries are found by id instead.
    m_type = new wxChoice(this, kTypeId, wxDefaultPosition, field, 0, nullptr, wxCB_SORT);
    m_startWith = new wxChoice(this, kStartWithId, wxDefaultPosition, field);
    m_name = new wxTextCtrl(this, kNameId, wxEmptyString, wxDefaultPosition, field);

    auto* grid = new wxFlexGridSizer(2, ConvertDialogToPixels(wxSize(16, 8)));
    const auto label = [this](const char* text) {
        auto* shown = new wxStaticText(this, wxID_ANY, text);
        shown->SetMinSize(wxSize(ConvertDialogToPixels(wxSize(45, 0)).x, -1));
        return shown;
    };
    grid->Add(label("Type"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_type, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(label("Start with"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_startWith, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(label("Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_name, 0, wxALIGN_CENTER_VERTICAL);
    // The box takes no more than its length; below it the limit, red once typing met it.
    m_nameLimit = new wxStaticText(this, wxID_ANY, wxString::Format("Max %d characters", kMaxNameLength));
    // Fills the label column of the fourth row, so that the limit text lands below the name box.
    grid->AddSpacer(0);
    grid->Add(m_nameLimit);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxSize margin = ConvertDialogToPixels(wxSize(23, 10));
    sizer->Add(m_info, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin.x);
    sizer->Add(grid, 0, wxLEFT | wxRIGHT | wxTOP | wxBOTTOM, margin.x);
    SetSizer(sizer);
    // At least as wide as the page was drawn; as high as its rows need.
    SetMinSize(wxSize(ConvertDialogToPixels(wxSize(298, 0)).x, -1));

    // Only a choice of the user raises this event, not SetSelection, which is why initialise calls
    // fillStartWith itself.
    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { fillStartWith(); });
    m_name->Bind(wxEVT_TEXT_MAXLEN, [this](wxCommandEvent&) { showNameLimitMet(true); });
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        showNameLimitMet(false);
        // Lets the event travel on to other handlers of the text change.
        event.Skip();
    });
    GuiLib::passWheelWhileClosed(*m_type);
    GuiLib::passWheelWhileClosed(*m_startWith);
}

void DeviceConfigPage::showNameLimitMet(bool met)
{
    // Only a change of state goes further, so holding a key down at the limit rings the bell once,
    // and ordinary typing does not repaint the label.
    if (met == m_nameLimitMet)
        return;
    m_nameLimitMet = met;
    m_nameLimit->SetForegroundColour(met ? wxColour(255, 0, 0) : GetForegroundColour());
    m_nameLimit->Refresh();
    if (met)
        wxBell();
}

// When no entry has the id, the selection stays as it was, which after a fill is the first entry.
bool DeviceConfigPage::selectId(wxChoice& list, int id)
{
    for (unsigned item = 0; item < list.GetCount(); ++item)
        if (reinterpret_cast<std::intptr_t>(list.GetClientData(item)) == id) {
            list.SetSelection(static_cast<int>(item));
            return true;
        }
    return false;
}

int DeviceConfigPage::selectedId(const wxChoice& list)
{
    const int item = list.GetSelection();
    // The result 0 is also the value of kCurrentConfiguration, so it does not prove that nothing
    // is selected; fillStartWith tests the selection itself for that reason.
    if (item == wxNOT_FOUND)
        return 0;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(list.GetClientData(static_cast<unsigned>(item))));
}

void DeviceConfigPage::fillTypes()
{
    m_type->Clear();
    for (const auto& [name, id] : m_ui.getConfigTypes())
        m_type->Append(wxString::FromUTF8(name), idData(id));
    // The first entry in sorted order, not necessarily the first type the facade lists.
    if (m_type->GetCount() > 0)
        m_type->SetSelection(0);
}

void DeviceConfigPage::fillStartWith()
{
    // Cleared before the test, so that no presets of an earlier type remain when no type is
    // selected.
    m_startWith->Clear();
    if (m_type->GetSelection() == wxNOT_FOUND)
        return;
    for (const auto& [name, id] : m_ui.getBasedOnTypes(selectedId(*m_type))) {
        // With the flag set, a type offering the ids 0, 5 and 9 shows only 5 and 9, and 5 becomes
        // the selection.
        if (id == kCurrentConfiguration && m_flags.hideCurrentConfiguration)
            continue;
        m_startWith->Append(wxString::FromUTF8(name), idData(id));
    }
    if (m_startWith->GetCount() > 0)
        m_startWith->SetSelection(0);
}

bool DeviceConfigPage::initialise()
{
    fillTypes();
    // The type has to be selected before fillStartWith runs, since the presets are looked up by
    // it. The result is kept for the check at the end.
    const bool typeListed = selectId(*m_type, m_wizard.baseModelId());
    fillStartWith();
    // The result is ignored: a preset that is not offered leaves the first entry selected.
    selectId(*m_startWith, m_wizard.translateType());
    // Kept as given, because enteredName needs the original to tell an untouched name from a typed
    // one.
    m_givenName = m_wizard.name();
    m_name->SetValue(nameInBox(m_givenName));

    m_type->Enable(m_flags.enableType);
    m_startWith->Enable(m_flags.enableStartWith);
    m_name->Enable(m_flags.enableName);

    // Edit mode takes precedence over the device: device 5 gets the blank-device text only outside
    // edit mode, and device 0 then gets the text for a new configuration.
    const char* info = kNewText;
    if (m_flags.editMode)
        info = kEditText;
    else if (m_wizard.device() != 0)
        info = kBlankDeviceText;
    m_info->SetLabel(info);
    // Wrap breaks the label's present text into lines, so it has to follow SetLabel.
    m_info->Wrap(ConvertDialogToPixels(wxSize(250, 0)).x);
    m_name->SetMaxLength(kMaxNameLength);
    // The explanation's new height moves the rows below it.
    Layout();
    GetParent()->Fit();
    GetParent()->Layout();

    // A missing type is refused only when the type list is disabled; otherwise the user can still
    // pick another one.
    if (!m_flags.enableType && !typeListed) {
        // The first type of the list would be another family's: its presets do not fit the device.
        char text[256];
        std::snprintf(text, sizeof text,
            "There is no configuration type %d in the list of types, so this configuration cannot be set up.",
            m_wizard.baseModelId());
        ShowErrorBox(this, kCaption, text);
        return false;
    }
    return true;
}

bool DeviceConfigPage::validate()
{
    const std::string name = enteredName();
    if (name.empty()) {
        ShowErrorBox(this, kCaption, "Please enter valid name");
        return false;
    }
    // The uniqueness route is asked only for a new configuration; an edited one may keep its name.
    if (m_flags.editMode)
        return true;
    const std::optional<bool> unique = m_ui.checkConfigNameUnique(name, m_wizard.device());
    if (!unique)
        return false; // the facade has shown why the check failed
    if (!*unique) {
        char text[256];
        // A long name is cut to fit the buffer, as snprintf writes at most 255 bytes and the
        // terminator.
        std::snprintf(text, sizeof text, "The config: '%s' is already opened", name.c_str());
        ShowErrorBox(this, kCaption, text);
        return false;
    }
    return true;
}

// Checks nothing itself, so it belongs after a validate that returned true. A disabled list still
// gives its selected id.
void DeviceConfigPage::storeResults()
{
    m_wizard.setName(enteredName());
    m_wizard.setBaseModelId(selectedId(*m_type));
    m_wizard.setTranslateType(selectedId(*m_startWith));
}

std::string DeviceConfigPage::enteredName() const
{
    return nameFromBox(m_name->GetValue(), m_givenName);
}

} // namespace Shell
