#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// One running copy per user. The first copy holds a lock on a file (released by the system
// when the copy ends, however it ends) and listens on a local socket; a second start hands its
// configuration files over the socket, asks the first to bring its window forward and ends.
//
// The request is a few lines: one "open PATH" per file, then "raise". The socket is read on a
// thread of its own, never on the GUI thread: a peer must be of the same user, may send at most
// maxFiles absolute paths in lines of at most maxLineBytes and gets answerTimeoutMs for the whole
// request, else it is dropped and nothing of it is done.
class SingleInstance {
public:
    enum class Forward_e {
        Raised, // the running copy took the files and brings its window forward
        Refused, // the running copy answered but would not take the request
        NotAnswering, // a copy runs but did not answer in time (stopped or hanging)
        Unreachable, // a copy runs but listens on no socket
    };

    // How long a second start waits for the running copy, and a peer may take to ask.
    static constexpr int answerTimeoutMs = 3000;
    static constexpr std::size_t maxLineBytes = 4096 + 8;
    static constexpr std::size_t maxFiles = 16;

    // A request the running copy took: the files to open, absolute paths, in the order given.
    using RequestHandler = std::function<void(std::vector<std::string> files)>;

    // name: the lock's name; folder: where the lock and the socket live.
    SingleInstance(const std::string& name, const std::string& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool anotherIsRunning() const { return m_lockFd < 0 && m_lockHeldElsewhere; }
    // In the second copy: hands files (absolute paths, at most maxFiles) to the first and asks it
    // to come forward.
    Forward_e handOver(const std::vector<std::string>& files) const;
    // In the first copy: answers the second copies' requests. The handler is called on the
    // socket's thread, once the whole request has been read and found sound.
    void listen(RequestHandler handler);

    const std::string& socketPath() const { return m_socketPath; }

private:
    void takeLock();
    void serve();
    void answer(int peer);

    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    bool m_lockHeldElsewhere = false;
    int m_listenFd = -1;
    int m_wakeFds[2] = { -1, -1 };
    RequestHandler m_handler;
    std::thread m_server;
};
