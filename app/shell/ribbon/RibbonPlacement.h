#pragma once

class wxWindow;

namespace Shell {

// Moves window (a ribbon panel) in its parent's child order to just before sibling, so that the
// page lays it out there; a null sibling leaves it last. Ribbon pages place their panels in
// child order and have no insert of their own.
void placeBefore(wxWindow* window, wxWindow* sibling);

} // namespace Shell
