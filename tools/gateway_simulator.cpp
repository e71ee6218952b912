// A gateway on a serial link, for running the program without one: it answers the program's
// requests as the tests' simulator does and streams a recording of a real bus over and over.
// The devices of the recording answer the program's ISO requests (address claims, product
// information) as they would on a real bus, so the device list fills at once.
//   gateway_simulator [--rate FRAMES_PER_SECOND] [--bootloader] [--firmware VERSION] [--engine-monitor]
//                     [--serial NUMBER] PORT [RECORDING.ebl]
// Without --rate the recording is paced by its own time stamps; with it the recording's messages
// go out back to back at that many NMEA 2000 bus frames a second (1900 is a fully loaded bus).
// With --bootloader the gateway is a KTR-1 (model 7) running version 1.800 whose bootloader
// takes firmware updates: after a run it comes back running the version written into its flash
// (make_firmware_files writes programming files it accepts), and a bootloader the program left
// alone for 5 s starts that application again. --firmware makes it start with that
// version instead (2.700: one whose configuration the program reads and writes); its bootloader
// keeps the configuration database the program sends, and the gateway's PGN enable lists follow it.
// With --engine-monitor the gateway is a PC interface and a ZAV-1 engine monitor (version 1.100,
// configurable) sits behind it on the bus, its flash keeping its own configuration.
// --serial gives the simulated device (the engine monitor with --engine-monitor, else the
// gateway) that serial number, 0 to 4294967295 (3000000000 is one past the signed range). Each
// simulated device's NAME carries the unique number its serial number makes (the low 21 bits),
// so that a gateway of another serial put on the port is another device to the program.
// Started, the gateway announces itself once with its start-up status, as a unit does when it is
// powered on. PORT is one end of a pty pair (socat); the program opens the other end. Ends on
// SIGINT/SIGTERM.
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/BusDeviceSimulator.h"
#include "runtime/support/GatewaySimulator.h"
#include "runtime/support/RecordedBus.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_stop { false };

void onSignal(int)
{
    g_stop.store(true);
}

using Clock = std::chrono::steady_clock;

// Sleeps in short steps so that a signal ends the program at once.
void pauseUntil(Clock::time_point until)
{
    while (!g_stop.load() && Clock::now() < until)
        std::this_thread::sleep_for(std::min<Clock::duration>(until - Clock::now(), std::chrono::milliseconds(20)));
}

void send(GatewaySimulator& gateway, const RecordedBus::Message& recorded)
{
    gateway.sendMessage(GatewaySimulator::n2kReceived(recorded.message, recorded.gatewayTime));
}

// One pass over the recording at its own pace (its times are in 100 ns units); a long silence
// in it is cut to a second.
void replayAtRecordedPace(GatewaySimulator& gateway, const RecordedBus& bus)
{
    constexpr std::uint64_t kUnitsPerSecond = 10000000;
    auto due = Clock::now();
    std::uint64_t previous = 0;
    for (const auto& recorded : bus.messages()) {
        if (g_stop.load())
            return;
        if (previous != 0 && recorded.timestamp > previous) {
            const std::uint64_t gap = std::min(recorded.timestamp - previous, kUnitsPerSecond);
            due += std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(gap * 100));
            pauseUntil(due);
        }
        previous = recorded.timestamp;
        send(gateway, recorded);
    }
}

// One pass over the recording at a steady bus load, in 10 ms slices.
void replayAtRate(GatewaySimulator& gateway, const RecordedBus& bus, double framesPerSecond)
{
    const auto start = Clock::now();
    double frames = 0;
    for (const auto& recorded : bus.messages()) {
        if (g_stop.load())
            return;
        const auto due = start
            + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frames / framesPerSecond));
        if (due > Clock::now() + std::chrono::milliseconds(10))
            pauseUntil(due);
        send(gateway, recorded);
        frames += RecordedBus::canFrames(recorded.message);
    }
}

// The NAME with the unique number (its 21 low bits) a device makes from its serial number, as a
// real device does: two devices of one kind and maker differ in NAME by their serials.
std::uint64_t nameOfSerial(std::uint64_t name, std::uint32_t serial)
{
    constexpr std::uint64_t kUniqueNumber = 0x1FFFFF;
    return (name & ~kUniqueNumber) | (serial & kUniqueNumber);
}

// Decimal digits only, within 32 bits.
std::optional<std::uint32_t> serialNumber(const char* text)
{
    const std::string digits = text;
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long number = std::stoull(digits);
    if (number > 0xFFFFFFFFull)
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

int usage()
{
    std::fprintf(stderr,
        "usage: gateway_simulator [--rate FRAMES_PER_SECOND] [--bootloader] [--firmware VERSION] "
        "[--engine-monitor] [--serial NUMBER] PORT [RECORDING.ebl]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    double rate = 0;
    int next = 1;
    if (next < argc && std::string(argv[next]) == "--rate") {
        if (next + 1 >= argc)
            return usage();
        char* end = nullptr;
        rate = std::strtod(argv[next + 1], &end);
        if (end == argv[next + 1] || *end != '\0' || !(rate > 0))
            return usage();
        next += 2;
    }
    bool withBootloader = false;
    bool withEngineMonitor = false;
    std::string firmware = "1.800";
    std::optional<std::uint32_t> serial;
    while (next < argc && argv[next][0] == '-') {
        const std::string option = argv[next];
        if (option == "--bootloader") {
            withBootloader = true;
            ++next;
        } else if (option == "--engine-monitor") {
            withEngineMonitor = true;
            ++next;
        } else if (option == "--serial" && next + 1 < argc) {
            serial = serialNumber(argv[next + 1]);
            if (!serial)
                return usage();
            next += 2;
        } else if (option == "--firmware" && next + 1 < argc) {
            char* end = nullptr;
            const double version = std::strtod(argv[next + 1], &end);
            if (end == argv[next + 1] || *end != '\0' || !(version > 0 && version <= 65.535))
                return usage();
            firmware = argv[next + 1];
            withBootloader = true;
            next += 2;
        } else {
            return usage();
        }
    }
    if (argc - next < 1 || argc - next > 2)
        return usage();
    const char* port = argv[next];
    const char* recordingPath = argc - next == 2 ? argv[next + 1] : nullptr;
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    RecordedBus bus;
    if (recordingPath != nullptr) {
        if (const int rc = bus.load(recordingPath); rc != 0) {
            std::fprintf(stderr, "gateway_simulator: cannot read the recording %s (%d)\n", recordingPath, rc);
            return 1;
        }
    }
    // The gateway claims an address of its own, as it would on that bus.
    GatewaySimulator::Identity identity;
    while (std::any_of(bus.messages().begin(), bus.messages().end(),
        [&](const RecordedBus::Message& m) { return m.message.source == identity.sourceAddress; }))
        ++identity.sourceAddress;
    if (withBootloader && !withEngineMonitor) {
        identity.modelId = 7;
        identity.subModelId = 1;
        identity.softwareVersion = "1.000," + firmware;
    }
    if (serial && !withEngineMonitor) {
        identity.serialId = *serial;
        identity.serialCode = std::to_string(*serial);
    }
    identity.canName = nameOfSerial(identity.canName, identity.serialId);
    GatewaySimulator gateway(port, identity);
    if (!gateway.isOpen()) {
        std::fprintf(stderr, "gateway_simulator: cannot open %s\n", port);
        return 1;
    }
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::unique_ptr<BusDeviceSimulator> engineMonitor;
    if (withEngineMonitor) {
        // The engine monitor's flash, with its configuration database where the device keeps it.
        BootloaderSimulator::Config config;
        config.modelId = 24;
        config.programDbSectorId = 0x100002;
        bootloader = std::make_unique<BootloaderSimulator>(gateway, config);
        BusDeviceSimulator::Identity monitor;
        if (serial) {
            monitor.serialId = *serial;
            monitor.serialCode = std::to_string(*serial);
        }
        monitor.canName = nameOfSerial(monitor.canName, monitor.serialId);
        engineMonitor = std::make_unique<BusDeviceSimulator>(gateway, monitor, *bootloader);
    } else if (withBootloader) {
        // The platform and architecture of the files make_firmware_files writes.
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        config.architectureId = 9;
        config.serialId = identity.serialId;
        bootloader = std::make_unique<BootloaderSimulator>(gateway, config);
        bootloader->setFinaliseAction([&gateway, &bootloader] {
            // The version of the main information block (0x8008200) of the image just written.
            const auto version = bootloader->flash(0x8008208, 2);
            const auto code = static_cast<std::uint16_t>(version[0] | version[1] << 8);
            char text[24];
            std::snprintf(text, sizeof text, "1.000,%u.%03u", code / 1000u, code % 1000u);
            gateway.restartMainApplication(text, code);
        });
    }
    // The engine monitor answers the bus itself; the recording's devices answer otherwise.
    if (!engineMonitor)
        gateway.setBusResponder([&bus](const GatewaySimulator::N2kMessage& sent) { return bus.answer(sent); });
    gateway.start();
    // Powered on, the gateway's application announces itself once with the version it runs.
    gateway.resumeMainApplication();
    if (engineMonitor)
        engineMonitor->announce();
    std::fprintf(stderr, "gateway_simulator: answering on %s%s\n", port,
        bus.messages().empty() ? "" : ", streaming the recording");

    while (!g_stop.load()) {
        if (bus.messages().empty())
            pauseUntil(Clock::now() + std::chrono::milliseconds(200));
        else if (rate > 0)
            replayAtRate(gateway, bus, rate);
        else
            replayAtRecordedPace(gateway, bus);
    }
    engineMonitor.reset();
    bootloader.reset();
    gateway.stop();
    return 0;
}
