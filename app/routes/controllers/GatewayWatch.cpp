#include "app/routes/controllers/GatewayWatch.h"

#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "common/support/ShownText.h"
#include "runtime/core/network/INetwork_s.h"

#include <exception>

GatewayWatch::GatewayWatch(std::shared_ptr<RuntimeManager> runtimeManager, Port port, Changed changed)
    : m_runtimeManager(std::move(runtimeManager))
    , m_port(std::move(port))
    , m_changed(std::move(changed))
    , m_timer(std::make_unique<CommonLib::Timer>(
          "Gateway watch", kPeriodMs, static_cast<CommonLib::Timer::ITimerObserver*>(this)))
{
}

GatewayWatch::~GatewayWatch()
{
    m_timer.reset();
}

GatewayWatch::State_e GatewayWatch::state() const
{
    std::lock_guard lock(m_stateLock);
    return m_state;
}

const char* GatewayWatch::stateText(State_e state)
{
    switch (state) {
    case STATE_NOT_ANSWERING:
        return "not answering";
    case STATE_PORT_LOST:
        return "Closed";
    default:
        return "Open";
    }
}

void GatewayWatch::onTimer()
{
    try {
        lookAtPort();
    } catch (const std::exception&) {
        // The runtime is going away with the program; the next look (if any) tries again.
    }
}

void GatewayWatch::lookAtPort()
{
    // The port's name comes from outside (the command line, the system's port list): its line
    // breaks and controls are written out, never lines of Output.
    const std::string name = "'" + CommonLib::shownShortened(m_port.friendlyName, kShownNameMost) + "'";
    if (!m_runtimeManager->isComPortOpen()) {
        if (state() != STATE_PORT_LOST)
            change(
                STATE_PORT_LOST, QVN_ERR_PORT_SYSTEM_ERROR, name + " is gone; it is opened again when it comes back");
        if (reopen())
            change(STATE_OPEN, 0, name + " is open again");
        return;
    }
    const State_e now = state();
    switch (m_runtimeManager->getN2kNetwork()->getLocalDeviceState()) {
    case QCCompLib::INetwork_s::kLocalDeviceAnswering:
        if (now == STATE_NOT_ANSWERING)
            change(STATE_ANSWERING, 0, "The gateway on " + name + " is answering again");
        else if (now != STATE_ANSWERING)
            change(STATE_ANSWERING, 0, std::string()); // the first answer is the discovery's to tell
        break;
    case QCCompLib::INetwork_s::kLocalDeviceSilent:
        if (now != STATE_NOT_ANSWERING)
            change(STATE_NOT_ANSWERING, QVN_ERR_CMD_TIMEOUT, "The gateway on " + name + " is not answering");
        break;
    default:
        break;
    }
}

bool GatewayWatch::reopen()
{
    try {
        m_runtimeManager->openComPort(m_port.name, m_port.friendlyName, m_port.baud);
    } catch (const std::exception&) {
        return false; // not back yet
    }
    // The discovery's commands ended when the port went: it begins again on the new port.
    QCCompLib::INetwork_s* network = m_runtimeManager->getN2kNetwork();
    network->stopLocalDiscovery();
    network->startLocalDiscovery();
    return true;
}

void GatewayWatch::change(State_e state, int code, const std::string& line)
{
    {
        std::lock_guard lock(m_stateLock);
        m_state = state;
    }
    if (!line.empty())
        m_runtimeManager->log(code, line);
    if (m_changed)
        m_changed(state);
}
