#pragma once
#include "common/fsm/State.h"

namespace QuorKitLib {

class FtpProgramTask;

// The states of the FTP maintenance machine. Each keeps its task (not owned: the task owns the
// machine that holds them).
class FtpTaskState : public CommonLib::State {
public:
    FtpTaskState(const char* name, FtpProgramTask* task);

protected:
    FtpProgramTask* m_task;
};

class StartFtpProgrammingState : public FtpTaskState {
public:
    explicit StartFtpProgrammingState(FtpProgramTask* task);
    void onEntry() override;
};

class FtpConnectState : public FtpTaskState {
public:
    explicit FtpConnectState(FtpProgramTask* task);
    void onEntry() override;
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
};

class FtpConnectedState : public FtpTaskState {
public:
    explicit FtpConnectedState(FtpProgramTask* task);
    void onEntry() override;
};

// Runs the task's transfer: OnCompleteSubTask after success, OnComplete with the code after a
// failure.
class FtpFileState : public FtpTaskState {
public:
    FtpFileState(const char* name, FtpProgramTask* task);
    void onEntry() override;
};

struct FtpDownloadConfigFilesState : FtpFileState {
    explicit FtpDownloadConfigFilesState(FtpProgramTask* task) : FtpFileState("FtpDownloadConfigFiles", task) { }
};
struct FtpUploadOverlayFileState : FtpFileState {
    explicit FtpUploadOverlayFileState(FtpProgramTask* task) : FtpFileState("FtpUploadOverlayFile", task) { }
};
struct FtpUploadWebFilesState : FtpFileState {
    explicit FtpUploadWebFilesState(FtpProgramTask* task) : FtpFileState("FtpUploadWebFiles", task) { }
};
struct FtpUploadConfigFilesState : FtpFileState {
    explicit FtpUploadConfigFilesState(FtpProgramTask* task) : FtpFileState("FtpUploadConfigFiles", task) { }
};

// After a failed step: closes the session and restarts the device.
class EndFtpProgrammingState : public FtpTaskState {
public:
    explicit EndFtpProgrammingState(FtpProgramTask* task);
    void onEntry() override;
};

class EndSubTaskState : public FtpTaskState {
public:
    explicit EndSubTaskState(FtpProgramTask* task);
};

} // namespace QuorKitLib
