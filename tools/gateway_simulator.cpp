// A gateway on a serial link, for running the program without one: it answers the program's
// requests as the tests' simulator does and streams a recording of a real bus over and over,
// paced by the recording's own time stamps.
//   gateway_simulator PORT [RECORDING.ebl]
// PORT is one end of a pty pair (socat); the program opens the other end. Ends on SIGINT/SIGTERM.
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/support/GatewaySimulator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_stop { false };

void onSignal(int)
{
    g_stop.store(true);
}

// Sleeps in short steps so that a signal ends the program at once.
void pause(std::uint64_t ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!g_stop.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint64_t>(ms, 20)));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gateway_simulator PORT [RECORDING.ebl]\n");
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    QuorKitLib::EBLDoc recording;
    if (argc == 3) {
        if (const int rc = recording.load(argv[2]); rc != 0) {
            std::fprintf(stderr, "gateway_simulator: cannot read the recording %s (%d)\n", argv[2], rc);
            return 1;
        }
    }
    GatewaySimulator gateway(argv[1]);
    if (!gateway.isOpen()) {
        std::fprintf(stderr, "gateway_simulator: cannot open %s\n", argv[1]);
        return 1;
    }
    gateway.start();
    std::fprintf(stderr, "gateway_simulator: answering on %s%s\n", argv[1],
        recording.size() != 0 ? ", streaming the recording" : "");

    while (!g_stop.load()) {
        if (recording.size() == 0) {
            pause(200);
            continue;
        }
        std::uint64_t previous = 0;
        for (auto it = recording.begin(); it != recording.end() && !g_stop.load(); ++it) {
            // Time stamps are in milliseconds; a long silence in the recording is cut to a second.
            if (previous != 0 && it->timestamp() > previous)
                pause(std::min<std::uint64_t>(it->timestamp() - previous, 1000));
            previous = it->timestamp();
            gateway.sendRaw(GatewaySimulator::Bytes(it->data(), it->data() + it->length()));
        }
    }
    gateway.stop();
    return 0;
}
