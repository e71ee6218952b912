#include "app/maintenance/webapi/JsonRpcReply.h"

#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonShape.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <limits>
#include <sstream>

namespace BLLayerLib {

namespace {

// The property tree's reader descends once per level: a reply nested deeper than any answer
// of the web API is refused before it is read, so that it cannot exhaust the stack.
constexpr int maxNesting = 32;

bool nestsTooDeep(const std::string& text)
{
    return !CommonLib::jsonNestingWithin(text, maxNesting);
}

} // namespace

int readJsonRpcReply(const std::string& body, std::string& replyText)
{
    replyText.clear();
    if (body.empty())
        return 0;
    // The property tree's reader takes any JSON value: only an object is a reply.
    const auto first = body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || body[first] != '{' || nestsTooDeep(body))
        return QVN_ERR_HTTP_REPLY;
    boost::property_tree::ptree reply;
    try {
        std::istringstream in(body);
        boost::property_tree::read_json(in, reply);
    } catch (const std::exception&) {
        return QVN_ERR_HTTP_REPLY;
    }
    const auto error = reply.get_child_optional("error");
    if (!error) {
        replyText = body;
        return 0;
    }
    const auto code = error->get_optional<long long>("code");
    if (!code || *code == 0 || *code > std::numeric_limits<int>::max() || *code < -std::numeric_limits<int>::max())
        return QVN_ERR_HTTP_REPLY;
    return *code > 0 ? static_cast<int>(-*code) : static_cast<int>(*code);
}

} // namespace BLLayerLib
