#pragma once
#include "app/routes/controllers/IController.h"
#include "common/tasks/Timer.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"

#include <memory>
#include <mutex>
#include <string>

class MessageContainer;

// The "DeviceData" controller: the live NMEA 2000 traffic of the network behind the attached
// gateway. Every message the serial runtime receives is copied into the container's queue on
// the runtime's worker; the "Data_pump" timer moves the queue into the table twice a second.
// It has no routes; the device map controller and the main frame activate and deactivate it.
//
// The container's queue is bounded: while the pump is stalled the oldest queued messages make
// room and are counted (MessageContainer::droppedCount), so the runtime's worker never waits
// and memory stays flat.
class DeviceDataController : public IController,
                             public QCCompLib::INMEA2kObserver_s,
                             public CommonLib::Timer::ITimerObserver {
public:
    static constexpr std::size_t kHistoryLimit = 10000;
    static constexpr std::uint32_t kPumpPeriodMs = 500;

    DeviceDataController(const std::string& displayName, std::shared_ptr<RuntimeManager> runtimeManager,
        std::shared_ptr<RouteHandler> routeHandler);
    ~DeviceDataController() override;

    void activate() override;
    void deactivate() override;

    void onN2kMessage(const N2KMsg_s& record) override;
    void onError(int /*code*/) override { }
    void onTimer() override;

    // The messages heard so far go from the table and from the pane that shows it; the messages
    // heard from now on fill it again.
    void forgetMessages();

    std::shared_ptr<MessageContainer> container() const { return m_container; }

private:
    // The details pane's grid observer, or null while no "DeviceDataDetails" controller exists.
    CommonLib::IGridObserver* detailsObserver();

    std::shared_ptr<MessageContainer> m_container;
    std::mutex m_pumpLock; // activate and deactivate against each other
    std::unique_ptr<CommonLib::Timer> m_pump;
    bool m_registered = false;
};
