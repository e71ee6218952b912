#pragma once
#include "common/tasks/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class RuntimeManager;

// Looks after the port the DeviceMap controller opened, once a period on a thread of its own,
// for as long as the port is meant to be open: tells an open port whose gateway answers from one
// whose gateway has fallen silent, and opens again by its name a port that went away (adapter
// unplugged, pty removed) as soon as it is back. Each change is written once to the program log
// and handed to the change callback, on the watch's thread.
class GatewayWatch : private CommonLib::Timer::ITimerObserver {
public:
    enum State_e {
        STATE_OPEN, // open; whether the gateway answers is not known yet
        STATE_ANSWERING,
        STATE_NOT_ANSWERING,
        STATE_PORT_LOST
    };
    struct Port {
        std::string name;
        std::string friendlyName;
        unsigned baud = 0;
    };
    using Changed = std::function<void(State_e)>;

    static constexpr std::uint32_t kPeriodMs = 1000;
    // The most characters of the port's name a line of Output takes.
    static constexpr std::size_t kShownNameMost = 80;

    // Starts watching at once; the port is open.
    GatewayWatch(std::shared_ptr<RuntimeManager> runtimeManager, Port port, Changed changed);
    // Returns once a look in progress has ended.
    ~GatewayWatch() override;
    GatewayWatch(const GatewayWatch&) = delete;
    GatewayWatch& operator=(const GatewayWatch&) = delete;

    State_e state() const;
    // The status bar's text for a state.
    static const char* stateText(State_e state);

private:
    void onTimer() override;
    void lookAtPort();
    bool reopen();
    void change(State_e state, int code, const std::string& line);

    const std::shared_ptr<RuntimeManager> m_runtimeManager;
    const Port m_port;
    const Changed m_changed;
    mutable std::mutex m_stateLock;
    State_e m_state = STATE_OPEN;
    // Made last and destroyed first: no tick runs on a half-destroyed watch.
    std::unique_ptr<CommonLib::Timer> m_timer;
};
