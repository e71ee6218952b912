// Feeds arbitrary bytes, as an IP device's FTP server could send them in reply to LIST, to the
// listing reader, and checks that every name it returns either passes the path-segment check
// or is one that the check refuses for a reason it states. Any read outside the bytes is a
// finding.
#include "app/maintenance/ftp/FtpListing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& entry : BLLayerLib::parseFtpListing(text)) {
        if (entry.name.empty() || entry.name.size() > size)
            std::abort();
        if (BLLayerLib::isPlainListedName(entry.name)
            && (entry.name == "." || entry.name == ".." || entry.name.find('/') != std::string::npos
                || entry.name.find('\n') != std::string::npos))
            std::abort();
    }
    return 0;
}
