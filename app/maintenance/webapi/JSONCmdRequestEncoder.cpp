/*
 * Turns a method name, a token and a parameter tree into the JSON text of one request, drawing
 * request ids from one counter shared by the whole process.
 */
#include "app/maintenance/webapi/JSONCmdRequestEncoder.h"

#include <boost/property_tree/json_parser.hpp>

#include <atomic>
#include <sstream>

namespace BLLayerLib {

namespace {
std::atomic<unsigned> s_requestId { 0 };
}

JSONCmdRequestEncoder::JSONCmdRequestEncoder(std::string method, std::string authToken)
    : m_authToken(std::move(authToken))
    , m_method(std::move(method))
{
}

std::string JSONCmdRequestEncoder::encode()
{
    m_request.put("jsonrpc", "2.0");
    m_request.put("method", m_method);
    // An "auth" that the caller has put into request() beforehand wins over the constructor's
    // token.
    if (!m_request.get_child_optional("auth"))
        m_request.put("auth", m_authToken);
    // Counting up and reading are one atomic step, so encoders on different threads get different
    // ids.
    if (m_addId)
        m_request.put("id", std::to_string(++s_requestId));
    m_request.put_child("params", m_params);
    std::ostringstream body;
    boost::property_tree::write_json(body, m_request, true);
    return body.str();
}

unsigned JSONCmdRequestEncoder::lastId() { return s_requestId.load(); }

JSONCmdRequestEncoder makeRestartDeviceRequest(const std::string& authToken)
{
    return JSONCmdRequestEncoder("restartDevice", authToken);
}

} // namespace BLLayerLib
