#include "app/maintenance/curl/CurlEasy.h"
#include "support/LoopbackPorts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <vector>

namespace curl_easy_test_cases {

namespace {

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
    const std::string url = "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/";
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
