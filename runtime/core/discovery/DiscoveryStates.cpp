/*
 * Moves a discovery pass from a short wait to the operating mode query, then to watching the link
 * or waiting to retry. Waits are chains of events: one without a transition comes back to the
 * state's onEvent, which pauses on the worker and posts the next. A pause cut short by a stop
 * posts nothing, which ends the chain. The success and failed states also listen to the end
 * point's reports from their entry until their guard is asked.
 */
#include "runtime/core/discovery/DiscoveryStates.h"

#include "runtime/core/discovery/DiscoveryEvents.h"
#include "runtime/core/discovery/LocalDeviceDiscovery.h"
#include "runtime/protocol/endpoint/EndPoint.h"

namespace QCCompLib {

DeviceIdleState::DeviceIdleState(LocalDeviceDiscovery* discovery)
    : State("DeviceIdle")
    , m_discovery(discovery)
{
    // Both strings are matched as text, against the event's name() and the target state's
    // constructor name. A misspelt event falls through to onEvent; a misspelt target drops the
    // event.
    addTransition("OnGetOperatingMode", "DeviceGetOperatingMode");
}

// The entry of the initial state runs on the thread that starts discovery: the pause before the
// pass is left to the worker, so that a start returns at once.
void DeviceIdleState::onEntry()
{
    m_discovery->postEvent(std::make_shared<OnDevicePassDelayEvent>());
}

void DeviceIdleState::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    // Events of the previous state can still arrive here. When a report ends the failed state in
    // the middle of a round, that round's OnDeviceRetryWait follows the OnDeviceIdle; without this
    // check it would start a second wait and a second query.
    if (!event || event->name() != "OnDevicePassDelay")
        return;
    if (m_discovery->pause(LocalDeviceDiscovery::kPassDelayMs))
        m_discovery->postEvent(std::make_shared<OnGetOperatingModeEvent>());
}

DeviceGetOperatingModeState::DeviceGetOperatingModeState(LocalDeviceDiscovery* discovery)
    : State("DeviceGetOperatingMode")
    , m_discovery(discovery)
{
    addTransition("OnDeviceDiscoverSuccess", "DeviceDiscoverSuccess");
    addTransition("OnDeviceDiscoverFailed", "DeviceDiscoverFailed");
    addTransition("OnDeviceIdle", "DeviceIdle");
}

void DeviceGetOperatingModeState::onEntry()
{
    // What the query posts stays queued until this entry returns and the state is current, so the
    // transitions above apply to it.
    m_discovery->queryOperatingMode();
}

DeviceDiscoverSuccessState::DeviceDiscoverSuccessState(
    LocalDeviceDiscovery* discovery, std::shared_ptr<EndPoint> endPoint)
    : State("DeviceDiscoverSuccess")
    , m_discovery(discovery)
    , m_endPoint(std::move(endPoint))
{
    addTransition("OnDeviceIdle", "DeviceIdle");
}

DeviceDiscoverSuccessState::~DeviceDiscoverSuccessState()
{
    // Covers a state destroyed without its guard having been asked: the end point would otherwise
    // keep a pointer to a dead observer. The shared pointer keeps the end point alive until then.
    if (m_endPoint)
        m_endPoint->removeUnsolicitedObserver(this);
}

void DeviceDiscoverSuccessState::onEntry()
{
    m_discovery->watchForAnotherDevice();
    if (m_endPoint)
        m_endPoint->addUnsolicitedObserver(this);
    m_discovery->postEvent(std::make_shared<OnDeviceDiscoverSuccessEvent>());
}

bool DeviceDiscoverSuccessState::guard(std::shared_ptr<CommonLib::FSMEvent> /*event*/)
{
    // A stop asks this guard too, so a stopped machine no longer hears reports through this state.
    // It does not refuse any event.
    if (m_endPoint)
        m_endPoint->removeUnsolicitedObserver(this);
    return true;
}

void DeviceDiscoverSuccessState::onStartupStatus(const StartupStatusReport* report)
{
    if (report != nullptr)
        m_discovery->onStartupFrom(report->head.header.serialId, report->head.header.modelId, report->firmwareVersion);
}

void DeviceDiscoverSuccessState::onSystemStatus(const SystemStatusReport* report)
{
    if (report != nullptr)
        m_discovery->onReportFrom(report->head.header.serialId, report->head.header.modelId);
}

// The success event has no transition here, so it comes back to this state over and over:
// each round looks at the link once.
void DeviceDiscoverSuccessState::onEvent(std::shared_ptr<CommonLib::FSMEvent> /*event*/)
{
    if (!m_discovery->pause(LocalDeviceDiscovery::kLinkWatchMs))
        return;
    // A lost link is handled first and leads back to idle. Only on a live link whose reports have
    // stopped is lookWhoAnswers called; when it returns true, no success event is posted and the
    // watch ends. Otherwise the next round is queued.
    if (m_discovery->isLinkLost()) {
        m_discovery->noteStatusMissing();
        m_discovery->postEvent(std::make_shared<OnDeviceIdleEvent>());
    } else if (m_discovery->haveReportsStopped() && m_discovery->lookWhoAnswers()) {
        // Another unit answers: the pass that reads it is on its way.
    } else {
        m_discovery->noteStatusIfHeard();
        m_discovery->postEvent(std::make_shared<OnDeviceDiscoverSuccessEvent>());
    }
}

DeviceDiscoverFailedState::DeviceDiscoverFailedState(
    LocalDeviceDiscovery* discovery, std::shared_ptr<EndPoint> endPoint)
    : State("DeviceDiscoverFailed")
    , m_discovery(discovery)
    , m_endPoint(std::move(endPoint))
{
    addTransition("OnDeviceIdle", "DeviceIdle");
}

DeviceDiscoverFailedState::~DeviceDiscoverFailedState()
{
    if (m_endPoint)
        m_endPoint->removeUnsolicitedObserver(this);
}

void DeviceDiscoverFailedState::onEntry()
{
    // The same state object serves each failure. Without the reset, the total of a completed wait
    // would already reach kRetryDelayMs and the next wait would end after one round.
    m_waitedMs = 0;
    if (m_endPoint)
        m_endPoint->addUnsolicitedObserver(this);
    m_discovery->postEvent(std::make_shared<OnDeviceRetryWaitEvent>());
}

// The wait is cut into short rounds so that a report is not kept waiting.
void DeviceDiscoverFailedState::onEvent(std::shared_ptr<CommonLib::FSMEvent> event)
{
    if (!event || event->name() != "OnDeviceRetryWait")
        return;
    if (!m_discovery->pause(LocalDeviceDiscovery::kWatchDelayMs))
        return;
    // With rounds of 100 ms and a retry delay of 1000 ms, say, nine rounds post another wait and
    // the tenth posts OnDeviceIdle.
    m_waitedMs += LocalDeviceDiscovery::kWatchDelayMs;
    if (m_waitedMs >= LocalDeviceDiscovery::kRetryDelayMs)
        m_discovery->postEvent(std::make_shared<OnDeviceIdleEvent>());
    else
        m_discovery->postEvent(std::make_shared<OnDeviceRetryWaitEvent>());
}

bool DeviceDiscoverFailedState::guard(std::shared_ptr<CommonLib::FSMEvent> /*event*/)
{
    // The guard runs before the target's entry, so listening ends before the new pass begins.
    if (m_endPoint)
        m_endPoint->removeUnsolicitedObserver(this);
    return true;
}

void DeviceDiscoverFailedState::onStartupStatus(const StartupStatusReport* /*report*/)
{
    // The report is not read, so its sender does not matter and a null one starts a pass too.
    m_discovery->postEvent(std::make_shared<OnDeviceIdleEvent>());
}

void DeviceDiscoverFailedState::onSystemStatus(const SystemStatusReport* /*report*/)
{
    // Two reports within one round queue two OnDeviceIdle events: the first leaves this state, and
    // the idle state ignores the second.
    m_discovery->postEvent(std::make_shared<OnDeviceIdleEvent>());
}

} // namespace QCCompLib
