#pragma once
#include "app/shell/config/DeviceConfigPage.h"

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class UIManager;

namespace Shell {

// The dialog in which a configuration is set up: its device type, the preset it starts from
// and its name. The caller presets what is fixed, shows it with ShowModal and reads the
// results after wxID_OK. The only route it calls itself is the name check.
//
// Base model id and translate type are -1 until preset or chosen: 0 is a real translate type
// (the configuration read from the device), so an unset preset never picks it by accident.
class NewConfigWizard : public wxDialog {
public:
    NewConfigWizard(std::uint64_t device, const std::string& caption, UIManager& ui, DeviceConfigPage::Flags flags,
        wxWindow* parent = nullptr);

    // Shows the page with the presets. wxID_CANCEL at once, after an error box, when the type
    // is fixed but not one that can be set up here.
    int ShowModal() override;
    // What ShowModal does before the dialog appears; false when the wizard is refused.
    bool prepare();
    // OK: the page's checks, then its choices are kept and the wizard ends with wxID_OK.
    void onOk();

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    int baseModelId() const { return m_baseModelId; }
    void setBaseModelId(int id) { m_baseModelId = id; }
    int translateType() const { return m_translateType; }
    void setTranslateType(int type) { m_translateType = type; }
    std::uint64_t device() const { return m_device; }
    DeviceConfigPage& page() const { return *m_page; }

private:
    std::string m_name;
    int m_baseModelId = -1;
    int m_translateType = -1;
    std::uint64_t m_device = 0;
    DeviceConfigPage* m_page = nullptr;
};

} // namespace Shell
