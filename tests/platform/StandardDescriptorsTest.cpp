#include "platform/process/StandardDescriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace standard_descriptors_test_cases {

namespace {

// Whether fd is open on the file that other is open on.
bool sameFile(int fd, int other)
{
    struct stat a {};
    struct stat b {};
    return ::fstat(fd, &a) == 0 && ::fstat(other, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a child with the standard descriptors of closedMask (bit n: descriptor n) closed and the
// others on a pipe: bit n of the exit status is set when descriptor n is /dev/null afterwards,
// bit n + 3 when it is still the pipe.
int afterOpening(unsigned closedMask)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int ends[2];
        const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (::pipe2(ends, O_CLOEXEC) != 0 || devNull < 0)
            ::_exit(255);
        // Moved above the numbers looked at, so that they do not hold any of 0-2 themselves.
        const int pipeEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, 10);
        const int null = ::fcntl(devNull, F_DUPFD_CLOEXEC, 10);
        ::close(ends[0]);
        ::close(ends[1]);
        ::close(devNull);
        for (int fd = 0; fd <= 2; ++fd) {
            if (closedMask & (1u << fd))
                ::close(fd);
            else
                ::dup2(pipeEnd, fd);
        }
        PlatformLib::openClosedStandardDescriptors();
        int result = 0;
        for (int fd = 0; fd <= 2; ++fd) {
            if (sameFile(fd, null))
                result |= 1 << fd;
            if (sameFile(fd, pipeEnd))
                result |= 1 << (fd + 3);
        }
        ::_exit(result);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Each closed one of the three is /dev/null afterwards; each open one is left where it was.
TEST(StandardDescriptors, EachClosedOneIsOpenedOnDevNullAndTheOthersAreKept)
{
    for (unsigned closedMask = 0; closedMask < 8; ++closedMask) {
        const int kept = static_cast<int>((7u & ~closedMask) << 3);
        EXPECT_EQ(afterOpening(closedMask), static_cast<int>(closedMask) | kept) << "closed: " << closedMask;
    }
}

} // namespace

} // namespace standard_descriptors_test_cases
