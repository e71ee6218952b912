#include "app/config/documents/DocumentJson.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

std::string writeDocumentJson(const boost::property_tree::ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_json(out, tree, true);
    return out.str();
}

boost::property_tree::ptree readDocumentJson(const std::string& text)
{
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

void appendListEntry(boost::property_tree::ptree& list, const boost::property_tree::ptree& entry)
{
    list.push_back(boost::property_tree::ptree::value_type("", entry));
}
