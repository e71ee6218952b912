/*
 * Keeps the product, bootloader and boot-boot files beside the identity the device last reported,
 * and decides which image the programmer may have. Device data enters through setConnectedDevice
 * or onConnected, which store it and then run loadCreateBootBoot to pick files by platform,
 * compare architecture and version, patch the bootloader and merge it into the boot-boot image.
 * Without enableBootBootSupport that step does nothing. Product firmware goes through
 * loadProductFirmware, then characteriseProductFirmware. m_bootBootReady and
 * m_productCharacterised record that each path finished; getBootBootloaderMemBlocks and
 * getProductFirmwareMemBlocks return null while their flag is unset.
 */
#include "app/firmware/filemanager/ProgrammerFileManager.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/models/IdentifierNames.h"
#include "model/devices/BootInfo.h"
#include "model/devices/NMEADeviceInfo.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace QuorKitLib {

namespace {

constexpr std::uint16_t zavPlatform = 0;
constexpr std::uint16_t zavMergeFloor = 1030;

// The attribute lets the compiler check the arguments against the format string. It sits on a
// separate declaration because GCC does not accept it after the declarator of a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...)
{
    // vsnprintf cuts longer text to 511 characters plus the terminator, so a long list of model
    // names shortens the log line instead of overrunning the buffer.
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

} // namespace

// Both loggers start as NullLogger objects and the setters replace a null with another one, so the
// logging code here calls them without a null check.
ProgrammerFileManager::ProgrammerFileManager(FileFactory files, std::string sharedFolder)
    : m_files(std::move(files))
    , m_sharedFolder(std::move(sharedFolder))
    , m_customer(std::make_shared<CommonLib::NullLogger>())
    , m_engineer(std::make_shared<CommonLib::NullLogger>())
{
}

ProgrammerFileManager::~ProgrammerFileManager() = default;

void ProgrammerFileManager::now(CalendarDate& date, ClockTime& time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    // tm_mon counts from 0 and tm_year from 1900, so a tm_mon of 0 and a tm_year of 126 become
    // month 1 of 2026. The date and time are UTC.
    date = { utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900 };
    time = { utc.tm_hour, utc.tm_min, utc.tm_sec, 0, 0 };
}

void ProgrammerFileManager::logEngineer(const std::string& text, int code)
{
    // The text goes in as an argument and not as the format, so a percent sign in a path or an
    // error message is printed as it is.
    m_engineer->logf(code, "%s", text.c_str());
}

void ProgrammerFileManager::logError(const char* heading, const std::string& text)
{
    logEngineer(heading);
    logEngineer("    " + text);
}

// Joins the names of the file's model ids with "/", so two ids give "A/B". The result is empty
// when the file lists none.
std::string ProgrammerFileManager::describe(IProgrammingFile& file)
{
    std::string models;
    for (std::uint16_t id : file.modelIds()) {
        if (!models.empty())
            models += "/";
        models += CommonLib::modelName(id);
    }
    return models;
}

// Leaves both strings untouched when it returns false, so callers must test the result before they
// build paths from them.
bool ProgrammerFileManager::bootloaderFilesFor(std::uint16_t platformId, std::string& bootloader, std::string& bootBoot)
{
    switch (platformId) {
    case 0:
        bootloader = "Bootloader-Platform0.quop";
        bootBoot = "BootBootloader-Platform0.quop";
        return true;
    case 1:
        bootloader = "Bootloader-Platform1.quop";
        bootBoot = "BootBootloader-Platform1.quop";
        return true;
    case 2:
        // Platforms 2 and 3 have a bootloader each but share one boot-boot file.
        bootloader = "Bootloader-Platform2.quop";
        bootBoot = "BootBootloader-Platform2-3.quop";
        return true;
    case 3:
        bootloader = "Bootloader-Platform3.quop";
        bootBoot = "BootBootloader-Platform2-3.quop";
        return true;
    // These four platforms share both files, so replacing either file affects all of them.
    case 4:
    case 8:
    case 10:
    case 11:
        bootloader = "Bootloader-Platform4.quop";
        bootBoot = "BootBootloader-Platform4.quop";
        return true;
    default:
        return false;
    }
}

void ProgrammerFileManager::setConnectedDevice(std::shared_ptr<NMEADeviceInfo> device)
{
    if (!device)
        return;
    const QuorHardwareInfo hardware = device->hardwareInfo();
    const NMEAProductInfo product = device->productInfo();
    // The fields must be set before loadCreateBootBoot below, which picks the files by
    // m_platformId and compares them with m_architectureId and m_bootloaderVersion.
    m_serialId = hardware.serialNumber();
    m_platformId = static_cast<std::uint16_t>(hardware.platformId());
    m_architectureId = static_cast<std::uint8_t>(hardware.architectureId());
    m_bootloaderVersion = product.firstVersionCode();
    m_firmwareVersion = product.firmwareVersionCode();
    CalendarDate date;
    ClockTime time;
    now(date, time);
    loadCreateBootBoot(date, time);
    logEngineer(format("PFM> Device Connected is \"%s v%.3f (%s)\"",
        CommonLib::modelName(static_cast<std::uint16_t>(hardware.modelId())), m_firmwareVersion / 1000.0,
        CommonLib::processorName(m_architectureId)));
}

void ProgrammerFileManager::onConnected(IBootInfo* bootInfo)
{
    if (bootInfo == nullptr)
        return;
    const ClockTime time = bootInfo->mainTime();
    // A repeat of boot info already held stops here. Going on would reload the bootloader files,
    // which clears m_bootBootReady and repeats the characterisation and the merge. Of the time,
    // just minutes and seconds are compared.
    if (bootInfo->serialId() == m_serialId && bootInfo->bootVersion() == m_bootloaderVersion
        && bootInfo->mainVersion() == m_firmwareVersion && time.minutes == m_firmwareTime.minutes
        && time.seconds == m_firmwareTime.seconds)
        return;
    m_serialId = bootInfo->serialId();
    m_platformId = bootInfo->platformId();
    m_architectureId = bootInfo->architectureId();
    m_bootloaderVersion = bootInfo->bootVersion();
    m_firmwareVersion = bootInfo->mainVersion();
    m_firmwareDate = bootInfo->mainDate();
    m_firmwareTime = time;

    logEngineer("--------------------------------------------------------->  Rx'd Boot Info  -----");
    logEngineer(format("Serial ID                     %u", m_serialId));
    logEngineer(format("Platform ID                   %u", m_platformId));
    logEngineer(
        format("Architecture ID               %u (%s)", m_architectureId, CommonLib::processorName(m_architectureId)));
    logEngineer(format("Bootloader Version            %s", bootInfo->bootVersionText().c_str()));
    logEngineer(format("Main App. Version             %s", bootInfo->mainVersionText().c_str()));
    m_engineer->logBlank(0);

    CalendarDate date;
    ClockTime clock;
    now(date, clock);
    loadCreateBootBoot(date, clock);
    // Has to follow loadCreateBootBoot, because it reads m_bootBootReady and the bootloader file
    // to learn which bootloader version the main application will run with.
    characteriseForZav();
}

// Patches the loaded main application for platform 0 according to the product and bootloader
// versions. It does nothing unless a main application is loaded and both the file and the device
// are of that platform.
void ProgrammerFileManager::characteriseForZav()
{
    if (!productFirmwareLoaded() || !m_productFile->hasPlatform(zavPlatform) || m_platformId != zavPlatform)
        return;
    const std::uint16_t productVersion = m_productFile->firmwareVersion();
    // Versions are in thousandths: 1015 (v1.015) gets the NMEA name patch, 1016 does not.
    if (productVersion < 1016) {
        logEngineer(format(
            "PFM> ZAV-1 Product Firmware v%.03f: Must characterise Main App 'NMEA Name'...", productVersion / 1000.0));
        m_productFile->characteriseNmeaName(m_serialId, m_engineer);
    }
    // A finished merge means the bootloader from the file is the one to be installed, so its
    // version counts. Otherwise the device keeps the version it reported.
    const std::uint16_t bootVersion
        = m_bootBootReady && m_bootloaderFile ? m_bootloaderFile->firmwareVersion() : m_bootloaderVersion;
    // Both versions must be above their limits to skip the patch: product 1006 with bootloader
    // 1060 returns here, while product 1005 or bootloader 1059 goes on. The branches below only
    // choose which version the log names as the reason.
    if (productVersion > 1005 && bootVersion > 1059)
        return;
    if (productVersion > 1005)
        logEngineer(format("PFM> ZAV-1 Bootloader Firmware v%.03f: Must characterise Main App 'Product Info'...",
            bootVersion / 1000.0));
    else
        logEngineer(format("PFM> ZAV-1 Product Firmware v%.03f: Must characterise Main App 'Product Info'...",
            productVersion / 1000.0));
    m_productFile->characteriseProductInfo(m_serialId, m_bootloaderVersion, m_engineer);
}

void ProgrammerFileManager::loadProductFirmware(const std::string& path)
{
    // The old file and its flag go first, so a failed open leaves no product file and
    // productFirmwareLoaded returns false, rather than the previous firmware staying available.
    m_productFile.reset();
    m_productCharacterised = false;
    auto file = m_files();
    try {
        file->open(path);
    } catch (const CommonLib::QuorErr& e) {
        logError("PFM> Product Firmware QuorErr catch: ", e.getMessage());
        throw;
    }
    // The file becomes the member only after open succeeded, so m_productFile is either null or an
    // opened file.
    m_productFile = std::move(file);
    const std::string models = describe(*m_productFile);
    const double version = m_productFile->firmwareVersion() / 1000.0;
    logEngineer(format("PFM> Product Firmware loaded is \"%s v%.3f (0x%08X)(%s)\"", models.c_str(), version,
        m_productFile->firmwareCrc(),
        CommonLib::processorName(static_cast<std::uint16_t>(m_productFile->architectureId()))));
    m_customer->logf(0, "Product Firmware loaded is \"%s v%.3f\"", models.c_str(), version);
}

// Prepares a bootloader update for the current device fields. Problems are logged and not thrown
// by the checks here; the result shows in m_bootBootReady.
void ProgrammerFileManager::loadCreateBootBoot(const CalendarDate& date, const ClockTime& time)
{
    if (!m_bootBootSupport)
        return;
    std::string bootloader, bootBoot;
    if (bootloaderFilesFor(m_platformId, bootloader, bootBoot)) {
        loadBootloaderFiles(m_sharedFolder + "/" + bootloader, m_sharedFolder + "/" + bootBoot);
    } else {
        switch (m_platformId) {
        case 5:
        case 6:
            logEngineer("PFM> loadCreateBootBoot - KTR-1/KBR-1 support not implemented!");
            break;
        case 7:
            logEngineer("PFM> loadCreateBootBoot - H3Q-1 support not implemented!");
            break;
        case 12:
            logEngineer("PFM> loadCreateBootBoot - KVR-1/PVR-1 support not implemented!");
            break;
        case 13:
            logEngineer("PFM> loadCreateBootBoot - H3Q-2 support not implemented!");
            break;
        case 14:
            logEngineer("PFM> loadCreateBootBoot - 'NUCLEOL452' support not implemented!");
            break;
        // platformNotSet is the value m_platformId starts with, so this case is also reached when
        // no device has been reported yet.
        case platformNotSet:
        case platformUndefined:
            logEngineer("PFM> loadCreateBootBoot - Bootloader must be characterised before programming!");
            break;
        default:
            logEngineer(format("PFM> loadCreateBootBoot - Platform ID %u cannot be matched to a Bootloader & "
                               "Boot-Bootloader!",
                m_platformId));
        }
    }

    // Either pointer is null when its open failed, and both are when no files were ever loaded.
    // The comparisons below dereference both.
    if (!m_bootloaderFile || !m_bootBootFile) {
        logEngineer("PFM> loadCreateBootBoot - Bootloader and/or Boot-Bootloader files not loaded!");
        return;
    }
    // Both files must match, since the bootloader's image ends up inside the boot-boot file's
    // image and the two are installed as one.
    if (m_bootloaderFile->architectureId() != m_architectureId || m_bootBootFile->architectureId() != m_architectureId)
        logEngineer("PFM> loadCreateBootBoot - Bootloader upgrade not available: Architecture ID mismatch");
    else if (m_bootloaderVersion < m_bootloaderFile->firmwareVersion()) {
        // A bootloader whose CRC could not be written would be installed with a BootInfo
        // that does not describe it.
        if (characteriseBootloader())
            mergeBootloaderWithBootBoot(date, time);
    } else
        logEngineer("PFM> loadCreateBootBoot - Bootloader upgrade not required: Device is up-to-date");
}

void ProgrammerFileManager::loadBootloaderFiles(const std::string& bootloaderPath, const std::string& bootBootPath)
{
    // Fresh files carry no merge yet.
    m_bootBootReady = false;
    m_bootloaderFile.reset();
    m_bootBootFile.reset();
    // Logs a failed open and returns null instead of throwing, unlike loadProductFirmware, so the
    // second file is still tried and loadCreateBootBoot can report the missing one.
    auto open = [&](const std::string& path, const char* what, const char* errorHeading) {
        auto file = m_files();
        try {
            file->open(path);
        } catch (const CommonLib::QuorErr& e) {
            logError(errorHeading, e.getMessage());
            return std::unique_ptr<IProgrammingFile>();
        }
        logEngineer(format("PFM> %s (%s v%.3f (0x%08X)(%s)) file loaded", what, describe(*file).c_str(),
            file->firmwareVersion() / 1000.0, file->firmwareCrc(),
            CommonLib::processorName(static_cast<std::uint16_t>(file->architectureId()))));
        return file;
    };
    m_bootloaderFile = open(bootloaderPath, "Bootloader", "PFM> Bootloader QuorErr catch: ");
    m_bootBootFile = open(bootBootPath, "Boot-Bootloader", "PFM> Boot-Bootloader QuorErr: catch");
}

// Needs m_bootloaderFile to be loaded, which loadCreateBootBoot checks first. It turns a QuorErr
// into false so that the caller skips the merge.
bool ProgrammerFileManager::characteriseBootloader()
{
    try {
        m_bootloaderFile->characteriseBootloader(nullptr);
    } catch (const CommonLib::QuorErr& e) {
        logError("PFM> characteriseBootloader Error:", e.getMessage());
        m_bootBootReady = false;
        return false;
    }
    logEngineer("PFM> Bootloader characterised");
    return true;
}

void ProgrammerFileManager::mergeBootloaderWithBootBoot(const CalendarDate& date, const ClockTime& time)
{
    // The floor is 1030 in thousandths: on platform 0 a device bootloader of 1029 is refused and
    // 1030 is accepted. This looks at the version in the device, not at the one in the file.
    if (m_platformId == zavPlatform && m_bootloaderVersion < zavMergeFloor) {
        logEngineer("PFM> mergeBootloaderWithBootBoot: Bootloader < v1.030 = Unable to merge/update!");
        m_bootBootReady = false;
        return;
    }
    try {
        // The boot-boot file is the target and the bootloader's image the input, which is why
        // getBootBootloaderMemBlocks hands out the boot-boot file's image. The bootloader must
        // already be characterised, as its image is taken as it stands.
        m_bootBootFile->mergeBootloaderWithBootBoot(*m_bootloaderFile->image(), date, time, m_engineer);
    } catch (const CommonLib::QuorErr& e) {
        logError("PFM> mergeBootloaderWithBootBoot QuorErr catch:", e.getMessage());
        m_bootBootReady = false;
        return;
    }
    logEngineer("PFM> Successfully merged Bootloader with Boot-Bootloader");
    m_bootBootReady = true;
}

void ProgrammerFileManager::characteriseProductFirmware(
    const CalendarDate& date, const ClockTime& time, std::uint16_t modelId, std::uint16_t subModelId)
{
    try {
        // Thrown inside the try block so that a missing file is logged and clears the flag in the
        // same way as a failed characterisation.
        if (!m_productFile)
            throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "Product firmware not loaded",
                "ProgrammerFileManager::characteriseProductFirmware");
        m_productFile->characteriseMainApplication(date, time, modelId, subModelId, m_engineer);
    } catch (const CommonLib::QuorErr& e) {
        logError("PFM> characteriseProductFirmware QuorErr catch:", e.getMessage());
        m_productCharacterised = false;
        throw;
    }
    logEngineer("PFM> Characterised Product Firmware Main Application");
    // The only place that sets the flag. Loading another product file clears it, so this must run
    // again after each load before getProductFirmwareMemBlocks returns an image.
    m_productCharacterised = true;
}

// Success does not set m_productCharacterised, but failure clears it. This call therefore cannot
// stand in for characteriseProductFirmware, and a failure here withdraws an image that was already
// released.
void ProgrammerFileManager::characteriseZavNmeaName(std::uint32_t serialId)
{
    try {
        if (!m_productFile)
            throw CommonLib::QuorErr(
                QVN_ERR_FIRMWARE_BODY, "Product firmware not loaded", "ProgrammerFileManager::characteriseZavNmeaName");
        m_productFile->characteriseNmeaName(serialId, m_engineer);
    } catch (const CommonLib::QuorErr& e) {
        logError("PFM> characteriseZavNmeaName QuorErr catch:", e.getMessage());
        m_productCharacterised = false;
        throw;
    }
    logEngineer("PFM> Characterised ZAV-1 NMEA Name (in Main Application)");
}

MemBlocks* ProgrammerFileManager::getProductFirmwareMemBlocks()
{
    if (!productFirmwareLoaded() || !m_productCharacterised)
        return nullptr;
    const char* where = "ProgrammerFileManager::getProductFirmwareMemBlocks";
    // The two placeholder ids are tested before the file's platform list so that each gets its own
    // error text instead of a plain mismatch.
    if (m_platformId == platformUndefined)
        throw CommonLib::QuorErr(
            QVN_ERR_PLATFORM_MISMATCH, "PFM::getProductFirmwareMemBlocks > Device's Platform ID undefined", where);
    if (m_platformId == platformNotSet)
        throw CommonLib::QuorErr(
            QVN_ERR_PLATFORM_MISMATCH, "PFM::getProductFirmwareMemBlocks > Device's Platform ID not set", where);
    // A file that lists platformUndefined is refused even if it also lists the device's platform.
    if (m_productFile->hasPlatform(platformUndefined))
        throw CommonLib::QuorErr(
            QVN_ERR_PLATFORM_MISMATCH, "PFM::getProductFirmwareMemBlocks > Quop Platform ID undefined", where);
    if (m_productFile->hasPlatform(m_platformId))
        return m_productFile->image();
    // The exception text carries no id, so the device's platform is logged first, in hexadecimal:
    // platform 10 shows as 0xa.
    logEngineer(format("Device Platform ID (0x%x) not found in quop file", m_platformId), QVN_ERR_PLATFORM_MISMATCH);
    throw CommonLib::QuorErr(
        QVN_ERR_PLATFORM_MISMATCH, "PFM::getProductFirmwareMemBlocks > Device & Quop Platform IDs don't match", where);
}

// Gives the image without asking for characterisation or a matching platform, unlike
// getProductFirmwareMemBlocks. The manager keeps ownership of the file behind the pointer.
MemBlocks* ProgrammerFileManager::productFirmwareMemBlocks()
{
    return productFirmwareLoaded() ? m_productFile->image() : nullptr;
}

MemBlocks* ProgrammerFileManager::getBootBootloaderMemBlocks()
{
    if (!m_bootBootFile || !m_bootloaderFile || m_bootBootFile->kind() != IProgrammingFile::kindBootBoot
        || !m_bootBootReady)
        return nullptr;
    // Architecture and version are compared again because the device fields can change after the
    // merge. Once a device that had 1050 reports 1060, a file of version 1060 yields null here.
    if (m_bootloaderFile->architectureId() != m_architectureId || m_bootBootFile->architectureId() != m_architectureId)
        return nullptr;
    if (m_bootloaderVersion >= m_bootloaderFile->firmwareVersion())
        return nullptr;
    logEngineer("PFM> getBootBootloaderMemBlocks: Compatible Bootloader update available");
    return m_bootBootFile->image();
}

bool ProgrammerFileManager::productFirmwareLoaded() const
{
    return m_productFile && m_productFile->kind() == IProgrammingFile::kindMainApplication;
}

// Returns 0 when no file is loaded. It does not require the file to be a main application, so a
// version other than 0 does not imply productFirmwareLoaded.
std::uint16_t ProgrammerFileManager::productFirmwareVersion()
{
    return m_productFile ? m_productFile->firmwareVersion() : 0;
}

void ProgrammerFileManager::setCustomerTextLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    m_customer = logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>();
    m_customer->logf(0, "PFM> set Customer Text Logger");
}

int ProgrammerFileManager::setEngineerTextLogger(
    std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath)
{
    m_engineer = logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>();
    logEngineer("PFM> set Engineer Text Logger");
    // The engineer logger is replaced on each call, but the private log is opened once: a later
    // path is ignored while it is open, and the call still returns 0.
    if (m_privateLog.is_open() || privateLogPath.empty())
        return 0;
    m_privateLog.open(privateLogPath);
    if (!m_privateLog) {
        logEngineer("PFM> Private log file cannot be opened: " + privateLogPath, QVN_ERR_FILE_CANNOT_OPEN);
        m_privateLog.clear();
        return QVN_ERR_FILE_CANNOT_OPEN;
    }
    m_privateLog << "Quorvelin Programming Utility Class Private Log Output\n\n";
    m_privateLog.flush();
    return 0;
}

} // namespace QuorKitLib
