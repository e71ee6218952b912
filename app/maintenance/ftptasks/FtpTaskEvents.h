/*
 * Gives the FTP maintenance machine its own event types, where each derived struct only fixes a
 * name; the states' transition tables look events up by that text, so a name changed here must
 * change in FtpTaskStates.cpp too.
 */
#pragma once
#include "common/fsm/FSMEvent.h"

#include <string>

namespace QuorKitLib {

// The events of the FTP maintenance machine that the foundation does not define.
class FtpTaskEvent : public CommonLib::FSMEvent {
public:
    FtpTaskEvent(const char* name, int code = 0)
        : FSMEvent(code)
        , m_name(name)
    {
    }
    std::string name() const override { return m_name; }

private:
    // Points at the caller's text without copying it, so the text must outlive the event; the
    // string literals passed here do.
    const char* m_name;
};

struct OnConnectedEvent : FtpTaskEvent {
    OnConnectedEvent() : FtpTaskEvent("OnConnected") { }
};
struct OnFtpDownloadConfigFilesEvent : FtpTaskEvent {
    OnFtpDownloadConfigFilesEvent() : FtpTaskEvent("OnFtpDownloadConfigFiles") { }
};
struct OnFtpUploadOverlayFileEvent : FtpTaskEvent {
    OnFtpUploadOverlayFileEvent() : FtpTaskEvent("OnFtpUploadOverlayFile") { }
};
struct OnFtpUploadWebFilesEvent : FtpTaskEvent {
    OnFtpUploadWebFilesEvent() : FtpTaskEvent("OnFtpUploadWebFiles") { }
};
struct OnFtpUploadConfigFilesEvent : FtpTaskEvent {
    OnFtpUploadConfigFilesEvent() : FtpTaskEvent("OnFtpUploadConfigFiles") { }
};
struct OnCompleteSubTaskEvent : FtpTaskEvent {
    OnCompleteSubTaskEvent() : FtpTaskEvent("OnCompleteSubTask") { }
};

} // namespace QuorKitLib
