#include "app/shell/app/SingleInstance.h"

#include <wx/app.h>
#include <wx/ipc.h>
#include <wx/snglinst.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <unistd.h>

namespace {

const char* const kTopic = "raise";

class RaiseConnection : public wxConnection {
public:
    explicit RaiseConnection(wxWindow* (*window)())
        : m_window(window)
    {
    }
    bool OnExecute(const wxString&, const void*, size_t, wxIPCFormat) override
    {
        wxWindow* (*window)() = m_window;
        wxTheApp->CallAfter([window] {
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(window())) {
                top->Iconize(false);
                top->Show();
                top->Raise();
                top->RequestUserAttention();
            }
        });
        return true;
    }

private:
    wxWindow* (*m_window)();
};

class RaiseServer : public wxServer {
public:
    explicit RaiseServer(wxWindow* (*window)())
        : m_window(window)
    {
    }
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        return topic == kTopic ? new RaiseConnection(m_window) : nullptr;
    }

private:
    wxWindow* (*m_window)();
};

} // namespace

SingleInstance::SingleInstance(const std::string& name, const std::string& folder)
    : m_checker(std::make_unique<wxSingleInstanceChecker>(
        wxString::FromUTF8(name + "-" + wxGetUserId().ToStdString()), wxString::FromUTF8(folder)))
    , m_socketPath(folder + "/." + name + "-" + wxGetUserId().ToStdString() + ".socket")
{
}

SingleInstance::~SingleInstance()
{
    if (m_server) {
        m_server.reset();
        ::unlink(m_socketPath.c_str());
    }
}

bool SingleInstance::anotherIsRunning() const
{
    return m_checker->IsAnotherRunning();
}

bool SingleInstance::bringRunningForward() const
{
    wxLogNull quiet;
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection("localhost", wxString::FromUTF8(m_socketPath), kTopic));
    if (!connection)
        return false;
    const bool done = connection->Execute("raise");
    connection->Disconnect();
    return done;
}

void SingleInstance::listen(wxWindow* (*window)())
{
    // A socket left by a copy that crashed would make the server fail to start.
    ::unlink(m_socketPath.c_str());
    auto server = std::unique_ptr<wxServer>(new RaiseServer(window));
    if (server->Create(wxString::FromUTF8(m_socketPath)))
        m_server = std::move(server);
    else
        std::fprintf(stderr, "Quorvelin Toolkit: a second start cannot bring this window forward\n");
}
