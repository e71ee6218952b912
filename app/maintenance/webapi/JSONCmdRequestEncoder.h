#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

namespace BLLayerLib {

// Builds the body of one JSON-RPC 2.0 request of the device's web API: "jsonrpc", "method",
// "auth" (the bearer token, unless the request already holds one), "id" when asked for and
// "params", every value a JSON string, in the pretty form of the property tree's writer.
class JSONCmdRequestEncoder {
public:
    JSONCmdRequestEncoder(std::string method, std::string authToken);

    void setAddId(bool addId) { m_addId = addId; }
    boost::property_tree::ptree& request() { return m_request; }
    boost::property_tree::ptree& params() { return m_params; }

    // The body. With addId, the process-wide request id is counted up first and sent.
    std::string encode();
    // The process-wide request id as last sent (0 before any).
    static unsigned lastId();

private:
    std::string m_authToken;
    std::string m_method;
    bool m_addId = false;
    boost::property_tree::ptree m_request;
    boost::property_tree::ptree m_params;
};

// The request that restarts the device.
JSONCmdRequestEncoder makeRestartDeviceRequest(const std::string& authToken);

} // namespace BLLayerLib
