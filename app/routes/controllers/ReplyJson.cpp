/*
 * Builds the error and success replies through one helper and writes trees as indented JSON text.
 * A write that fails with a property-tree error becomes an empty optional, so a caller can fall
 * back on unwritableReplyJson.
 */
#include "app/routes/controllers/ReplyJson.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

std::optional<std::string> writeReplyJson(const boost::property_tree::ptree& tree)
{
    try {
        std::ostringstream out;
        boost::property_tree::write_json(out, tree, true);
        return out.str();
    } catch (const boost::property_tree::ptree_error&) {
        return std::nullopt;
    }
}

namespace {

std::optional<std::string> pairJson(
    const char* captionKey, const std::string& caption, const char* descriptionKey, const std::string& description)
{
    boost::property_tree::ptree tree;
    // With '\0' as the separator a dot in a key stays part of the name; the default would split it
    // into nested nodes.
    tree.put(boost::property_tree::ptree::path_type(captionKey, '\0'), caption);
    tree.put(boost::property_tree::ptree::path_type(descriptionKey, '\0'), description);
    return writeReplyJson(tree);
}

} // namespace

std::optional<std::string> errorReplyJson(const std::string& caption, const std::string& description)
{
    return pairJson("error_caption", caption, "error_description", description);
}

std::optional<std::string> successReplyJson(const std::string& caption, const std::string& description)
{
    return pairJson("success_caption", caption, "success_description", description);
}

std::string unwritableReplyJson()
{
    // Written by hand in the writer's layout, so it needs no tree and cannot fail the same way.
    return "{\n    \"error_caption\": \"IController::reply\",\n"
           "    \"error_description\": \"The reply could not be written\"\n}\n";
}
