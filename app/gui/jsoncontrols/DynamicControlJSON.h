#pragma once
#include "app/gui/jsoncontrols/ICmdJSON.h"

class wxWindow;

namespace GUILib {

// Base of the page controls: each is at once a window and this. The holder sets window when it
// registers the control; warnings is set from the data of combo boxes only.
class DynamicControlJSON : public ICmdJSON {
public:
    wxWindow* window = nullptr;
    int warnings = 0;
};

} // namespace GUILib
