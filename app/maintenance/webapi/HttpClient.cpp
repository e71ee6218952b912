/*
 * Posts a body to one URL through libcurl and reports the outcome to the registered observers.
 * open prepares the handle and the URL, post uses them as often as needed, and close frees the
 * handle, so a post needs an open before it. One mutex guards the handle, the URL and the observer
 * list. Observers run on the posting thread while it is held, and because it is recursive they may
 * call back into the client.
 */
#include "app/maintenance/webapi/HttpClient.h"

#include "app/maintenance/curl/CurlEasy.h"
#include "app/maintenance/webapi/IHttpResponseObserver.h"
#include "common/errors/QVNErrorCode.h"

#include <algorithm>
#include <arpa/inet.h>

namespace NetLib {

namespace {

// libcurl takes a return other than the byte count as a failed write, so returning 0 ends the
// transfer with CURLE_WRITE_ERROR, which post reports as "data received error". A reply of exactly
// maxReplyBytes still fits.
size_t appendReply(char* data, size_t size, size_t count, void* target)
{
    auto* text = static_cast<std::string*>(target);
    const size_t bytes = size * count;
    if (text->size() + bytes > HttpClient::maxReplyBytes)
        return 0;
    text->append(data, bytes);
    return bytes;
}

} // namespace

struct HttpClient::Handles {
    CURL* handle = nullptr;
    std::string url;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

HttpClient::HttpClient()
    : _pimpl(std::make_unique<Handles>())
{
}

HttpClient::~HttpClient() { close(); }

int HttpClient::open(const std::string& server, const std::string& path, std::uint16_t port)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Closing first means a failed open leaves no handle behind: the next post then fails instead
    // of going to the previous device.
    close();
    in_addr address {};
    if (::inet_pton(AF_INET, server.c_str(), &address) != 1)
        return QVN_ERR_HTTP_OPEN;
    _pimpl->handle = BLLayerLib::makeDeviceHandle(_pimpl->errorBuffer);
    if (_pimpl->handle == nullptr)
        return QVN_ERR_HTTP_OPEN;
    // A missing leading slash is added, so "api" and "/api" give the same URL.
    _pimpl->url = "http://" + server + ":" + std::to_string(port) + (path.rfind('/', 0) == 0 ? path : "/" + path);
    m_path = path;
    m_userText.clear();
    return 0;
}

int HttpClient::post(const char* body, std::size_t length)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    CURL* handle = _pimpl->handle;
    if (handle == nullptr) {
        notifyError("data send error", QVN_ERR_HTTP_SEND);
        return QVN_ERR_HTTP_SEND;
    }
    // The reset drops the last post's options, among them pointers to its body and its local
    // reply. It clears the device options as well, so these have to be set again right after it.
    curl_easy_reset(handle);
    BLLayerLib::setDeviceOptions(handle, _pimpl->errorBuffer);
    // One header each: a device reads the media type and what we accept from their own lines.
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml");
    headers = curl_slist_append(headers, "Accept: */*");
    std::string reply;
    curl_easy_setopt(handle, CURLOPT_URL, _pimpl->url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // libcurl does not copy the body: it must stay valid until curl_easy_perform returns. The
    // explicit size lets it hold zero bytes and do without a terminator.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, requestTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &reply);
    const CURLcode code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives this call, so it must let go of the header list before the list is
    // freed.
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        notifyError(code == CURLE_WRITE_ERROR ? "data received error"
                                              : BLLayerLib::curlFailureText(code, _pimpl->errorBuffer).substr(0, 255),
            QVN_ERR_HTTP_SEND);
        return QVN_ERR_HTTP_SEND;
    }
    if (status != 200) {
        notifyError("data received error", QVN_ERR_HTTP_SEND);
        return QVN_ERR_HTTP_SEND;
    }
    reply.erase(std::remove_if(reply.begin(), reply.end(), [](char c) { return c == '\r' || c == '\n'; }), reply.end());
    // Walking a copy lets an observer add or remove observers during its call. The reply text is
    // local, so an observer that needs it later has to copy it.
    for (auto* observer : std::list<IHttpResponseObserver*>(m_observers))
        observer->onResponse(reply.c_str(), reply.size());
    return 0;
}

void HttpClient::close()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (_pimpl->handle != nullptr) {
        curl_easy_cleanup(_pimpl->handle);
        _pimpl->handle = nullptr;
    }
}

int HttpClient::addObserver(IHttpResponseObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return QVN_ERR_OBSERVER_REGISTERED;
    m_observers.push_back(observer);
    return 0;
}

void HttpClient::removeObserver(IHttpResponseObserver* observer)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_observers.remove(observer);
}

// Takes no lock itself; post calls it with the lock already held.
void HttpClient::notifyError(const std::string& text, int code)
{
    for (auto* observer : std::list<IHttpResponseObserver*>(m_observers))
        observer->onErrorResponse(text.c_str(), text.size(), code);
}

} // namespace NetLib
