/*
 * Sends one JSON command to a device and judges by the reply whether it was accepted. sendCommand
 * encodes the request, finds and opens the host, and posts; the client calls onResponse from
 * within that post, which stores the reply text and fulfils a promise that sendCommand then reads.
 * The reply text, the promise and its flag belong to the command under way, so one object can
 * carry only one command at a time.
 */
#include "app/maintenance/webapi/HttpMethods.h"

#include "app/maintenance/webapi/JSONCmdRequestEncoder.h"
#include "app/maintenance/webapi/JSONCmdResponseEncoder.h"
#include "app/maintenance/webapi/JsonRpcReply.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "common/net/HostNames.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace BLLayerLib {

namespace {

// The lambda takes unsigned char because std::isspace is undefined for negative values, which a
// plain char above 127 can have.
std::string withoutWhiteSpace(std::string text)
{
    text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
    return text;
}

std::string slashesEscaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '/')
            escaped += "\\/";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

HttpMethods::HttpMethods()
    : m_logger(std::make_shared<CommonLib::NullLogger>())
{
    m_client.addObserver(this);
}

HttpMethods::~HttpMethods()
{
    m_client.removeObserver(this);
    m_client.close();
}

void HttpMethods::setLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    // A null logger is replaced by a NullLogger, so m_logger can be used without a check.
    m_logger = logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>();
}

int HttpMethods::restartDevice(const std::string& host)
{
    JSONCmdRequestEncoder request = makeRestartDeviceRequest(m_authToken);
    TestLib::JSONNoReplyResponseEncoder reply;
    return sendCommand(host, request, reply, false);
}

int HttpMethods::sendCommand(
    const std::string& host, JSONCmdRequestEncoder& request, TestLib::JSONCmdResponseEncoder& reply, bool addId)
{
    const std::string body = request.encode();
    m_replyText.clear();
    if (addId)
        reply.setId(static_cast<int>(JSONCmdRequestEncoder::lastId()));

    // Name lookup and open are both repeated, with a pause between attempts but none after the
    // last. The post below is made once only.
    for (int attempt = 1;; ++attempt) {
        std::string address;
        int code = DeviceLib::resolveHostIPv4(host, address);
        const bool resolved = code == 0;
        if (resolved)
            code = m_client.open(address, requestPath, m_port);
        if (code == 0)
            break;
        if (attempt == connectAttempts) {
            m_logger->logf(code, "%s", resolved ? "Http open after retry" : "getIPv4FromHostName failed after retry");
            return code;
        }
        // A device that is coming up again answers a moment later.
        std::this_thread::sleep_for(std::chrono::seconds(secondsBetweenAttempts));
    }

    // A promise can be fulfilled only once, so each command needs a new one. It has to be in place
    // before the post, because onResponse runs inside it.
    m_replyCode = std::promise<int>();
    m_replyCodeSet = false;
    std::future<int> replyCode = m_replyCode.get_future();
    const int sent = m_client.post(body.data(), body.size());
    // After a failed post onErrorResponse has only logged and the promise is still unset, so
    // waiting for it would just use up replySeconds.
    if (sent != 0) {
        m_client.close();
        m_logger->logf(sent, "Http send");
        return sent;
    }
    const bool answered = replyCode.wait_for(std::chrono::seconds(replySeconds)) == std::future_status::ready;
    m_client.close();
    if (!answered) {
        m_logger->logf(QVN_ERR_HTTP_TIMEOUT, "Http command timeout");
        return QVN_ERR_HTTP_TIMEOUT;
    }
    const int code = replyCode.get();
    if (code != 0)
        return code;
    // The reply must equal the expected text, member order included. White space is dropped from
    // both sides, even inside strings, and slashes in the reply are escaped first: "a/b" is
    // compared as "a\/b".
    if (withoutWhiteSpace(slashesEscaped(m_replyText)) != withoutWhiteSpace(reply.encode())) {
        m_logger->logf(QVN_ERR_HTTP_REPLY, "Http command json parsing");
        return QVN_ERR_HTTP_REPLY;
    }
    return 0;
}

void HttpMethods::onResponse(const char* text, std::size_t length)
{
    std::string replyText;
    const int code = readJsonRpcReply(std::string(text, length), replyText);
    if (code == QVN_ERR_HTTP_REPLY)
        m_logger->logf(code, "Http command json parsing");
    // The text is stored before the code is set, since sendCommand reads it once the code is
    // there.
    m_replyText = std::move(replyText);
    setReplyCode(code);
}

void HttpMethods::onErrorResponse(const char* /*text*/, std::size_t /*length*/, int code)
{
    m_logger->logf(code, "HttpMethods::onErrorResponse");
}

void HttpMethods::setReplyCode(int code)
{
    // A second set_value would throw std::future_error, so the first code stands.
    if (m_replyCodeSet)
        return;
    m_replyCodeSet = true;
    m_replyCode.set_value(code);
}

} // namespace BLLayerLib
