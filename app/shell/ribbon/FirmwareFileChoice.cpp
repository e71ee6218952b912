#include "app/shell/ribbon/FirmwareFileChoice.h"

#include "app/shell/ribbon/IRibbonFacade.h"

namespace Shell {

std::string chooseFirmwareFile(
    IRibbonFacade& facade, const std::string& documentsFolder, const FirmwareFilePicker& pick)
{
    const std::string last = facade.getLastFolder();
    const std::string path = pick(last.empty() ? documentsFolder : last);
    const std::size_t slash = path.find_last_of('/');
    if (!path.empty() && slash != std::string::npos)
        facade.setLastFolder(path.substr(0, slash + 1));
    return path;
}

} // namespace Shell
