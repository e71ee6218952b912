#pragma once
#include <string>

namespace PlatformLib {

enum class ZipExtractResult_e {
    Unpacked, // every entry was written below the destination
    CannotOpen, // no archive, or not a zip archive
    NoFolder, // the destination is not an existing folder
    Empty, // the archive holds no entries
    UnsafeEntry, // an entry would land outside the destination, or is a link: nothing written
    WriteFailed, // an entry could not be read or written; what was written stays
};

// Unpacks every entry of a zip archive into the destination folder, making the entries'
// sub-folders and replacing files of the same names. Every entry name is checked before
// anything is written: names that are absolute, carry a drive letter or a backslash, or climb
// out of the destination with ".." refuse the whole archive, and so do link entries, whose
// targets could lead later writes anywhere.
ZipExtractResult_e extractZip(const std::string& zipPath, const std::string& destinationFolder);

// Whether an entry name stays inside the folder it is unpacked into (the check above, as a
// name-only test).
bool isSafeZipEntryName(const std::string& name);

} // namespace PlatformLib
