#include "app/maintenance/webapi/JsonRpcReply.h"

#include "common/errors/QVNErrorCode.h"
#include "common/json/BoundedJson.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <limits>

namespace BLLayerLib {

CommonLib::JsonLimits_s jsonRpcReplyLimits()
{
    // The property tree's reader descends once per level: a reply nested deeper than any answer
    // of the web API is refused before it is read, so that it cannot exhaust the stack.
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = 32;
    return limits;
}

int readJsonRpcReply(const std::string& body, std::string& replyText)
{
    replyText.clear();
    if (body.empty())
        return 0;
    // The property tree's reader takes any JSON value: only an object is a reply. It is looked
    // for where the reader starts, past a byte order mark.
    const auto first = body.find_first_not_of(" \t\r\n", CommonLib::jsonReaderStart(body));
    if (first == std::string::npos || body[first] != '{')
        return QVN_ERR_HTTP_REPLY;
    boost::property_tree::ptree reply;
    try {
        if (CommonLib::readBoundedJson(body, jsonRpcReplyLimits(), reply) != CommonLib::JsonBound_e::Within)
            return QVN_ERR_HTTP_REPLY;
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
