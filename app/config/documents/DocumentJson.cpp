/*
 * Turns property trees into JSON text and back, and carries names whose bytes may not be valid
 * text. putNameBytes and nameBytesOf are a pair: what the first adds beside the member, the second
 * prefers when reading.
 */
#include "app/config/documents/DocumentJson.h"

#include "common/support/HexDigits.h"
#include "common/support/ShownText.h"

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

void putNameBytes(boost::property_tree::ptree& tree, const std::string& member, const std::string& bytes)
{
    const std::string text = CommonLib::textOfBytes(bytes);
    tree.put(member, text);
    // Bytes 41 80 give the text A\x80, which differs from them, so their hexadecimal text is
    // added.
    if (text != bytes)
        tree.put(member + "_bytes", hexText(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
}

std::string nameBytesOf(const boost::property_tree::ptree& tree, const std::string& member)
{
    const std::string text = tree.get<std::string>(member);
    std::vector<std::uint8_t> bytes;
    // Hexadecimal text that does not decode is passed over for the member's text.
    if (const auto given = tree.get_optional<std::string>(member + "_bytes"); given && bytesOfHexText(*given, bytes))
        return std::string(bytes.begin(), bytes.end());
    return text;
}

void appendListEntry(boost::property_tree::ptree& list, const boost::property_tree::ptree& entry)
{
    list.push_back(boost::property_tree::ptree::value_type("", entry));
}
