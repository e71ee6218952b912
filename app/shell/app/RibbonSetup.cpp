/*
 * Fills the ribbon's options with callbacks into the program, through which the ribbon shows
 * boxes, picks a folder, opens documents and runs the gauge manager.
 */
#include "app/shell/app/RibbonSetup.h"

#include "app/shell/app/MessageBoxes.h"
#include "app/shell/gauges/CustomGaugeManDlg.h"
#include "platform/process/StartProgram.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

bool launchDocumentViewer(const std::string& path)
{
    return PlatformLib::startProgram({ "xdg-open", path });
}

Shell::RibbonOptions makeRibbonOptions(Shell::IRibbonFacade& facade, const std::string& commandLinePort)
{
    Shell::RibbonOptions options;
    // Kept as a bare pointer, so the facade must outlive the ribbon that uses these options.
    options.facade = &facade;
    options.ask = [](const std::string& caption, const std::string& text, long style) {
        return ShowMessageBox(nullptr, caption, text, style);
    };
    // Cancelling the dialog yields an empty string.
    options.chooseFolder = [](const std::string& initial) {
        // Owned by the main window: without an owner the dialog takes the active window, which
        // is the ribbon's popup panel when the ribbon is narrow, and is deleted with it.
        return wxDirSelector("Set Logging save location", wxString::FromUTF8(initial), wxDD_DEFAULT_STYLE,
            wxDefaultPosition, wxTheApp->GetTopWindow())
            .utf8_string();
    };
    options.launchDocument = launchDocumentViewer;
    const wxFileName program(wxStandardPaths::Get().GetExecutablePath());
    options.helpFolders = Shell::helpFolders(program.GetPath().utf8_string());
    // An empty port and "Offline" are not added; a port such as /dev/ttyUSB0 is, with the same
    // text in both fields.
    if (!commandLinePort.empty() && commandLinePort != "Offline")
        options.keptPorts.push_back({ commandLinePort, commandLinePort });
    options.openGaugeManager = [](const std::map<int, int>& columnWidths) {
        CustomGaugeManDlg manager(columnWidths, nullptr, [](const std::string& caption, const std::string& text, long style) {
            return ShowMessageBox(nullptr, caption, text, style);
        });
        // Blocks until the dialog closes, which is why the dialog can live on the stack.
        manager.ShowModal();
    };
    return options;
}
