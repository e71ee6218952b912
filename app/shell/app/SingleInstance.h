#pragma once
#include <memory>
#include <string>

class wxSingleInstanceChecker;
#include <wx/ipc.h>
class wxWindow;

// One running copy per user. The first copy listens on a local socket; a second start asks it
// to bring its window forward and ends. When the first copy cannot be reached the second says
// that the program runs.
class SingleInstance {
public:
    // name: the lock's name; folder: where the lock and the socket live.
    SingleInstance(const std::string& name, const std::string& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    bool anotherIsRunning() const;
    // In the second copy: asks the first to come forward; false when it did not answer.
    bool bringRunningForward() const;
    // In the first copy: answers the second copies' requests by raising window().
    void listen(wxWindow* (*window)());

private:
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<wxServer> m_server;
    std::string m_socketPath;
};
