#pragma once
#include <atomic>
#include <string>
#include <thread>

class wxWindow;

// One running copy per user. The first copy holds a lock on a file (released by the system
// when the copy ends, however it ends) and listens on a local socket; a second start asks it
// over the socket to bring its window forward and ends.
//
// The socket is read on a thread of its own, never on the GUI thread: a peer must be of the
// same user, may send a few bytes only and gets a few seconds to do so, else it is dropped.
class SingleInstance {
public:
    enum class Forward_e {
        Raised, // the running copy brings its window forward
        NotAnswering, // a copy runs but did not answer in time (stopped or hanging)
        Unreachable, // a copy runs but listens on no socket
    };

    // How long a second start waits for the running copy, and a peer may take to ask.
    static constexpr int answerTimeoutMs = 3000;
    static constexpr std::size_t maxRequestBytes = 256;

    // name: the lock's name; folder: where the lock and the socket live.
    SingleInstance(const std::string& name, const std::string& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool anotherIsRunning() const { return m_lockFd < 0 && m_lockHeldElsewhere; }
    // In the second copy: asks the first to come forward.
    Forward_e bringRunningForward() const;
    // In the first copy: answers the second copies' requests by raising window() (on the GUI
    // thread).
    void listen(wxWindow* (*window)());

private:
    void takeLock();
    void serve(wxWindow* (*window)());
    void answer(int peer, wxWindow* (*window)());

    std::string m_lockPath;
    std::string m_socketPath;
    int m_lockFd = -1;
    bool m_lockHeldElsewhere = false;
    int m_listenFd = -1;
    int m_wakeFds[2] = { -1, -1 };
    std::thread m_server;
};
