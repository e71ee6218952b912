#pragma once
#include "app/shell/documents/DocumentServices.h"

class UIManager;

namespace Shell {

// Runs the configuration wizard for a document: the page's lists follow what the document asks
// (a type fixed by a device or an edit, a name fixed by an edit); on OK the chosen name becomes
// the facade's pending document name and the chosen base model and translate type go back in the
// request. True on OK.
bool runConfigWizard(UIManager& ui, ConfigWizardRequest& request);

} // namespace Shell
