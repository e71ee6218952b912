#include "app/shell/app/SingleInstance.h"

#include <wx/utils.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char kRaise[] = "raise";
const char kOpen[] = "open ";
const char kAnswer[] = "ok\n";
const char kRefusal[] = "refused\n";

bool socketAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd ready { fd, events, 0 };
        const int got = ::poll(&ready, 1, remainingMs(deadline));
        if (got < 0 && errno == EINTR)
            continue;
        return got > 0;
    }
}

bool sendAll(int fd, const char* bytes, std::size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Reads one line of at most limit bytes; false on time-out, end, error, a NUL or a longer line.
bool readLine(int fd, std::size_t limit, Clock::time_point deadline, std::string& line)
{
    line.clear();
    char c = 0;
    while (line.size() < limit) {
        if (!waitFor(fd, POLLIN, deadline))
            return false;
        const ssize_t got = ::recv(fd, &c, 1, MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        if (c == '\n')
            return true;
        if (c == '\0')
            return false;
        line.push_back(c);
    }
    return false;
}

// A path the running copy takes: absolute, on one line of bounded length.
bool sendableFile(const std::string& path)
{
    return !path.empty() && path[0] == '/' && path.find('\n') == std::string::npos
        && path.find('\0') == std::string::npos && path.size() + sizeof kOpen < SingleInstance::maxLineBytes;
}

} // namespace

SingleInstance::SingleInstance(const std::string& name, const std::string& folder)
    : m_lockPath(folder + "/." + name + "-" + wxGetUserId().ToStdString() + ".lock")
    , m_socketPath(folder + "/." + name + "-" + wxGetUserId().ToStdString() + ".socket")
{
    takeLock();
}

SingleInstance::~SingleInstance()
{
    if (m_server.joinable()) {
        const char wake = 0;
        [[maybe_unused]] const ssize_t ignored = ::write(m_wakeFds[1], &wake, 1);
        m_server.join();
    }
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_socketPath.c_str());
    }
    for (int fd : m_wakeFds)
        if (fd >= 0)
            ::close(fd);
    // Closing the file releases the lock; the file stays for the next start.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SingleInstance::takeLock()
{
    const int flags = O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY;
    int fd = ::open(m_lockPath.c_str(), flags, 0600);
    if (fd < 0 && errno == EACCES) {
        // A lock file of a mode we cannot open is ours to mend: its content means nothing.
        ::chmod(m_lockPath.c_str(), 0600);
        fd = ::open(m_lockPath.c_str(), flags, 0600);
        if (fd < 0 && ::unlink(m_lockPath.c_str()) == 0)
            fd = ::open(m_lockPath.c_str(), flags | O_EXCL, 0600);
    }
    if (fd < 0) {
        std::fprintf(stderr, "Quorvelin Toolkit: the lock file %s cannot be used (%s); a second start is not noticed\n",
            m_lockPath.c_str(), std::strerror(errno));
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_lockHeldElsewhere = errno == EWOULDBLOCK;
        if (!m_lockHeldElsewhere)
            std::fprintf(stderr, "Quorvelin Toolkit: the lock file %s cannot be locked (%s)\n", m_lockPath.c_str(),
                std::strerror(errno));
        ::close(fd);
        return;
    }
    m_lockFd = fd;
}

SingleInstance::Forward_e SingleInstance::handOver(const std::vector<std::string>& files) const
{
    // What the running copy would refuse is not sent: the caller checks its files first.
    std::string request;
    for (const std::string& path : files) {
        if (!sendableFile(path) || files.size() > maxFiles)
            return Forward_e::Refused;
        request += kOpen + path + '\n';
    }
    request += std::string(kRaise) + '\n';
    sockaddr_un address {};
    if (!socketAddress(m_socketPath, address))
        return Forward_e::Unreachable;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return Forward_e::Unreachable;
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    Forward_e result = Forward_e::NotAnswering;
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EAGAIN) {
        // The running copy's queue of waiting peers is full: it does not take them.
        result = Forward_e::NotAnswering;
    } else if (rc != 0) {
        result = Forward_e::Unreachable;
    } else {
        std::string line;
        if (sendAll(fd, request.data(), request.size(), deadline) && readLine(fd, 16, deadline, line))
            result = line == "ok" ? Forward_e::Raised : Forward_e::Refused;
    }
    ::close(fd);
    return result;
}

void SingleInstance::listen(RequestHandler handler)
{
    sockaddr_un address {};
    if (!socketAddress(m_socketPath, address)) {
        std::fprintf(stderr, "Quorvelin Toolkit: a second start cannot bring this window forward\n");
        return;
    }
    // A socket left by a copy that crashed would make the bind fail; we hold the lock, so no
    // running copy listens on it.
    ::unlink(m_socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const mode_t mask = ::umask(0077);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(fd, 4) != 0 || ::pipe2(m_wakeFds, O_CLOEXEC) != 0) {
        if (fd >= 0)
            ::close(fd);
        if (bound)
            ::unlink(m_socketPath.c_str());
        std::fprintf(stderr, "Quorvelin Toolkit: a second start cannot bring this window forward\n");
        return;
    }
    m_listenFd = fd;
    m_handler = std::move(handler);
    m_server = std::thread([this] { serve(); });
}

void SingleInstance::serve()
{
    for (;;) {
        pollfd ready[2] = { { m_listenFd, POLLIN, 0 }, { m_wakeFds[0], POLLIN, 0 } };
        if (::poll(ready, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready[1].revents != 0)
            return;
        const int peer = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer < 0)
            continue;
        answer(peer);
        ::close(peer);
    }
}

void SingleInstance::answer(int peer)
{
    // Only this user's programs may ask; the socket's mode says the same, this makes sure.
    ucred credentials {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || credentials.uid != ::getuid())
        return;
    // One deadline for the whole request: a peer that trickles its lines cannot hold the socket.
    const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
    std::vector<std::string> files;
    std::string line;
    for (;;) {
        if (!readLine(peer, maxLineBytes, deadline, line))
            return; // timed out, ended early, or sent a line no second start sends: dropped
        if (line == kRaise)
            break;
        // Relative paths would be taken from this copy's folder, not the second start's.
        const bool open = line.compare(0, sizeof kOpen - 1, kOpen) == 0;
        const std::string path = open ? line.substr(sizeof kOpen - 1) : std::string();
        if (!open || !sendableFile(path) || files.size() == maxFiles) {
            sendAll(peer, kRefusal, sizeof kRefusal - 1, deadline);
            return;
        }
        files.push_back(path);
    }
    if (m_handler)
        m_handler(std::move(files));
    sendAll(peer, kAnswer, sizeof kAnswer - 1, deadline);
}
