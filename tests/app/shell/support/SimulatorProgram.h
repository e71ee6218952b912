#pragma once
// The gateway simulator program (QUOR_GATEWAY_SIMULATOR), started as an installer starts it on
// the far end of a pty; ended by its PID (SIGTERM ends it at once) and waited for.
#include "platform/process/RunProgram.h"

#include <csignal>
#include <string>
#include <vector>

namespace ShellTest {

class SimulatorProgram {
public:
    explicit SimulatorProgram(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), QUOR_GATEWAY_SIMULATOR);
        m_pid = PlatformLib::spawnProgram(arguments);
    }
    ~SimulatorProgram()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        PlatformLib::waitForProgram(m_pid);
    }
    SimulatorProgram(const SimulatorProgram&) = delete;
    SimulatorProgram& operator=(const SimulatorProgram&) = delete;
    bool started() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

} // namespace ShellTest
