#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>

namespace NetLib {

class IHttpResponseObserver;

// Posts requests to one path of a device's web server and hands each reply to its observers.
// The requests go straight to the device (no proxy) with a Content-Type and an Accept header.
// open, post and close may be called from any thread; they are serialised.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Takes the device (dotted IPv4), the path and the port for the next posts. 0, or
    // QVN_ERR_HTTP_OPEN for a server text that is no IPv4 address.
    int open(const std::string& server, const std::string& path, std::uint16_t port);
    // Sends one POST and waits for its reply: status 200 goes to onResponse and gives 0;
    // anything else goes to onErrorResponse and gives QVN_ERR_HTTP_SEND. Without open,
    // QVN_ERR_HTTP_SEND.
    int post(const char* body, std::size_t length);
    void close();

    // 0, or QVN_ERR_OBSERVER_REGISTERED. Observers are not owned.
    int addObserver(IHttpResponseObserver* observer);
    void removeObserver(IHttpResponseObserver* observer);

    // How long a post may take in all, and to connect.
    static constexpr long requestTimeoutMs = 10000;
    static constexpr long connectTimeoutMs = 100;
    // A reply beyond this is no answer of the web API: it fails the post.
    static constexpr std::size_t maxReplyBytes = 1024 * 1024;

private:
    void notifyError(const std::string& text, int code);

    struct Handles;
    std::string m_path;
    std::list<IHttpResponseObserver*> m_observers;
    std::unique_ptr<Handles> _pimpl;
    std::recursive_mutex m_lock;
    std::string m_userText;
};

} // namespace NetLib
