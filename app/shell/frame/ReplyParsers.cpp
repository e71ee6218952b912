/*
 * Reads the caption and description out of a JSON reply; the error and success parsers share one
 * helper and differ only in the member names they pass to it.
 */
#include "app/shell/frame/ReplyParsers.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

namespace Shell {

namespace {

void parseReply(const std::string& reply, const char* captionKey, const char* descriptionKey, std::string& caption,
    std::string& description)
{
    // The outputs are emptied before the reply is read, so neither may be the same string as the
    // reply. A caller that catches the error finds no values from an earlier reply.
    caption.clear();
    description.clear();
    std::istringstream in(reply);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    // Both read before either is given out: a reply missing one member gives neither.
    std::string readCaption = tree.get<std::string>(captionKey);
    std::string readDescription = tree.get<std::string>(descriptionKey);
    caption = std::move(readCaption);
    description = std::move(readDescription);
}

} // namespace

void parseErrorReply(const std::string& reply, std::string& caption, std::string& description)
{
    parseReply(reply, "error_caption", "error_description", caption, description);
}

void parseSuccessReply(const std::string& reply, std::string& caption, std::string& description)
{
    parseReply(reply, "success_caption", "success_description", caption, description);
}

} // namespace Shell
