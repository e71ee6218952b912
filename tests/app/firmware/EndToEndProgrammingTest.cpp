// A product firmware file goes the whole way a device task takes it: written by our own
// container writer into the shared quop folder, found by the catalogue for the device, opened
// and characterised by the programmer's file manager, and programmed into the bootloader
// simulator's flash.
#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/programming/BootloaderLink.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"
#include "model/devices/NMEADeviceInfo.h"

#include <cstdio>
#include <filesystem>

namespace end_to_end_programming_test_cases {

using namespace QuorKitLib;

namespace {

constexpr std::uint16_t kModel = 43;
constexpr std::uint16_t kSubModel = 1;
constexpr std::uint16_t kFileVersion = 2010;

// The gateway as the network knows it before programming: model, sub-model and the version
// it runs (thousandths).
NMEADeviceInfo connectedGateway(std::uint16_t runningVersion)
{
    NMEADeviceInfo info(NMEAname(0x1234), 10, true, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = kModel;
    hardware.subModelId = kSubModel;
    info.setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    std::snprintf(product.softwareVersion, sizeof product.softwareVersion, "1.000,%u.%03u", runningVersion / 1000u,
        runningVersion % 1000u);
    info.setProductInfo(product);
    return info;
}

// The simulated bootloader sits on the platform the fixture's files are made for (KxR-1-USB,
// platform 5, carried in the hardware id's third byte) and on their architecture (STM32F107).
class EndToEndProgramming : public BootloaderLink {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override
    {
        BootloaderSimulator::Config config;
        config.hardwareId = 0x00050001;
        config.architectureId = 9;
        return config;
    }

    void SetUp() override
    {
        BootloaderLink::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The end point belongs to the programmer with the real programming files.
        programmer.join();
        programmer.unlinkEndpoint();
        realProgrammer.linkEndpoint(endPoint);
        for (const char* sub : { "quop", "web", "shared" })
            std::filesystem::create_directories(folder.path() + "/" + sub);
    }

    void TearDown() override
    {
        realProgrammer.join();
        realProgrammer.unlinkEndpoint();
        BootloaderLink::TearDown();
    }

    QuopFolders folders() const
    {
        return { folder.path() + "/quop/", folder.path() + "/web/", folder.path() + "/shared/" };
    }

    Programmer realProgrammer { &ProgrammingFile::create, folder.path() + "/shared" };
};

TEST_F(EndToEndProgramming, AQuopFileFromTheCatalogueIsProgrammedIntoFlashAsCharacterised)
{
    const QuopFolders quop = folders();
    quopfixture::writeProductFirmware(quop.quop + "gateway-2010.quop", kFileVersion);
    // A newer file for another model must not be offered to this gateway.
    quopfixture::writeProductFirmware(
        quop.quop + "other-2020.quop", 2020, quopfixture::Header().withModels("<model_id>44</model_id>"));

    QuopManager catalogue(quop);
    ASSERT_EQ(catalogue.loadFolder(nullptr), 0);
    EXPECT_TRUE(catalogue.failures().empty());
    const NMEADeviceInfo gateway = connectedGateway(1000);
    ASSERT_EQ(catalogue.latestVersionForDevice(gateway), kFileVersion);
    const std::string path = catalogue.findFileForDevice(gateway, kFileVersion);
    ASSERT_EQ(path, quop.quop + "gateway-2010.quop");

    // Flash left over from an earlier program must not survive in the image's ranges.
    bootloader->preload(bootloader->mainAppAddress(), BootloaderSimulator::Bytes(0x400, 0x5A));
    realProgrammer.openProductFile(path);
    MemBlocks asWritten = *realProgrammer.fileManager().productFirmwareMemBlocks();
    realProgrammer.characteriseProductFirmware({ 13, 12, 2026 }, { 3, 0, 0, 0, 0 }, kModel, kSubModel);
    MemBlocks& characterised = *realProgrammer.fileManager().productFirmwareMemBlocks();
    ASSERT_FALSE(characterised.compare(asWritten)) << "characterisation changed nothing";

    ASSERT_TRUE(realProgrammer.programProductFirmware(true));
    EXPECT_EQ(realProgrammer.lastRunResult(), 0);
    EXPECT_TRUE(bootloader->isFinalised());
    expectFlashHolds(characterised);
    // The main information in flash names the model and sub-model it was characterised for.
    const auto modelBytes = bootloader->flash(0x8008200 + 14, 4);
    EXPECT_EQ(modelBytes, (BootloaderSimulator::Bytes { kModel, 0, kSubModel, 0 }));
}

} // namespace

} // namespace end_to_end_programming_test_cases
