#pragma once
#include "app/firmware/filemanager/IProgrammingFile.h"
#include "app/firmware/programming/protocol/IProgramObs.h"
#include "platform/files/CloseOnExecFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

class IBootInfo;
class MemBlocks;
class NMEADeviceInfo;

// The programming files of one programming run and what is known of the device: the product
// firmware to write and, when bootloader updates are allowed, the bootloader and boot-boot
// files chosen by the device's platform. The bootloader is characterised and merged into the
// boot-boot file's payload so the programmer can install it first. Used from its owner's
// thread only.
class ProgrammerFileManager : public IProgramObs {
public:
    using FileFactory = std::function<std::unique_ptr<IProgrammingFile>()>;

    static constexpr std::uint16_t platformNotSet = 0xFFFE;
    static constexpr std::uint16_t platformUndefined = 0xFFFF;

    // files makes an empty programming file; sharedFolder holds the bootloader and boot-boot
    // files.
    ProgrammerFileManager(FileFactory files, std::string sharedFolder);
    ~ProgrammerFileManager() override;

    void enableBootBootSupport() { m_bootBootSupport = true; }
    void setConnectedDevice(std::shared_ptr<NMEADeviceInfo> device);
    void onConnected(IBootInfo* bootInfo) override;

    // Throws the QuorErr of the open after logging it.
    void loadProductFirmware(const std::string& path);
    void loadCreateBootBoot(const CalendarDate& date, const ClockTime& time);
    void loadBootloaderFiles(const std::string& bootloaderPath, const std::string& bootBootPath);
    void characteriseProductFirmware(
        const CalendarDate& date, const ClockTime& time, std::uint16_t modelId, std::uint16_t subModelId);
    void characteriseZavNmeaName(std::uint32_t serialId);

    // Null until the product file is loaded, is a main application and was characterised.
    // QuorErr QVN_ERR_PLATFORM_MISMATCH when the device's platform is not set or undefined,
    // the file's platform list is undefined, or the file is not for the device's platform.
    MemBlocks* getProductFirmwareMemBlocks();
    MemBlocks* productFirmwareMemBlocks();
    // The boot-boot image carrying a newer bootloader for this device, or null.
    MemBlocks* getBootBootloaderMemBlocks();

    bool productFirmwareLoaded() const;
    // True when a product file is loaded whose header lists the platform.
    bool productFirmwareHasPlatform(std::uint16_t platformId) const
    {
        return m_productFile && m_productFile->hasPlatform(platformId);
    }
    std::uint16_t productFirmwareVersion();
    std::uint16_t platformId() const { return m_platformId; }
    bool bootBootReady() const { return m_bootBootReady; }

    void setCustomerTextLogger(std::shared_ptr<CommonLib::ILogger> logger);
    // 0, or QVN_ERR_FILE_CANNOT_OPEN (also logged) when the private log cannot be opened.
    int setEngineerTextLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath);

    // The shared-folder file names of a platform's bootloader and boot-boot files; false
    // for a platform without bootloader updates.
    static bool bootloaderFilesFor(std::uint16_t platformId, std::string& bootloader, std::string& bootBoot);

private:
    bool characteriseBootloader();
    void mergeBootloaderWithBootBoot(const CalendarDate& date, const ClockTime& time);
    void characteriseForZav();
    void logEngineer(const std::string& text, int code = 0);
    void logError(const char* heading, const std::string& text);
    std::string describe(IProgrammingFile& file);
    static void now(CalendarDate& date, ClockTime& time);

    FileFactory m_files;
    std::string m_sharedFolder;
    std::uint32_t m_serialId = 0;
    std::uint16_t m_platformId = platformNotSet;
    std::uint8_t m_architectureId = 0xFF;
    std::uint16_t m_bootloaderVersion = 0;
    std::uint16_t m_firmwareVersion = 0;
    CalendarDate m_firmwareDate {};
    ClockTime m_firmwareTime {};
    std::unique_ptr<IProgrammingFile> m_bootloaderFile;
    std::unique_ptr<IProgrammingFile> m_bootBootFile;
    std::unique_ptr<IProgrammingFile> m_productFile;
    bool m_bootBootSupport = false;
    bool m_bootBootReady = false;
    bool m_productCharacterised = false;
    PlatformLib::OutputFile m_privateLog;
    std::shared_ptr<CommonLib::ILogger> m_customer;
    std::shared_ptr<CommonLib::ILogger> m_engineer;
};

} // namespace QuorKitLib
