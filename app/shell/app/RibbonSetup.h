#pragma once
#include "app/shell/ribbon/RibbonOptions.h"

#include <string>

namespace Shell {
class IRibbonFacade;
}

// The ribbon's hooks into the program: its boxes, the folder picker, the document viewer and the
// installed manuals. A port named on the command line is offered in the COM-port list.
Shell::RibbonOptions makeRibbonOptions(Shell::IRibbonFacade& facade, const std::string& commandLinePort);

// Starts the desktop's viewer for a document; the path is its one argument, never shell text.
bool launchDocumentViewer(const std::string& path);
