#pragma once
#include <cstdint>
#include <string>

// The program's folders. Every folder path given here ends with '/'; none is created here
// (callers make what they need with createDirectoryTree). A folder that cannot be found raises
// QuorErr QVN_ERR_FOLDER_LOOKUP rather than giving a path that would start at the root.

enum KnownFolder_e {
    KnownFolderDocuments, // the user's documents folder
    KnownFolderDesktop, // the user's desktop folder
    KnownFolderCommonAppData, // the writable data folder shared by the program's parts
};

// The folder's path as the system knows it, without a trailing '/'.
std::string getKnownFolderPath(KnownFolder_e folder);

std::string getDocumentsFolder();
std::string getDesktopFolder();
std::string getCommonAppDataFolder();
// The system's temporary folder.
std::string getTempFolder();

std::string getLogsFolder(); // documents folder, "Quorvelin Logs/": default traffic-log folder
std::string getConfigsFolder(); // documents folder, "Quorvelin Configs/": saved configurations
std::string getSharedFolder(); // common data folder, "Quorvelin/Shared/"
std::string getQuopFolder(); // shared folder, "quop/": programming files, program information
std::string getWebFolder(); // shared folder, "web/": web content archives of IP devices
std::string getCustomGaugesFolder(); // shared folder, "custom/gauges/": custom gauge files

// Appends '/' unless the text already ends with one (an empty text gets one).
void ensureTrailingSeparator(std::string& path);

// The unpack folder's name for an archive of a model: the temporary folder, "unzip_", the
// model's name, '_', the name and '/'. The name must be a plain folder name (not empty, no
// separator, not "." or ".."), else std::invalid_argument: it must never name a folder above
// the temporary folder. Only a name: in a shared temporary folder anybody can make it first,
// so the program unpacks into folders of its own (PlatformLib::makePrivateFolder) instead.
std::string makeUnzipFolderPath(const std::string& name, std::uint16_t modelId);
