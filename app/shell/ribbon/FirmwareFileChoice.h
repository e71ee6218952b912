#pragma once
#include <functional>
#include <string>

namespace Shell {

class IRibbonFacade;

// The picker of an upgrade's firmware file: the chosen path, empty when the user cancelled.
using FirmwareFilePicker = std::function<std::string(const std::string& startFolder)>;

// The firmware file of an upgrade from a file. The picker opens in the folder of the file chosen
// last (the facade keeps it in the settings file, so it holds across runs), or in the documents
// folder while none was; the chosen file's folder, with its separator, is kept for next time.
std::string chooseFirmwareFile(
    IRibbonFacade& facade, const std::string& documentsFolder, const FirmwareFilePicker& pick);

} // namespace Shell
