#pragma once
#include "app/gui/controls/CMFCRibbonColorComboBox.h"

namespace Shell {

// The COM-port combo: besides its list, the face shows the port state's colour too (yellow
// offline, green open, red failed), so the state is seen without opening the list.
class PortStateComboBox : public CMFCRibbonColorComboBox {
public:
    PortStateComboBox(wxWindow* parent, wxWindowID id, int width);

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;
};

} // namespace Shell
