#pragma once
#include <span>

namespace Shell {

// One command that shows a docking pane: the ribbon's File page button and the Ctrl+digit key
// both come from this table.
struct PaneCommand_s {
    int command; // a RibbonCommand_e
    const char* pane; // the pane's layout name
    const char* label;
    const char* tooltip;
    int digit; // Ctrl+digit shows the pane and puts the keyboard in it
    bool dataView; // exists only while the data view is enabled
};

std::span<const PaneCommand_s> paneCommands();
// Null for a command that shows no pane.
const PaneCommand_s* paneCommandOf(int command);

} // namespace Shell
