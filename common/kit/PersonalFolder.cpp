/*
 * Gives the platform's documents folder with trailing slashes cut off.
 */
#include "common/kit/PersonalFolder.h"

#include "platform/folders/Folders.h"

namespace QuorKitLib {

std::string getPersonalFolderPath()
{
    std::string folder = PlatformLib::documentsFolder();
    // The size test keeps a lone "/" and guards back() against an empty text.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

} // namespace QuorKitLib
