#pragma once
#include "app/firmware/images/MemBlocks.h"
#include "app/routes/runtime/DevicePlace.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/tasks/ITaskCommand.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class ConfigController;
class DocumentControls;

namespace QuorKitLib {
class NMEADeviceInfo;
}

// One configuration transfer: the device it is for and the image it reads into or writes from,
// the task's own copy, so that neither a closed document nor a gone controller pulls it from
// under the task. A write also carries what the document becomes once the write succeeded.
struct ConfigTransfer {
    bool loading = false;
    std::uint64_t deviceId = 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device;
    std::string deviceName; // display name
    int family = 0;
    QuorKitLib::MemBlocks image;
    std::shared_ptr<DocumentControls> document;
    std::string newName;
    std::string newDescription;
    // From the question before its first request to its last reply: the device's place and unit.
    // Made, asked and ended on the task's thread.
    std::unique_ptr<DevicePlaceWatch> watch;
    // Where it was refused: before its first request, between two requests (or at a reply of
    // another unit), or at its last reply; and who holds the place then.
    enum class Stop_e { None, BeforeFirst, Midway, AtLastReply };
    Stop_e stop = Stop_e::None;
    DevicePlace_s place;
    // The blocks read or pages written in all, as the task counts them.
    int total = 0;
    // Why the transfer was refused, naming the device it was for and the one in its place, and
    // saying what each unit took; made by the completion on the task's thread.
    std::string refusal;
};

// The observer the controller hands to its tasks: passes their events on while the controller
// lives, and drops them once it is gone.
class ConfigEventRelay : public CommonLib::IFSMEventObserver {
public:
    explicit ConfigEventRelay(ConfigController* owner)
        : m_owner(owner)
    {
    }
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override;
    // Waits for an event under way.
    void detach();

private:
    std::recursive_mutex m_mutex;
    ConfigController* m_owner;
};

// A transfer task queued on the task thread, holding its transfer and the relay it reports to
// for as long as it runs.
class ConfigTransferCommand : public CommonLib::ITaskCommand {
public:
    ConfigTransferCommand(std::shared_ptr<ConfigEventRelay> relay, std::shared_ptr<ConfigTransfer> transfer,
        std::unique_ptr<CommonLib::ITaskCommand> task)
        : m_relay(std::move(relay))
        , m_transfer(std::move(transfer))
        , m_task(std::move(task))
    {
    }
    int execute() override { return m_task->execute(); }
    const char* name() override { return m_task->name(); }

private:
    std::shared_ptr<ConfigEventRelay> m_relay;
    std::shared_ptr<ConfigTransfer> m_transfer;
    std::unique_ptr<CommonLib::ITaskCommand> m_task; // goes first
};
