#include "platform/serial/PortHolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace port_holders_test_cases {

namespace {

// Another open of the line is one a process made of its own: not a child that shares this
// process's open between its fork and its exec (the program starts helpers while it opens a
// port), nor the far end of a pseudo-terminal, which holds its master.
TEST(PortHoldersTest, AnotherOpenIsOneMadeElsewhere)
{
    // The terminal side of a pseudo-terminal pair stands in for a serial device.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string line = ::ptsname(master);
    const int own = ::open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(own, 0);

    // Each child inherits the master and this process's open of the line; it lets go of the
    // master unless it stands for the far end.
    const struct {
        const char* what;
        // What the other process does before it waits to be ended.
        std::function<void()> holds;
        bool elsewhere;
    } cases[] = {
        { "nobody else", nullptr, false },
        { "a child sharing this open", [&] { ::close(master); }, false },
        { "a process with an open of its own",
            [&] {
                ::close(master);
                ::close(own);
                (void)::open(line.c_str(), O_RDWR | O_NOCTTY);
            },
            true },
        { "the far end, with the line open as well",
            [&] {
                ::close(own);
                (void)::open(line.c_str(), O_RDWR | O_NOCTTY);
            },
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t other = -1;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        if (c.holds) {
            other = ::fork();
            ASSERT_GE(other, 0);
            if (other == 0) {
                c.holds();
                (void)!::write(ready[1], "x", 1);
                ::pause();
                ::_exit(0);
            }
            char done;
            ASSERT_EQ(::read(ready[0], &done, 1), 1);
        }
        EXPECT_EQ(PlatformLib::openedElsewhere(own), c.elsewhere);
        if (other > 0) {
            ::kill(other, SIGKILL);
            ::waitpid(other, nullptr, 0);
        }
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ::close(own);
    ::close(master);
}

} // namespace

} // namespace port_holders_test_cases
