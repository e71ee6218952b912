/*
 * Sends Engine Hours reads and writes through the "api/FieldData" route to a simulated gateway,
 * and checks both the bytes that go out and the JSON replies an observer collects. A test first
 * chooses how the simulated device answers, then dispatches a request, and then waits, because the
 * outcome of a command that was sent reaches the observer later and not through the call. The
 * observer's lists grow over the whole test, so the expected counts are running totals. Requests
 * refused before sending are checked without a wait, along with the absence of outgoing commands.
 */
#include "app/routes/controllers/FieldDataController.h"

#include "app/routes/controllers/LiveGateway.h"
#include "common/tasks/Task.h"
#include "runtime/support/Watchdog.h"

#include <gtest/gtest.h>


namespace field_data_controller_test_cases {

namespace {

using Bytes = GatewaySimulator::Bytes;

// PGN 127489 least significant byte first.
const Bytes kEnginePgn { 0x01, 0xF2, 0x01 };

// The device's Read or Write Fields reply: engine instance and total engine hours.
Bytes fieldsReply(const Bytes& sent, std::uint32_t seconds)
{
    // The reply's code is the request's plus one: 3 (read) gives 4 and 5 (write) gives 6. Byte 8
    // returns the instance asked for, and the four bytes after the 7 hold the value, lowest byte
    // first: 3600 becomes 16, 14, 0, 0, since 14 * 256 + 16 = 3600.
    return { static_cast<std::uint8_t>(sent[0] + 1), sent[1], sent[2], sent[3], sent[4], 1, 1, 1, sent[8], 7,
        static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(seconds >> 8),
        static_cast<std::uint8_t>(seconds >> 16), static_cast<std::uint8_t>(seconds >> 24) };
}

// Registers one observer for the route around each test. The observer is a member, so it outlives
// the test body and can still take a reply that arrives after the body has let go of the runtime.
class FieldDataRoute : public LiveGateway {
protected:
    void SetUp() override
    {
        LiveGateway::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // checked here before handler is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        handler->addObserver("FieldData", &observer);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when SetUp returned early, so handler and the controller
        // are checked before the observer is taken off.
        if (handler && handler->hasController("FieldData"))
            handler->removeObserver("FieldData", &observer);
        LiveGateway::TearDown();
    }
    // An empty value leaves the "value" key out altogether, which is the form a read needs. A
    // write with an empty value therefore needs a body built by hand. Nothing is escaped, so the
    // arguments must not contain quotes.
    static std::string request(const std::string& instance, const std::string& value = {})
    {
        std::string json = "{\"data_instance\": \"" + instance + "\", \"field_name\": \"Engine Hours\"";
        if (!value.empty())
            json += ", \"value\": \"" + value + "\"";
        return json + "}";
    }
    // Returns the body as the dispatch left it, so that a test can see whether the call itself put
    // a result there. The serial number goes in the path here, while read passes it as a
    // parameter.
    std::string write(const std::string& instance, const std::string& value, const std::string& serial = "1234567")
    {
        std::string body = request(instance, value);
        handler->dispatch("api/FieldData/" + serial, "put", body, {});
        return body;
    }
    std::string read(const std::string& instance, std::vector<std::string> parameters = { "1234567" })
    {
        std::string result = request(instance);
        handler->dispatchWithResult("api/FieldData", "get", result, parameters);
        return result;
    }
    // Counts replies of all three kinds, so a wait also ends when the wrong kind arrives and the
    // test then fails on its own check instead of a time-out. The lists are read one after
    // another, not as one snapshot; a reply that slips in between is counted at the next poll.
    std::size_t replies()
    {
        return observer.taken(observer.data).size() + observer.taken(observer.errors).size()
            + observer.taken(observer.successes).size();
    }
    // The count is the total since the test began, not the number of new replies. More than that
    // also ends the wait, so callers check the exact size afterwards.
    bool waitForReplies(std::size_t count)
    {
        return waitUntil([&] { return replies() >= count; });
    }

    RecordingAppDataObserver observer;
};

TEST_F(FieldDataRoute, AWriteSendsTheNewHoursAndTheDevicesEchoIsTheReply)
{
    answerWith([](const Bytes& sent) {
        // The top byte is widened before its shift: as a plain int, 255 << 24 would not fit, and
        // the last row sends exactly that byte.
        const std::uint32_t written = sent[10] | sent[11] << 8 | sent[12] << 16 | std::uint32_t(sent[13]) << 24;
        return fieldsReply(sent, written);
    });
    // Instance and value are accepted in decimal, hexadecimal and octal, so "010" is sent as 8,
    // and the reply names the value in decimal. The last row takes both fields to their upper
    // limits, 255 and 4294967295.
    struct Row {
        const char* instance;
        const char* value;
        std::uint8_t sentInstance;
        Bytes sentValue;
        const char* reply;
    } rows[] = {
        { "1", "3600", 1, { 16, 14, 0, 0 }, "Engine Hours set to 3600" },
        { "0x01", "0x10", 1, { 16, 0, 0, 0 }, "Engine Hours set to 16" },
        { "01", "010", 1, { 8, 0, 0, 0 }, "Engine Hours set to 8" },
        { "255", "4294967295", 255, { 255, 255, 255, 255 }, "Engine Hours set to 4294967295" },
    };
    std::size_t count = 0;
    for (const Row& row : rows) {
        EXPECT_EQ(write(row.instance, row.value), ""); // the reply comes later
        ASSERT_TRUE(waitForReplies(++count)) << row.value;
        const auto successes = observer.taken(observer.successes);
        ASSERT_EQ(successes.size(), count) << row.value;
        EXPECT_EQ(parseJson(successes.back()).get<std::string>("success_caption"), "Engine Hours");
        EXPECT_EQ(parseJson(successes.back()).get<std::string>("success_description"), row.reply);
        // The expected write is 14 bytes: the code 5, three PGN bytes, four ones, the instance,
        // the 7 and the four value bytes.
        Bytes expected { 5 };
        expected.insert(expected.end(), kEnginePgn.begin(), kEnginePgn.end());
        expected.insert(expected.end(), { 1, 1, 1, 1, row.sentInstance, 7 });
        expected.insert(expected.end(), row.sentValue.begin(), row.sentValue.end());
        EXPECT_EQ(sentGroupFunctions().back(), expected) << row.value;
    }
}

TEST_F(FieldDataRoute, AReadReportsTheHoursAsData)
{
    // 151200 seconds are 42 hours; the reply passes the seconds on unconverted.
    answerWith([](const Bytes& sent) { return fieldsReply(sent, 151200); });
    EXPECT_EQ(read("0x02"), "");
    ASSERT_TRUE(waitForReplies(1));
    const auto data = observer.taken(observer.data);
    ASSERT_EQ(data.size(), 1u);
    const auto reply = parseJson(data[0]);
    EXPECT_EQ(reply.get<std::string>("field_name"), "Engine Hours");
    // The instance comes back as a decimal number, not as the text "0x02" that was asked with.
    EXPECT_EQ(reply.get<std::string>("data_instance"), "2");
    EXPECT_EQ(reply.get<std::string>("value"), "151200");
    // A read has the layout of a write up to the 7 and ends there, without value bytes: 10 bytes
    // instead of 14.
    EXPECT_EQ(sentGroupFunctions().back(), (Bytes { 3, 0x01, 0xF2, 0x01, 1, 1, 1, 1, 2, 7 }));
}

TEST_F(FieldDataRoute, ARefusalAnAnswerWithoutValueOrSilenceIsAnErrorReply)
{
    // The two refusals differ in where they show: the write's in the last byte (0xFF instead of
    // 1), the read's in the byte before it (1 instead of 0). The third row's acknowledgement, 0
    // and 1, is no refusal, but a read still fails on it because it brings no hours.
    struct Row {
        const char* what;
        std::function<Bytes(const Bytes&)> answer; // null: no answer
        bool isRead;
        const char* caption;
        const char* description;
    } rows[] = {
        { "refused write",
            [](const Bytes& s) {
                return Bytes { 2, s[1], s[2], s[3], 0x00, 0xFF };
            },
            false, "Engine Hours", "The device refused the command" },
        { "refused read",
            [](const Bytes& s) {
                return Bytes { 2, s[1], s[2], s[3], 0x01, 0x01 };
            },
            true, "Engine Hours", "The device refused the command" },
        { "read acknowledged without a value",
            [](const Bytes& s) {
                return Bytes { 2, s[1], s[2], s[3], 0, 1 };
            },
            true, "Engine Hours", "The device reported no Engine Hours" },
        { "no answer", nullptr, false, "Engine Hours", "The device did not answer the command" },
    };
    std::size_t count = 0;
    for (const Row& row : rows) {
        // The responder is replaced in each row; without the null one, the silent row would still
        // be answered by the row before it.
        if (row.answer)
            answerWith(row.answer);
        else
            gateway->setBusResponder(nullptr);
        const std::string text = row.isRead ? read("1") : write("1", "60");
        // The caller is not held for the command's time-out: a command nobody answers is reported
        // only after the call has returned (a clock here would measure the machine's load).
        if (!row.answer) {
            // count still holds the total of the earlier rows, as it is raised only at the wait
            // below, so this says that no new error has arrived yet.
            EXPECT_EQ(observer.taken(observer.errors).size(), count) << row.what;
        }
        EXPECT_EQ(text, "") << row.what;
        ASSERT_TRUE(waitForReplies(++count)) << row.what;
        const auto errors = observer.taken(observer.errors);
        ASSERT_EQ(errors.size(), count) << row.what;
        EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), row.caption) << row.what;
        EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_description"), row.description) << row.what;
    }
    EXPECT_TRUE(observer.taken(observer.successes).empty());
    EXPECT_TRUE(observer.taken(observer.data).empty());
}

TEST_F(FieldDataRoute, TheProgramEndingWhileAReadWaitsForASilentDeviceEndsTheReadAndThenTheRuntimes)
{
    // Being the first local, it lives until the end of the body and so spans all the waits below.
    Watchdog watchdog(std::chrono::seconds(30), "the program's end during an Engine Hours read");
    gateway->setBusResponder(nullptr);
    EXPECT_EQ(read("1"), "");
    // Ending the program before the request is out would not test a read that is already waiting
    // for its device.
    ASSERT_TRUE(waitUntil([&] { return !sentGroupFunctions().empty(); })) << "the read did not go out";
    // Weak pointers, because a shared one held here would keep the object alive and expired()
    // could not become true.
    const std::weak_ptr<RuntimeManager> manager = runtimeManager;
    const std::weak_ptr<CommonLib::Task> task = runtimeManager->getTask();
    endProgram();
    // The read holds the manager across its wait, and lets go of it last, on the task's thread.
    EXPECT_FALSE(manager.expired());
    ASSERT_TRUE(waitForReplies(1));
    const auto errors = observer.taken(observer.errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(parseJson(errors[0]).get<std::string>("error_description"), "The device did not answer the command");
    // The closing that follows stops the task's thread and lets it go.
    EXPECT_TRUE(waitUntil([&] { return task.expired(); }, 15000));
    // Checked only after the task is gone: the read gives up the manager on the task's thread, so
    // by then it must have been released.
    EXPECT_TRUE(manager.expired());
}

TEST_F(FieldDataRoute, AWriteAcknowledgedWithoutAValueReportsTheValueWritten)
{
    // This acknowledgement carries no hours, so the 7200 in the reply can only come from the
    // request.
    answerWith([](const Bytes& s) { return Bytes { 2, s[1], s[2], s[3], 0, 1, 0 }; });
    write("1", "7200");
    ASSERT_TRUE(waitForReplies(1));
    const auto successes = observer.taken(observer.successes);
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(parseJson(successes[0]).get<std::string>("success_description"), "Engine Hours set to 7200");
}

TEST_F(FieldDataRoute, OutOfRangeAndUnknownRequestsAreRefusedWithoutSending)
{
    // Write: every refusal is an error reply.
    const std::pair<const char*, const char*> refusedWrites[]
        = { { "256", "1" }, { "abc", "1" }, { "1", "-1" }, { "1", "4294967296" }, { "1", "" } };
    for (const auto& [instance, value] : refusedWrites) {
        std::string body = request(instance, value);
        // request would drop the empty value, and the case would become a missing key instead of
        // an empty text.
        if (*value == '\0')
            body = "{\"data_instance\": \"1\", \"field_name\": \"Engine Hours\", \"value\": \"\"}";
        handler->dispatch("api/FieldData/1234567", "put", body, {});
    }
    write("1", "1", "7654321");
    std::string body = "{\"data_instance\": \"1\", \"field_name\": \"Fuel Rate\", \"value\": \"1\"}";
    handler->dispatch("api/FieldData", "put", body, { "1234567" });
    // Taken without a wait, so these refusals have to be reported before the dispatch returns. The
    // order matters too: five refused rows, then the unknown serial number at index 5, then the
    // unknown field last.
    auto errors = observer.taken(observer.errors);
    ASSERT_EQ(errors.size(), std::size(refusedWrites) + 2);
    for (const auto& json : errors)
        EXPECT_EQ(parseJson(json).get<std::string>("error_caption"), "Engine Hours");
    EXPECT_EQ(
        parseJson(errors[std::size(refusedWrites)]).get<std::string>("error_description"), "failed to get device info");
    EXPECT_EQ(
        parseJson(errors.back()).get<std::string>("error_description"), "FieldDataController::write invalid property");

    // Read: an instance out of range is an error reply; the rest reaches the caller.
    read("256");
    errors = observer.taken(observer.errors);
    ASSERT_EQ(errors.size(), std::size(refusedWrites) + 3);
    EXPECT_EQ(parseJson(errors.back()).get<std::string>("error_caption"), "Engine Hours");
    // An unknown serial number raises on a read, while the write above turned the same condition
    // into an error reply.
    EXPECT_THROW(read("1", { "7654321" }), std::runtime_error);
    EXPECT_THROW(read("1", { "1234567", "2" }), std::invalid_argument);
    EXPECT_THROW(read("1", { "serial" }), std::invalid_argument);
    body = request("1", "1");
    EXPECT_THROW(handler->dispatch("api/FieldData/1/2", "put", body, {}), std::invalid_argument);

    // Covers the whole test, the raised requests included: none of them may have put a command on
    // the bus.
    EXPECT_TRUE(sentGroupFunctions().empty());
}

} // namespace

} // namespace field_data_controller_test_cases
