#pragma once
#include "app/shell/ribbon/ComPortList.h"
#include "app/shell/ribbon/FirmwarePatchRequest.h"
#include "app/shell/ribbon/HelpDocuments.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Shell {

class IConfigCommandHost;
class IRibbonFacade;

// What the program hands the main window for its ribbon. Without a facade the window has no
// ribbon (the pane tests build it so).
struct RibbonOptions {
    IRibbonFacade* facade = nullptr; // not owned; outlives the window
    // Asks the user (caption, text, wx style); answers wxYES, wxNO, wxOK or wxCANCEL.
    std::function<int(const std::string&, const std::string&, long)> ask;
    // A folder picker starting at the given folder; empty when the user cancelled.
    std::function<std::string(const std::string&)> chooseFolder;
    DocumentLauncher launchDocument;
    std::vector<std::string> helpFolders;
    // The ribbon's look at start (a Style menu id), and where a newly chosen one is kept.
    int look = 214;
    std::function<void(int)> storeLook;
    // Ports offered although the machine does not list them (the one named on the command line).
    std::vector<ComPortList::Entry> keptPorts;
    // Runs the custom gauge manager, modal, given the widths of its editors' point columns
    // (column index to pixels).
    std::function<void(const std::map<int, int>&)> openGaugeManager;
    // The firmware file picker opening in the given folder (empty: cancelled) and the firmware
    // patch dialog; when unset, a file dialog for "*.zip" files and the modal dialog.
    std::function<std::string(const std::string&)> chooseFirmwareFile;
    std::function<void(const FirmwarePatchRequest&)> runPatchDialog;
    // The program's configuration documents, for the configuration commands; null (not owned)
    // leaves those commands disabled.
    IConfigCommandHost* configHost = nullptr;
};

} // namespace Shell
