// The support mail runs the mail program with a stand-in of it first on PATH: the stand-in
// records its arguments and ends with the exit status the test chose.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "common/mail/MapiMail.h"

namespace mapi_mail_test_cases {

using CommonLib::MapiMail;
using Arguments = std::vector<std::string>;

namespace {

class MapiMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("quor_mail_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "bin");
        m_record = m_folder / "arguments";
        // One argument per NUL-ended record, so texts holding newlines come through as they are.
        const std::filesystem::path standIn = m_folder / "bin" / MapiMail::kMailProgram;
        // With QUOR_MAIL_GATE, it then waits for a line from that pipe, as a mail client stays
        // until the user closes it.
        std::ofstream(standIn) << "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QUOR_MAIL_RECORD\"\n"
                                  "[ -z \"$QUOR_MAIL_GATE\" ] || read line < \"$QUOR_MAIL_GATE\"\n"
                                  "exit \"${QUOR_MAIL_STATUS:-0}\"\n";
        ::chmod(standIn.c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_savedPath = path != nullptr ? path : "";
        ::setenv("PATH", ((m_folder / "bin").string() + ":" + m_savedPath).c_str(), 1);
        ::setenv("QUOR_MAIL_RECORD", m_record.c_str(), 1);
        ::setenv("QUOR_MAIL_STATUS", "0", 1);
    }

    void TearDown() override
    {
        // A stand-in still waiting at its gate is let go.
        if (const char* gate = std::getenv("QUOR_MAIL_GATE")) {
            const int fd = ::open(gate, O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                [[maybe_unused]] const ssize_t wrote = ::write(fd, "\n", 1);
                ::close(fd);
            }
            ::unsetenv("QUOR_MAIL_GATE");
        }
        ::setenv("PATH", m_savedPath.c_str(), 1);
        ::unsetenv("QUOR_MAIL_RECORD");
        ::unsetenv("QUOR_MAIL_STATUS");
        std::filesystem::remove_all(m_folder);
    }

    Arguments recorded() const
    {
        std::ifstream in(m_record, std::ios::binary);
        Arguments args;
        std::string arg;
        while (std::getline(in, arg, '\0'))
            args.push_back(arg);
        return args;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_record;
    std::string m_savedPath;
};

} // namespace

TEST_F(MapiMailTest, EachTextAndPathIsAnArgumentOfItsOwn)
{
    // A path a shell would act on reaches the mail program intact, and nothing runs it.
    const std::string awkward = (m_folder / "logs $(touch pwned); 'x' \"y\".csv").string();
    MapiMail mail;
    mail.addAttachment("/tmp/export_logs.csv");
    mail.addAttachment(awkward, "Bus log");
    mail.setBody("Logs attached.\nSecond line");
    ASSERT_TRUE(mail.send(nullptr, "support@example.com", "Support data logs"));
    EXPECT_EQ(recorded(),
        (Arguments { "--subject", "Support data logs", "--body", "Logs attached.\nSecond line", "--attach",
            "/tmp/export_logs.csv", "--attach", awkward, "support@example.com" }));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "pwned"));

    // Without a subject: the display names in the order added; no body, no --body.
    MapiMail plain;
    plain.addAttachment("/var/log/a/first.csv");
    plain.addAttachment("/var/log/b/second.ebl", "Traffic");
    ASSERT_TRUE(plain.send(nullptr, "help@example.com", nullptr));
    EXPECT_EQ(recorded(),
        (Arguments { "--subject", "first.csv, Traffic", "--attach", "/var/log/a/first.csv", "--attach",
            "/var/log/b/second.ebl", "help@example.com" }));

    // A file's name in the subject is shown on its one line: its line break, control characters,
    // direction controls and bytes of no character written out; the path goes as it is.
    const std::string named = "/var/log/c/a\nBcc: x@example.com\x1B[2J\xE2\x80\xAEvsc.\xE9.csv";
    MapiMail outside;
    outside.addAttachment(named);
    ASSERT_TRUE(outside.send(nullptr, "help@example.com", nullptr));
    EXPECT_EQ(recorded(),
        (Arguments { "--subject", "a\\nBcc: x@example.com\\x1B[2J\\u202Evsc.\\xE9.csv", "--attach", named,
            "help@example.com" }));
}

TEST_F(MapiMailTest, AnyFailureOfTheMailProgramIsReported)
{
    // 1 bad arguments, 2 a file missing, 3 no mail client, 4 the client failed (a failed log-on
    // among them), 5 a file not readable.
    for (const char* status : { "1", "2", "3", "4", "5" }) {
        ::setenv("QUOR_MAIL_STATUS", status, 1);
        MapiMail mail;
        mail.addAttachment("/tmp/export_logs.csv");
        EXPECT_FALSE(mail.send(nullptr, "support@example.com", "Support data logs")) << status;
    }

    // A recipient that the mail program would take for an option is not passed on.
    ::setenv("QUOR_MAIL_STATUS", "0", 1);
    std::filesystem::remove(m_record);
    MapiMail mail;
    EXPECT_FALSE(mail.send(nullptr, "--attach=/etc/shadow", "x"));
    EXPECT_FALSE(mail.send(nullptr, "", "x"));
    // Nor one the mail program would read as more than one address: the settings file's text
    // could add an attachment, a field or a recipient of its own.
    for (const char* recipient : { "support@example.com?attach=/etc/shadow", "mailto:support@example.com",
             "support@example.com,other@example.com", "support@example.com\nBcc: other@example.com",
             "support@example.com other@example.com", "support@example.com&body=x", "Support <support@example.com>" })
        EXPECT_FALSE(mail.send(nullptr, recipient, "x")) << recipient;
    EXPECT_FALSE(std::filesystem::exists(m_record));

    // No mail program at all.
    ::setenv("PATH", (m_folder / "empty").c_str(), 1);
    EXPECT_FALSE(mail.send(nullptr, "support@example.com", "Support data logs"));
}

// The mail program is not waited for: a mail client may stay open until the user closes it.
// Its answer comes once it has ended; a program that cannot be started is told at once.
TEST_F(MapiMailTest, StartSendAnswersWhenTheMailProgramEnds)
{
    const std::filesystem::path gate = m_folder / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    ::setenv("QUOR_MAIL_GATE", gate.c_str(), 1);
    for (const auto& [status, taken] : { std::pair { "0", true }, std::pair { "3", false } }) {
        SCOPED_TRACE(status);
        ::setenv("QUOR_MAIL_STATUS", status, 1);
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> answered = answer->get_future();
        MapiMail mail;
        mail.addAttachment("/tmp/logs/export_logs.csv");
        ASSERT_TRUE(mail.startSend(
            "support@example.com", "Support data logs", [answer](bool mailTaken) { answer->set_value(mailTaken); }));
        EXPECT_EQ(answered.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
            << "answered while the mail program still runs";
        // Opening the pipe waits until the stand-in reads from it.
        std::ofstream(gate) << "close\n";
        ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        EXPECT_EQ(answered.get(), taken);
        EXPECT_EQ(recorded(),
            (Arguments {
                "--subject", "Support data logs", "--attach", "/tmp/logs/export_logs.csv", "support@example.com" }));
    }

    bool called = false;
    MapiMail mail;
    EXPECT_FALSE(mail.startSend("-x", "x", [&called](bool) { called = true; }));
    ::setenv("PATH", (m_folder / "empty").c_str(), 1);
    EXPECT_FALSE(mail.startSend("support@example.com", "x", [&called](bool) { called = true; }));
    EXPECT_FALSE(called);
}

} // namespace mapi_mail_test_cases
