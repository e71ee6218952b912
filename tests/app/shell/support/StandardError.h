#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace ShellTest {

// What the process (GTK, the drawing libraries under it) writes to standard error while `act`
// runs.
inline std::string standardErrorOf(const std::function<void()>& act)
{
    char path[] = "/tmp/quor-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    std::fflush(stderr);
    const int kept = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    act();
    std::fflush(stderr);
    ::dup2(kept, STDERR_FILENO);
    ::close(kept);
    ::close(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

} // namespace ShellTest
