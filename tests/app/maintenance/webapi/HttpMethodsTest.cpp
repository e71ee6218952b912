/*
 * Runs the HTTP command client against a scripted peer on loopback and checks its results from
 * several sides: the code returned, the rows logged and the requests the peer wrote down. A device
 * object starts the peer with one fixed reply, and a client object is then pointed at the peer's
 * port, so the device has to exist first. The last tests need no peer: they cover the request id
 * counter and where the web API token comes from.
 */
#include "app/maintenance/support/LocalPeer.h"
#include "app/maintenance/webapi/HttpMethods.h"
#include "app/maintenance/webapi/JSONCmdRequestEncoder.h"
#include "app/routes/settings/FileAppSettings.h"
#include "app/routes/support/TaskLog.h"
#include "common/errors/QVNErrorCode.h"

#include <boost/property_tree/json_parser.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace http_methods_test_cases {

using BLLayerLib::HttpMethods;
namespace pt = boost::property_tree;

// The device's web API on loopback answering every POST the same way, and what it was sent.
struct WebApiDevice {
    // The peer gets the record's path as an argument, so the members must be initialised in
    // declaration order: folder, record, peer. On destruction the peer goes first, while its
    // folder still exists.
    explicit WebApiDevice(const std::string& reply)
        : record(folder.file("requests.jsonl"))
        , peer("web_api_device.py", { record, reply })
    {
    }
    std::vector<pt::ptree> requests() const
    {
        // The record holds one JSON document per line in order of arrival. A malformed line makes
        // read_json throw, which fails the test instead of dropping a request unnoticed.
        std::vector<pt::ptree> found;
        std::istringstream lines(readText(record));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream in(line);
            pt::ptree request;
            pt::read_json(in, request);
            found.push_back(request);
        }
        return found;
    }
    ScratchFolder folder;
    std::string record;
    LocalPeer peer;
};

struct Client {
    explicit Client(std::uint16_t port)
    {
        // The port is set here because restartDevice takes the host alone. The log is shared with
        // the client, so a test can read the rows afterwards.
        methods.setLogger(log);
        methods.setServerPort(port);
        methods.setAuthToken("tok.en.value");
    }
    std::shared_ptr<TaskLog> log = std::make_shared<TaskLog>();
    HttpMethods methods;
};

TEST(HttpMethodsTest, RestartDeviceReadsEachKindOfReply)
{
    struct Case {
        const char* reply;
        int code;
        const char* logged; // the one row the client logs, or none
    };
    // A positive error code comes back negated (5 gives -5) and a negative one unchanged. Code 0
    // cannot be passed on, because a returned 0 means success, so it counts as an unreadable
    // reply.
    const Case cases[] = {
        { "empty", 0, nullptr },
        { "error:5", -5, nullptr },
        { "error:-32601", -32601, nullptr },
        { "error:0", QVN_ERR_HTTP_REPLY, "Http command json parsing" },
        { "result", QVN_ERR_HTTP_REPLY, "Http command json parsing" },
        { "text", QVN_ERR_HTTP_REPLY, "Http command json parsing" },
        { "status:500", QVN_ERR_HTTP_SEND, "Http send" },
    };
    for (const auto& c : cases) {
        WebApiDevice device(c.reply);
        ASSERT_NE(device.peer.port(), 0);
        Client client(device.peer.port());
        EXPECT_EQ(client.methods.restartDevice("127.0.0.1"), c.code) << c.reply;
        // One request per call, even after status 500: a reply that reports failure must not make
        // the client send the command again.
        EXPECT_EQ(device.requests().size(), 1u) << c.reply;
        const auto rows = client.log->taken();
        // An error code sent by the device goes to the caller without a log row. Rows are expected
        // where the transfer or the reading of the reply failed.
        if (c.logged == nullptr)
            EXPECT_TRUE(rows.empty()) << c.reply;
        else
            EXPECT_TRUE(client.log->has(c.code, c.logged)) << c.reply;
    }
}

TEST(HttpMethodsTest, StatusOtherThanOkIsReportedTwice)
{
    WebApiDevice device("status:404");
    Client client(device.peer.port());
    EXPECT_EQ(client.methods.restartDevice("127.0.0.1"), QVN_ERR_HTTP_SEND);
    // Both rows carry the same code and differ in their text, so each text is looked up on its
    // own.
    EXPECT_TRUE(client.log->has(QVN_ERR_HTTP_SEND, "HttpMethods::onErrorResponse"));
    EXPECT_TRUE(client.log->has(QVN_ERR_HTTP_SEND, "Http send"));
}

TEST(HttpMethodsTest, RequestGoesStraightToTheDeviceWithItsOwnHeaders)
{
    WebApiDevice device("empty");
    // A proxy named by the environment that nobody answers: the device must be reached directly.
    const char* oldProxy = std::getenv("http_proxy");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    // From then on oldProxy serves just to tell whether the variable was set at all.
    const std::string kept = oldProxy ? oldProxy : "";
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    Client client(device.peer.port());
    const int code = client.methods.restartDevice("127.0.0.1");
    // Restored before the assertion, since a failed ASSERT returns from the test at once and would
    // leave the dead proxy in the environment of later tests.
    oldProxy ? ::setenv("http_proxy", kept.c_str(), 1) : ::unsetenv("http_proxy");
    ASSERT_EQ(code, 0);

    const auto requests = device.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get<std::string>("path"), "/xmlHttp.cgx");
    EXPECT_EQ(requests[0].get<std::string>("content_type"), "text/xml");
    EXPECT_EQ(requests[0].get<std::string>("accept"), "*/*");

    std::istringstream in(requests[0].get<std::string>("body"));
    pt::ptree body;
    pt::read_json(in, body);
    // A property tree keeps its children in document order, so this compares the order of the
    // members as well as their names. An added "id" would fail here too.
    std::vector<std::string> members;
    for (const auto& [name, value] : body)
        members.push_back(name);
    EXPECT_EQ(members, (std::vector<std::string> { "jsonrpc", "method", "auth", "params" }));
    EXPECT_EQ(body.get<std::string>("jsonrpc"), "2.0");
    EXPECT_EQ(body.get<std::string>("method"), "restartDevice");
    EXPECT_EQ(body.get<std::string>("auth"), "tok.en.value");
    // A missing member would make get throw, so params must be present. An empty object or list
    // also reads as an empty string.
    EXPECT_EQ(body.get<std::string>("params"), "");
    // The token travels in the request body, so a row that quoted the request would put it in the
    // log.
    for (const auto& row : client.log->taken())
        EXPECT_EQ(row.second.find("tok.en.value"), std::string::npos);
}

TEST(HttpMethodsTest, UnreachableDeviceFailsAfterThreeAttempts)
{
    // The .invalid top-level domain is reserved and never resolves, so the call fails before the
    // port matters.
    Client client(9);
    EXPECT_EQ(client.methods.restartDevice("no-such-device.invalid"), QVN_ERR_HOST_NOT_RESOLVED);
    EXPECT_TRUE(client.log->has(QVN_ERR_HOST_NOT_RESOLVED, "getIPv4FromHostName failed after retry"));

    std::uint16_t closed = 0;
    {
        // The peer lives just long enough to learn a loopback port number. Leaving the scope
        // destroys it, so the client below meets a port that nobody serves.
        WebApiDevice gone("empty");
        closed = gone.peer.port();
    }
    Client refused(closed);
    EXPECT_EQ(refused.methods.restartDevice("127.0.0.1"), QVN_ERR_HTTP_SEND);
}

TEST(HttpMethodsTest, RequestIdsCountUpAcrossRequests)
{
    BLLayerLib::JSONCmdRequestEncoder first("getInfo", "t");
    first.setAddId(true);
    const std::string body = first.encode();
    // The counter is shared by all encoders, so its value is read back, not assumed. If it is 7,
    // the body must hold the id as the quoted text "7" and the second request must move it to 8.
    const unsigned id = BLLayerLib::JSONCmdRequestEncoder::lastId();
    EXPECT_NE(body.find("\"id\": \"" + std::to_string(id) + "\""), std::string::npos) << body;
    BLLayerLib::JSONCmdRequestEncoder second("getInfo", "t");
    second.setAddId(true);
    second.encode();
    EXPECT_EQ(BLLayerLib::JSONCmdRequestEncoder::lastId(), id + 1);
}

TEST(HttpMethodsTest, TokenComesFromTheSettingsFile)
{
    ScratchFolder folder;
    const std::string path = folder.file("settings.json");
    {
        // Nothing has been written at this path yet, so the token has to come from the settings
        // object's own default.
        FileAppSettings settings(path);
        const std::string token = settings.getWebApiToken();
        // A JSON Web Token in compact form, as the devices expect.
        ASSERT_EQ(token.size(), 120u);
        EXPECT_EQ(token.find('.'), 36u);
        // The dots sit at 36 and 76, which gives parts of 36, 39 and 43 characters: 36 + 1 + 39 +
        // 1 + 43 = 120.
        EXPECT_EQ(token.rfind('.'), 120u - 44u);
    }
    folder.write("other/settings.json", R"({"app_settings": {"web_api_auth": "site.specific.token"}})");
    FileAppSettings stored(folder.file("other/settings.json"));
    EXPECT_EQ(stored.getWebApiToken(), "site.specific.token");
}

} // namespace http_methods_test_cases
