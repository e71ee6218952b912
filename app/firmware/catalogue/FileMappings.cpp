/*
 * Looks up the web file that belongs to a firmware file in a JSON index. The text is parsed under
 * size and depth limits, and the entries are then searched in order for an exact name match.
 */
#include "app/firmware/catalogue/FileMappings.h"

#include "common/errors/QVNErrorCode.h"
#include "common/json/BoundedJson.h"

#include <boost/property_tree/json_parser/error.hpp>
#include <boost/property_tree/ptree.hpp>

namespace QuorKitLib {

CommonLib::JsonLimits_s fileMappingsJsonLimits()
{
    // The index nests three deep (the index, its list, an entry).
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = 16;
    return limits;
}

int findMappedWebFile(std::string_view indexText, const std::string& firmwareName, std::string& webFile)
{
    namespace pt = boost::property_tree;
    // Cleared first, so that a failed lookup leaves no earlier name behind.
    webFile.clear();
    try {
        pt::ptree index;
        if (CommonLib::readBoundedJson(indexText, fileMappingsJsonLimits(), index) != CommonLib::JsonBound_e::Within)
            return QVN_ERR_QUOP_MAPPING_JSON;
        for (const auto& element : index.get_child("Files_mapping")) {
            // Both members are required: an entry lacking one throws and fails the lookup, even if
            // a later entry would match.
            const std::string product = element.second.get<std::string>("product_firmware_file");
            const std::string web = element.second.get<std::string>("web_file");
            if (product == firmwareName) {
                webFile = web;
                return 0;
            }
        }
    } catch (const pt::ptree_error&) {
        return QVN_ERR_QUOP_MAPPING_JSON;
    }
    // The index was readable but has no entry for this firmware.
    return QVN_ERR_FILE_CANNOT_OPEN;
}

} // namespace QuorKitLib
