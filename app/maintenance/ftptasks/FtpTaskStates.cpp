/*
 * Moves an FTP maintenance task from connecting through one transfer to its end. Entering a state
 * does that state's work through the task and posts an event, whose name the state's table maps to
 * the next state. A good run goes StartFtpProgramming, FtpConnect, FtpConnected, the file state,
 * EndSubTask; a failed step goes by way of EndFtpProgramming first. States and events are matched
 * by name, so the texts in the tables have to agree with both.
 */
#include "app/maintenance/ftptasks/FtpTaskStates.h"

#include "app/maintenance/ftptasks/FtpProgramTask.h"
#include "app/maintenance/ftptasks/FtpTaskEvents.h"

namespace QuorKitLib {

namespace {

// The shared exits: OnComplete passes through the restart in EndFtpProgramming, OnCompleteSubTask
// skips it.
void addEndTransitions(CommonLib::State::TransitionTable& table)
{
    table["OnComplete"] = "EndFtpProgramming";
    table["OnCompleteSubTask"] = "EndSubTask";
}

} // namespace

FtpTaskState::FtpTaskState(const char* name, FtpProgramTask* task)
    : State(name)
    , m_task(task)
{
}

StartFtpProgrammingState::StartFtpProgrammingState(FtpProgramTask* task)
    : FtpTaskState("StartFtpProgramming", task)
{
    addTransition("OnConnect", "FtpConnect");
    addEndTransitions(m_transitions);
}

void StartFtpProgrammingState::onEntry() { m_task->postEvent(std::make_shared<CommonLib::OnConnectEvent>()); }

FtpConnectState::FtpConnectState(FtpProgramTask* task)
    : FtpTaskState("FtpConnect", task)
{
    addTransition("OnConnected", "FtpConnected");
    addEndTransitions(m_transitions);
}

void FtpConnectState::onEntry()
{
    m_task->resetRetries();
    // A failure here goes to retryConnect without a pause; this attempt and
    // FtpProgramTask::maxRetries (5) more make the six.
    if (m_task->connect() == 0)
        m_task->postEvent(std::make_shared<OnConnectedEvent>());
    else
        m_task->retryConnect();
}

void FtpConnectState::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (event->name() != "OnRetry")
        return;
    if (m_task->connect() == 0) {
        m_task->postEvent(std::make_shared<OnConnectedEvent>());
        return;
    }
    m_task->pauseBetweenAttempts();
    m_task->retryConnect();
}

FtpConnectedState::FtpConnectedState(FtpProgramTask* task)
    : FtpTaskState("FtpConnected", task)
{
    addTransition("OnFtpDownloadConfigFiles", "FtpDownloadConfigFiles");
    addTransition("OnFtpUploadOverlayFile", "FtpUploadOverlayFile");
    addTransition("OnFtpUploadWebFiles", "FtpUploadWebFiles");
    addTransition("OnFtpUploadConfigFiles", "FtpUploadConfigFiles");
    addEndTransitions(m_transitions);
}

void FtpConnectedState::onEntry()
{
    m_task->resetRetries();
    switch (m_task->subTaskKind()) {
    case 0:
        m_task->postEvent(std::make_shared<OnFtpDownloadConfigFilesEvent>());
        break;
    case 1:
        m_task->postEvent(std::make_shared<OnFtpUploadOverlayFileEvent>());
        break;
    case 2:
        m_task->postEvent(std::make_shared<OnFtpUploadWebFilesEvent>());
        break;
    // Kind 3, and any other value too, ends up as the configuration upload.
    default:
        m_task->postEvent(std::make_shared<OnFtpUploadConfigFilesEvent>());
        break;
    }
}

FtpFileState::FtpFileState(const char* name, FtpProgramTask* task)
    : FtpTaskState(name, task)
{
    addEndTransitions(m_transitions);
}

void FtpFileState::onEntry()
{
    const int code = m_task->runSubTask();
    if (code != 0)
        m_task->postEvent(std::make_shared<CommonLib::OnCompleteEvent>(code));
    else
        m_task->postEvent(std::make_shared<OnCompleteSubTaskEvent>());
}

EndFtpProgrammingState::EndFtpProgrammingState(FtpProgramTask* task)
    : FtpTaskState("EndFtpProgramming", task)
{
    addTransition("OnCompleteSubTask", "EndSubTask");
}

void EndFtpProgrammingState::onEntry()
{
    // Both results are dropped: the OnComplete that led here already gave the task its failure
    // code, and a failed restart must not replace it.
    m_task->disconnect();
    m_task->restartDevice();
    m_task->postEvent(std::make_shared<OnCompleteSubTaskEvent>());
}

// Has no transitions and no entry work, so the machine comes to rest here.
EndSubTaskState::EndSubTaskState(FtpProgramTask* task)
    : FtpTaskState("EndSubTask", task)
{
}

} // namespace QuorKitLib
