#pragma once
#include <string>

// Unpacks a zip archive into an existing folder, replacing files of the same names. False when
// the archive cannot be read or holds no entries, when the folder does not exist, when an entry
// could not be written, and when any entry would land outside the folder ("..", absolute
// names, links): such an archive is refused before anything is written.
bool unzipWithShell(const std::string& zipPath, const std::string& destinationFolder);
