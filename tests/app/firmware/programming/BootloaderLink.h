#pragma once
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/programming/FakeProgrammingFiles.h"
#include "app/firmware/programming/Programmer.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/support/BootloaderSimulator.h"
#include "runtime/support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

// A Programmer linked, through the runtime manager's serial runtime, to a bootloader simulator
// at the far end of a pty pair. Skipped without socat.
class BootloaderLink : public ::testing::Test {
protected:
    virtual BootloaderSimulator::Config bootloaderConfig() const { return {}; }

    void SetUp() override
    {
        if (!PtyPair::socatAvailable())
            GTEST_SKIP() << "socat is not installed";
        pair = std::make_unique<PtyPair>(folder.path());
        ASSERT_TRUE(pair->ready());
        gateway = std::make_unique<GatewaySimulator>(pair->farPath());
        bootloader = std::make_unique<BootloaderSimulator>(*gateway, bootloaderConfig());
        gateway->start();
        runtimeManager->openComPort(pair->nearPath(), "Simulated bootloader", 115200);
        ASSERT_TRUE(until([&] { return runtimeManager->getLocalEndPoint() != nullptr; }));
        endPoint = runtimeManager->getLocalEndPoint();
        programmer.linkEndpoint(endPoint);
    }

    void TearDown() override
    {
        programmer.join();
        programmer.unlinkEndpoint();
        if (runtimeManager->isComPortOpen())
            runtimeManager->closeComPort();
        bootloader.reset();
        gateway.reset();
        pair.reset();
    }

    // Every run ends the worker, which unlinks the end point: the next run links again.
    void relink()
    {
        programmer.join();
        programmer.linkEndpoint(endPoint);
    }

    // The product image, and a bootloader update when there is one, as the file manager gives
    // them: on the shelf, opened and characterised.
    void setImages(QuorKitLib::MemBlocks* bootloaderUpdate, QuorKitLib::MemBlocks* product)
    {
        if (bootloaderUpdate != nullptr) {
            for (std::uint16_t platform = 0; platform <= 4; ++platform) {
                std::string bootloaderName, bootBootName;
                QuorKitLib::ProgrammerFileManager::bootloaderFilesFor(platform, bootloaderName, bootBootName);
                shelf.put(bootloaderName, QuorKitLib::IProgrammingFile::kindBootloader, &bootloaderCode);
                shelf.put(bootBootName, QuorKitLib::IProgrammingFile::kindBootBoot, bootloaderUpdate);
            }
            programmer.enableBootBootSupport();
        }
        if (product != nullptr) {
            shelf.put("product.quop", QuorKitLib::IProgrammingFile::kindMainApplication, product);
            programmer.openProductFile(folder.path() + "/product.quop");
            programmer.characteriseProductFirmware({ 13, 12, 2026 }, { 3, 0, 0, 0, 0 }, 40, 0);
        }
    }

    // Runs the whole programming and gives the code the run ended with.
    int programFirmware()
    {
        const bool done = programmer.programProductFirmware(true);
        EXPECT_EQ(done, programmer.lastRunResult() == 0);
        return programmer.lastRunResult();
    }

    static bool until(const std::function<bool()>& condition, int limitMs = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Blocks of seeded random bytes at (offset from the main application address, length).
    void fillImage(QuorKitLib::MemBlocks& image, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> blocks)
    {
        std::mt19937 random(7);
        for (const auto& [offset, length] : blocks) {
            std::vector<std::uint8_t> bytes(length);
            for (auto& byte : bytes)
                byte = static_cast<std::uint8_t>(random());
            image.addBlock(bootloader->mainAppAddress() + offset, length, bytes.data());
        }
    }

    // Every byte of the image is in the simulator's flash, and the CRCs agree.
    void expectFlashHolds(QuorKitLib::MemBlocks& image)
    {
        std::vector<QuorKitLib::AddressRange> ranges;
        image.blockRanges(ranges);
        for (const auto& range : ranges) {
            std::vector<std::uint8_t> expected(range.size());
            image.read_u8Array(range.start, expected.data(), range.size());
            EXPECT_EQ(bootloader->flash(range.start, range.size()), expected) << std::hex << range.start;
            EXPECT_EQ(bootloader->flashCrc(range.start, range.end), image.crc32Stm32(range.start, range.end));
        }
    }

    TempFolder folder;
    std::unique_ptr<PtyPair> pair;
    std::unique_ptr<GatewaySimulator> gateway;
    std::unique_ptr<BootloaderSimulator> bootloader;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<QCCompLib::EndPoint> endPoint;
    FakeShelf shelf;
    QuorKitLib::MemBlocks bootloaderCode;
    QuorKitLib::Programmer programmer { shelf.factory(), folder.path() };
};
