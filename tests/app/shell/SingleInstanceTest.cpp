// The single-instance hand-over between two copies in one folder: what a second start hands over
// reaches the first copy in order; a second start waits for a silent first copy no longer than
// the answer bound; and requests no second start sends are refused or dropped, within the same
// bound, without reaching the first copy's handler.
#include "app/shell/app/SingleInstance.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace single_instance_test_cases {

using Clock = std::chrono::steady_clock;
using Forward = SingleInstance::Forward_e;

long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

int connectTo(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends bytes as a peer would, then reads what comes back until the first copy hangs up;
// "(still open)" when it has not after waitMs.
std::string exchange(const std::string& path, const std::string& bytes, bool hangUp, int waitMs)
{
    const int fd = connectTo(path);
    if (fd < 0)
        return "(no connection)";
    [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (hangUp)
        ::shutdown(fd, SHUT_WR);
    std::string answer;
    const auto start = Clock::now();
    for (;;) {
        pollfd ready { fd, POLLIN, 0 };
        const long long left = waitMs - msSince(start);
        if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            answer += "(still open)";
            break;
        }
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void listen()
    {
        first.listen([this](std::vector<std::string> files) {
            std::lock_guard lock(m_lock);
            m_requests.push_back(std::move(files));
        });
    }
    std::vector<std::vector<std::string>> requests()
    {
        std::lock_guard lock(m_lock);
        return m_requests;
    }

    TempFolder folder;
    SingleInstance first { "Toolkit", folder.path() };

private:
    std::mutex m_lock;
    std::vector<std::vector<std::string>> m_requests;
};

TEST_F(SingleInstanceTest, ASecondStartHandsItsFilesToTheFirstInOrder)
{
    ASSERT_FALSE(first.anotherIsRunning());
    listen();
    SingleInstance second("Toolkit", folder.path());
    ASSERT_TRUE(second.anotherIsRunning());

    const std::vector<std::string> files { "/home/u/Bridge deck.quoc", "/home/u/Engine.quoc" };
    EXPECT_EQ(second.handOver(files), Forward::Raised);
    EXPECT_EQ(second.handOver({}), Forward::Raised);
    // The largest request a second start may make.
    const std::vector<std::string> most(SingleInstance::maxFiles, "/" + std::string(4000, 'p') + ".quoc");
    EXPECT_EQ(second.handOver(most), Forward::Raised);
    const std::vector<std::vector<std::string>> expected { files, {}, most };
    EXPECT_EQ(requests(), expected);

    // What the first copy would refuse is not sent at all.
    std::vector<std::string> tooMany = most;
    tooMany.push_back("/one/more.quoc");
    EXPECT_EQ(second.handOver({ "relative.quoc" }), Forward::Refused);
    EXPECT_EQ(second.handOver({ "/two\nlines.quoc" }), Forward::Refused);
    EXPECT_EQ(second.handOver(tooMany), Forward::Refused);
    EXPECT_EQ(requests().size(), 3u);
}

TEST_F(SingleInstanceTest, ASecondStartWaitsForASilentFirstNoLongerThanTheAnswerBound)
{
    SingleInstance second("Toolkit", folder.path());
    ASSERT_TRUE(second.anotherIsRunning());

    // The first copy holds the lock but listens nowhere: told at once.
    auto start = Clock::now();
    EXPECT_EQ(second.handOver({ "/a.quoc" }), Forward::Unreachable);
    EXPECT_LT(msSince(start), SingleInstance::answerTimeoutMs);

    // A socket that takes connections and never answers, as a stopped first copy's does.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    first.socketPath().copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    start = Clock::now();
    EXPECT_EQ(second.handOver({ "/a.quoc" }), Forward::NotAnswering);
    const long long waited = msSince(start);
    EXPECT_GE(waited, SingleInstance::answerTimeoutMs - 100);
    EXPECT_LT(waited, SingleInstance::answerTimeoutMs + 1500);
    ::close(silent);
}

TEST_F(SingleInstanceTest, RequestsNoSecondStartSendsAreRefusedOrDropped)
{
    listen();
    std::string seventeen;
    for (std::size_t i = 0; i <= SingleInstance::maxFiles; ++i)
        seventeen += "open /x.quoc\n";
    static constexpr char withNul[] = "open /x\0y.quoc\nraise\n";
    const int wait = SingleInstance::answerTimeoutMs + 3000;
    const struct {
        const char* what;
        std::string bytes;
        bool hangUp;
        std::string answer;
    } cases[] = {
        { "a relative path", "open x.quoc\nraise\n", true, "refused\n" },
        { "too many files", seventeen + "raise\n", true, "refused\n" },
        { "an unknown command", "quit\n", true, "refused\n" },
        { "a NUL in a path", std::string(withNul, sizeof withNul - 1), true, "" },
        { "a line longer than any path", "open /" + std::string(SingleInstance::maxLineBytes, 'x') + "\nraise\n", true,
            "" },
        { "a peer that hangs up before it asks", "open /x.quoc\n", true, "" },
        // Holds the socket no longer than the bound.
        { "a peer that never asks", "open /x.quoc\n", false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = Clock::now();
        EXPECT_EQ(exchange(first.socketPath(), c.bytes, c.hangUp, wait), c.answer);
        EXPECT_LT(msSince(start), SingleInstance::answerTimeoutMs + 1500);
    }

    EXPECT_TRUE(requests().empty());
    SingleInstance second("Toolkit", folder.path());
    EXPECT_EQ(second.handOver({ "/after.quoc" }), Forward::Raised);
    EXPECT_EQ(requests(), std::vector<std::vector<std::string>> { { "/after.quoc" } });
}

} // namespace single_instance_test_cases
