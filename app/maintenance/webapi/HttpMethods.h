#pragma once
#include "app/maintenance/webapi/HttpClient.h"
#include "app/maintenance/webapi/IHttpResponseObserver.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

namespace CommonLib {
class ILogger;
}
namespace TestLib {
class JSONCmdResponseEncoder;
}

namespace BLLayerLib {

class JSONCmdRequestEncoder;

// The program's client of a device's JSON-RPC web API: each command opens the device's
// "/xmlHttp.cgx", posts one request, closes and compares the reply with what the command
// expects. Runs on the caller's thread. The bearer token is given by the owner (a setting of
// the program) and never written to a log.
class HttpMethods : public NetLib::IHttpResponseObserver {
public:
    HttpMethods();
    ~HttpMethods() override;
    HttpMethods(const HttpMethods&) = delete;
    HttpMethods& operator=(const HttpMethods&) = delete;

    // Restarts the device: 0, or the failure of sendCommand.
    int restartDevice(const std::string& host);
    // One command to the device (host name or dotted IPv4). 0 when the reply is what the model
    // expects; QVN_ERR_HOST_NOT_RESOLVED or QVN_ERR_HTTP_OPEN when three attempts (a second
    // apart) could not reach the device; QVN_ERR_HTTP_SEND; QVN_ERR_HTTP_TIMEOUT;
    // QVN_ERR_HTTP_REPLY for a reply that is not JSON or not the expected one; the device's
    // error code, negative, when it answers with an error.
    int sendCommand(const std::string& host, JSONCmdRequestEncoder& request, TestLib::JSONCmdResponseEncoder& reply,
        bool addId);

    void setLogger(std::shared_ptr<CommonLib::ILogger> logger);
    void setAuthToken(std::string token) { m_authToken = std::move(token); }
    // The device's web server listens on port 80; tests serve it elsewhere.
    void setServerPort(std::uint16_t port) { m_port = port; }

    void onResponse(const char* text, std::size_t length) override;
    void onErrorResponse(const char* text, std::size_t length, int code) override;

    static constexpr const char* requestPath = "/xmlHttp.cgx";
    static constexpr int connectAttempts = 3;
    static constexpr int secondsBetweenAttempts = 1;
    static constexpr int replySeconds = 10;

private:
    void setReplyCode(int code);

    NetLib::HttpClient m_client;
    std::promise<int> m_replyCode;
    bool m_replyCodeSet = false;
    std::string m_replyText;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::string m_authToken;
    std::uint16_t m_port = 80;
};

} // namespace BLLayerLib
