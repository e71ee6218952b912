/*
 * Holds the fixed table that ties each pane command to its layout name, texts and key digit, and
 * offers it whole for building buttons or by command id for running one.
 */
#include "app/shell/ribbon/PaneCommands.h"

#include "app/shell/ribbon/RibbonCommands.h"

#include <array>

namespace Shell {

namespace {

// The pane names are handed to IRibbonHost::showPane as they stand, so they must match the
// layout's names exactly.
constexpr std::array<PaneCommand_s, 7> kPaneCommands { {
    { CMD_SHOW_CAN_DEVICES, "deviceList", "Show CAN Devices", "Make Serial/CAN Device List window visible", 1, false },
    { CMD_SHOW_IP_DEVICES, "ipDeviceList", "Show IP Devices", "Make IP Device List window visible", 2, false },
    { CMD_SHOW_PROPERTIES, "properties", "Show Properties", "Make Properties window visible", 3, false },
    { CMD_SHOW_OUTPUT, "output", "Show Output", "Make Ouput window visible", 4, false },
    { CMD_SHOW_CAN_DATA, "canData", "Show CAN Data", "Make Data View window visible", 5, true },
    { CMD_SHOW_IP_DATA, "ipData", "Show IP Data", "Make IP Data View window visible", 6, true },
    { CMD_SHOW_DETAILS, "details", "Show Details", "Make Message Details window visible", 7, true },
} };

} // namespace

std::span<const PaneCommand_s> paneCommands()
{
    // The table has static storage, so the span and the pointers from paneCommandOf stay valid.
    return kPaneCommands;
}

const PaneCommand_s* paneCommandOf(int command)
{
    for (const PaneCommand_s& entry : kPaneCommands)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

} // namespace Shell
