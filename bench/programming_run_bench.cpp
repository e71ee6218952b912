// A full programming run of a 256 KiB image (connect, erase, write, CRC check, finalise,
// reconnect, disconnect) through the runtime library against the bootloader simulator on a pty,
// with the simulator pacing the line at 115200 baud. The link bound is the time the line needs
// for every framed byte that crossed it; the run must stay within that bound plus 10%.
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/FakeProgrammingFiles.h"
#include "app/firmware/programming/Programmer.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/PtyPair.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

constexpr unsigned kBaud = 115200;
constexpr std::uint32_t kImageSize = 256 * 1024;

void BM_ProgramImageAt115200(benchmark::State& state)
{
    if (!PtyPair::socatAvailable()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    for (auto _ : state) {
        TempFolder folder;
        PtyPair pair(folder.path());
        GatewaySimulator gateway(pair.farPath());
        BootloaderSimulator::Config config;
        config.flashSize = 0x80000;
        BootloaderSimulator bootloader(gateway, config);
        bootloader.setLineRate(kBaud);
        gateway.start();
        auto runtimeManager = std::make_shared<RuntimeManager>();
        runtimeManager->openComPort(pair.nearPath(), "Simulated bootloader", kBaud);
        while (!runtimeManager->getLocalEndPoint())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));

        QuorKitLib::MemBlocks image;
        std::vector<std::uint8_t> bytes(kImageSize);
        std::mt19937 random(11);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        image.addBlock(bootloader.mainAppAddress(), kImageSize, bytes.data());

        // The product file as the file manager hands it out, without a container around it.
        FakeShelf shelf;
        shelf.put("product.quop", QuorKitLib::IProgrammingFile::kindMainApplication, &image);
        QuorKitLib::Programmer programmer(shelf.factory(), folder.path());
        programmer.linkEndpoint(runtimeManager->getLocalEndPoint());
        programmer.openProductFile("product.quop");
        programmer.characteriseProductFirmware({ 13, 12, 2026 }, { 3, 0, 0, 0, 0 }, 40, 0);
        const std::uint64_t bytesBefore = bootloader.linkBytes();
        const auto start = std::chrono::steady_clock::now();
        const int result = programmer.programProductFirmware(true) ? 0 : programmer.lastRunResult();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        programmer.join();
        runtimeManager->closeComPort();
        if (result != 0 || bootloader.flash(bootloader.mainAppAddress(), kImageSize) != bytes) {
            state.SkipWithError("the run failed or the flash does not hold the image");
            return;
        }
        const double bound = static_cast<double>(bootloader.linkBytes() - bytesBefore) * 10.0 / kBaud;
        state.counters["run_s"] = seconds;
        state.counters["link_bound_s"] = bound;
        state.counters["run_over_bound"] = seconds / bound;
        std::fprintf(stderr, "run %.2f s, link bound %.2f s, ratio %.3f\n", seconds, bound, seconds / bound);
        if (seconds > bound * 1.10)
            state.SkipWithError("the run took longer than the link bound plus 10%");
    }
}
BENCHMARK(BM_ProgramImageAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
