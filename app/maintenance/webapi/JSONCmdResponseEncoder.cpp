/*
 * Writes the reply text a command should get, and reads a received reply back into the same result
 * tree.
 */
#include "app/maintenance/webapi/JSONCmdResponseEncoder.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace TestLib {

std::string JSONCmdResponseEncoder::encode()
{
    if (m_id == 0)
        return {};
    boost::property_tree::ptree expected;
    // write_json keeps insertion order, so reordering these puts changes the text.
    expected.put("jsonrpc", "2.0");
    expected.put_child("result", m_result);
    expected.put("id", std::to_string(m_id));
    std::ostringstream text;
    boost::property_tree::write_json(text, expected, true);
    return text.str();
}

void JSONCmdResponseEncoder::decode(const std::string& text)
{
    std::istringstream in(text);
    boost::property_tree::read_json(in, m_reply);
    // A reply without "result" throws here and leaves the earlier m_result in place.
    m_result = m_reply.get_child("result");
}

} // namespace TestLib
