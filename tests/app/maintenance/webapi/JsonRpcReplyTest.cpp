/*
 * Feeds reply bodies straight to the JSON-RPC reply reader, without a network, and checks the
 * returned code together with the text left in the output argument.
 */
#include "app/maintenance/webapi/JsonRpcReply.h"
#include "common/errors/QVNErrorCode.h"

#include <gtest/gtest.h>

namespace json_rpc_reply_test_cases {

using BLLayerLib::readJsonRpcReply;

TEST(JsonRpcReplyTest, ReadsEachFormOfReply)
{
    struct Case {
        std::string body;
        int code;
        bool keepsText;
    };
    // An empty body is success with no text. The code 99999999999 does not fit a 32-bit int, and
    // the 100000 nested brackets must yield an error code before a recursive parser runs out of
    // stack. In the last case the three skipped bytes are the whole body, so nothing is left to
    // parse.
    const Case cases[] = {
        { "", 0, false },
        { R"({"jsonrpc":"2.0","result":{"a":"1"},"id":"1"})", 0, true },
        { R"({"error":{"code":5}})", -5, false },
        { R"({"error":{"code":-32601,"message":"no such method"}})", -32601, false },
        { R"({"error":{"code":0}})", QVN_ERR_HTTP_REPLY, false },
        { R"({"error":{"message":"no code"}})", QVN_ERR_HTTP_REPLY, false },
        { R"({"error":{"code":"five"}})", QVN_ERR_HTTP_REPLY, false },
        { R"({"error":{"code":99999999999}})", QVN_ERR_HTTP_REPLY, false },
        { "<html>not json</html>", QVN_ERR_HTTP_REPLY, false },
        { R"(["a list"])", QVN_ERR_HTTP_REPLY, false },
        { R"({"unterminated":)", QVN_ERR_HTTP_REPLY, false },
        { R"({"text":"[[[[ in a string is no nesting"})", 0, true },
        { "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}", QVN_ERR_HTTP_REPLY, false },
        // Read from where the reader starts: past a byte order mark, or a first byte 0xEF and the
        // two bytes after it, which the reader takes for one.
        { "\xEF\xBB\xBF {\"result\":{}}", 0, true },
        { "\xEF\"x{\"a\":" + std::string(100000, '[') + "}", QVN_ERR_HTTP_REPLY, false },
        { "\xEF{}", QVN_ERR_HTTP_REPLY, false },
    };
    for (const auto& c : cases) {
        // Starts non-empty so that a reader which forgets to clear the text on failure is caught.
        std::string text = "left over";
        // The cut at 60 characters keeps the huge nested bodies out of a failure message.
        EXPECT_EQ(readJsonRpcReply(c.body, text), c.code) << c.body.substr(0, 60);
        EXPECT_EQ(text, c.keepsText ? c.body : std::string()) << c.body.substr(0, 60);
    }
}

} // namespace json_rpc_reply_test_cases
