#pragma once
#include <cstdint>
#include <string>

namespace PlatformLib {

enum class ZipExtractResult_e {
    Unpacked, // every entry was written below the destination
    CannotOpen, // no archive, not a zip archive, or one whose directory and entries disagree
    NoFolder, // the destination is not an existing folder
    Empty, // the archive holds no entries
    UnsafeEntry, // an entry would land outside the destination, or is a link, or a link in the
                 // destination lies on its way: nothing written
    WriteFailed, // an entry could not be read or written; what was written stays
    TooLarge, // more entries or bytes than the limits, or entries sharing their stored bytes
};

// What one archive may unpack to: far beyond any web page set or firmware archive, far below
// what fills a disk.
struct ZipLimits_s {
    std::uint64_t maxTotalBytes = 256ull * 1024 * 1024;
    std::uint64_t maxEntries = 10000;
};

// Unpacks every entry of a zip archive into the destination folder, making the entries'
// sub-folders and replacing files of the same names. Every entry name is checked before
// anything is written: names that are absolute, carry a drive letter or a backslash, or climb
// out of the destination with ".." refuse the whole archive, and so do link entries, whose
// targets could lead later writes anywhere. No link already in the destination is followed:
// one on an entry's way refuses the archive. The archive is opened with consistency checks;
// one whose entries overlap (their stored bytes together exceed the archive) or that exceeds
// the limits is refused before anything is written, and the bytes written are counted against
// the limit as well, whatever the entries declare.
ZipExtractResult_e extractZip(
    const std::string& zipPath, const std::string& destinationFolder, const ZipLimits_s& limits = {});

// Whether an entry name stays inside the folder it is unpacked into (the check above, as a
// name-only test). "./" and "." name the folder itself and are accepted.
bool isSafeZipEntryName(const std::string& name);

} // namespace PlatformLib
