#pragma once
#include "common/json/JsonShape.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <string_view>

namespace CommonLib {

// Reads JSON that comes from outside the program (a file, a device's reply) into tree: measures
// the text and, only when it is within the limits, has the property tree's reader read those
// same bytes. The check and the read therefore always see one text: a caller that changed the
// text after measuring it, or measured another copy, could let through what the check refused.
// Answers the limit that was passed, with tree left empty, or Within; text that is not JSON
// raises the reader's json_parser_error, as read_json does.
JsonBound_e readBoundedJson(std::string_view text, const JsonLimits_s& limits, boost::property_tree::ptree& tree);

} // namespace CommonLib
