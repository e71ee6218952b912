#pragma once
#include "common/json/JsonShape.h"

#include <string>

namespace BLLayerLib {

// Reads the body of a web API reply. An empty body is a plain acknowledgement: 0 and no reply
// text. A body with an "error" member gives the device's error code as a failure code: a
// positive code comes back negated, a negative one as it is, and an "error" without a whole
// "code", or with code 0, gives QVN_ERR_HTTP_REPLY. Any other JSON object is the reply: 0 and
// replyText holds the body. A body that is not a JSON object gives QVN_ERR_HTTP_REPLY.
int readJsonRpcReply(const std::string& body, std::string& replyText);

// What a reply may hold to be read at all.
CommonLib::JsonLimits_s jsonRpcReplyLimits();

} // namespace BLLayerLib
