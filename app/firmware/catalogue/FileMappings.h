#pragma once
#include "common/json/JsonShape.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace QuorKitLib {

// The index of web-content archives, "file_mappings.json" in the shared folder:
// {"Files_mapping": [{"product_firmware_file": NAME, "web_file": ARCHIVE}, ...]}. It comes with
// the programming files, from outside the program. An index lists a few entries; a file larger
// than kFileMappingsMaxBytes, or nested deeper than the limits say, is no index and is not read.
constexpr std::size_t kFileMappingsMaxBytes = 1024 * 1024;
CommonLib::JsonLimits_s fileMappingsJsonLimits();

// The archive the first entry for the firmware file's name maps it to: 0 with webFile set;
// QVN_ERR_FILE_CANNOT_OPEN when no entry names the file; QVN_ERR_QUOP_MAPPING_JSON when the text
// is no index (not JSON, beyond the limits, the list or a member missing).
int findMappedWebFile(std::string_view indexText, const std::string& firmwareName, std::string& webFile);

} // namespace QuorKitLib
