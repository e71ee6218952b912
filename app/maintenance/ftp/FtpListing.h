#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace BLLayerLib {

// One entry of a folder listing as the device's FTP server sent it.
struct FtpListEntry_s {
    std::string name;
    bool isDirectory = false;
};

// Reads the reply of a LIST command: lines in the Unix "ls -l" form ("drwxr-xr-x 2 u g 0 Dec 13
// 14:00 name") or the DOS form ("12-13-26  02:00PM  <DIR>  name"). Lines of neither form, the
// "total" line and link entries (whose targets could be anywhere) are left out. Names are
// returned as listed: whether they can be used as a path segment is isPlainListedName's call.
std::vector<FtpListEntry_s> parseFtpListing(std::string_view text);

// Whether a listed name can be joined to its folder's path as one segment: not empty, not "."
// or "..", and without a separator or a control character (a name carrying CR LF would add a
// command of the device's choosing to the next one we send).
bool isPlainListedName(std::string_view name);

} // namespace BLLayerLib
