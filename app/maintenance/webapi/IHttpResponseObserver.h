#pragma once
#include <cstddef>

namespace NetLib {

// Hears the replies of an HttpClient, on the thread that posted.
class IHttpResponseObserver {
public:
    virtual ~IHttpResponseObserver() = default;
    // A status 200 reply; its lines joined without their line ends.
    virtual void onResponse(const char* /*text*/, std::size_t /*length*/) { }
    virtual void onHeaders() { }
    // The request could not be sent, or the status was not 200.
    virtual void onErrorResponse(const char* text, std::size_t length, int code) = 0;
    virtual void onClosed() { }
};

} // namespace NetLib
