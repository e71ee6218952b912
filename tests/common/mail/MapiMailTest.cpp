// The support mail runs the mail program with a stand-in of it first on PATH: the stand-in
// records its arguments and ends with the exit status the test chose.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        std::ofstream(standIn) << "#!/bin/sh\n"
                                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QUOR_MAIL_RECORD\"\n"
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
    EXPECT_FALSE(std::filesystem::exists(m_record));

    // No mail program at all.
    ::setenv("PATH", (m_folder / "empty").c_str(), 1);
    EXPECT_FALSE(mail.send(nullptr, "support@example.com", "Support data logs"));
}

} // namespace mapi_mail_test_cases
