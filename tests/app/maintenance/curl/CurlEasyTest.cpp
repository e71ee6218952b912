#include "app/maintenance/curl/CurlEasy.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace curl_easy_test_cases {

namespace {

// A loopback port nothing listens on: a connection to it is refused at once.
std::uint16_t closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

int recordDescriptorFlags(void* seen, curl_socket_t fd, curlsocktype /*purpose*/)
{
    static_cast<std::vector<int>*>(seen)->push_back(::fcntl(fd, F_GETFD));
    return CURL_SOCKOPT_OK;
}

// The sockets of a device transfer are closed on exec from the moment they are made: a program
// started during a transfer (a browser, a mail client) does not hold them. A fresh handle and one
// set up again after a reset, as each transfer does.
TEST(CurlEasyTest, TransferSocketsAreClosedOnExec)
{
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
    for (const bool reset : { false, true }) {
        SCOPED_TRACE(reset ? "after a reset" : "fresh");
        char errorBuffer[CURL_ERROR_SIZE];
        CURL* handle = BLLayerLib::makeDeviceHandle(errorBuffer);
        ASSERT_NE(handle, nullptr);
        if (reset) {
            curl_easy_reset(handle);
            BLLayerLib::setDeviceOptions(handle, errorBuffer);
        }
        std::vector<int> flags;
        curl_easy_setopt(handle, CURLOPT_SOCKOPTFUNCTION, recordDescriptorFlags);
        curl_easy_setopt(handle, CURLOPT_SOCKOPTDATA, &flags);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        EXPECT_EQ(curl_easy_perform(handle), CURLE_COULDNT_CONNECT);
        curl_easy_cleanup(handle);
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_NE(flags[0] & FD_CLOEXEC, 0);
    }
}

} // namespace

} // namespace curl_easy_test_cases
