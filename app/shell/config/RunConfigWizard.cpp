/*
 * Translates a request into page flags and presets, runs the wizard modally and copies results out
 * only after OK, so a cancelled run leaves the request and the pending document name as they were.
 */
#include "app/shell/config/RunConfigWizard.h"

#include "app/shell/app/UIManager.h"
#include "app/shell/config/NewConfigWizard.h"

namespace Shell {

bool runConfigWizard(UIManager& ui, ConfigWizardRequest& request)
{
    DeviceConfigPage::Flags flags;
    flags.enableType = !request.fromDevice && !request.edit;
    flags.enableStartWith = true;
    flags.enableName = !request.edit;
    flags.editMode = request.edit;
    flags.hideCurrentConfiguration = request.hideCurrentConfiguration;
    NewConfigWizard wizard(request.deviceId, request.caption, ui, flags);
    // A device read presets the base model alone; its translate type stays at -1 for the page.
    if (request.fromDevice || request.edit)
        wizard.setBaseModelId(request.baseModelId);
    if (request.edit) {
        wizard.setTranslateType(request.translateType);
        wizard.setName(request.presetName);
    }
    if (wizard.ShowModal() != wxID_OK)
        return false;
    ui.setNewDocName(wizard.name());
    request.baseModelId = wizard.baseModelId();
    request.translateType = wizard.translateType();
    return true;
}

} // namespace Shell
