/*
 * Produces an overlay file in two stages. create() checks the ids, then has the file manager load
 * and characterise the images; serialise() turns those images into binary bodies, puts a text
 * header in front and has MemFile write the result encrypted. The images stay in m_files between
 * the stages, so the logger, boot-boot support and device have to be set before create() to affect
 * it. PrivateOutputFolder is separate: it ties a temporary folder to an object's lifetime.
 */
#include "app/firmware/quop/CreateOverlayQuop.h"

#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinarySerialiser.h"
#include "app/firmware/quop/ProgrammingFile.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/firmware/files/MemFile.h"
#include "platform/folders/PrivateFolder.h"

#include <ctime>
#include <filesystem>

namespace QuorKitLib {

namespace {

constexpr std::uint16_t unknownSubModel = 0xFFFF;

void utcNow(CalendarDate& date, ClockTime& time)
{
    // Date and time come from one clock reading, so they cannot fall on different sides of
    // midnight.
    const std::time_t now = std::time(nullptr);
    std::tm utc {};
    ::gmtime_r(&now, &utc);
    // std::tm counts months from 0 and years from 1900, so tm_mon 0 becomes 1 and tm_year 100
    // becomes 2000.
    date = { utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900 };
    time = { utc.tm_hour, utc.tm_min, utc.tm_sec, 0, 0 };
}

} // namespace

CreateOverlayQuop::CreateOverlayQuop(const std::string& sharedFolder)
    : m_files(&ProgrammingFile::create, sharedFolder)
    , m_nullLogger(std::make_shared<CommonLib::NullLogger>())
{
    // Assigned here and not in the initialiser list because m_engineer is declared before
    // m_nullLogger, which would still be empty at that point.
    m_engineer = m_nullLogger;
}

CreateOverlayQuop::~CreateOverlayQuop()
{
    m_files.setEngineerTextLogger(nullptr, "");
}

void CreateOverlayQuop::setLogger(std::shared_ptr<CommonLib::ILogger> logger)
{
    if (logger) {
        // The copy must come before the move below, which leaves logger empty.
        m_engineer = logger;
        m_files.setEngineerTextLogger(std::move(logger), "");
    } else {
        m_engineer = m_nullLogger;
    }
}

void CreateOverlayQuop::setBootBootSupport(bool enable)
{
    m_engineer->logf(0, "CreateOverlayQuop : Boot Boot support %s", enable ? "enabled" : "disabled");
    if (enable)
        m_files.enableBootBootSupport();
}

void CreateOverlayQuop::setDevice(std::shared_ptr<NMEADeviceInfo> device)
{
    m_files.setConnectedDevice(std::move(device));
}

void CreateOverlayQuop::create(
    const std::string& source, const std::string& output, std::uint16_t modelId, std::uint16_t subModelId)
{
    // The highest id is itself allowed: 66 passes and 67 is refused. Checking first means that no
    // file is loaded for a refused device.
    if (modelId > highestModelId || subModelId == unknownSubModel) {
        m_engineer->logf(QVN_ERR_OVERLAY_DEVICE_INVALID, "Device Model or Sub-Model invalid: Model %u, Sub-Model %u",
            static_cast<unsigned>(modelId), static_cast<unsigned>(subModelId));
        throw CommonLib::QuorErr(
            QVN_ERR_OVERLAY_DEVICE_INVALID, "Device Model or Sub-Model invalid", "CreateOverlayQuop::create");
    }
    // Kept for the log entry that serialise() makes when there is no product image.
    m_sourcePath = source;
    m_files.loadProductFirmware(source);
    CalendarDate date {};
    ClockTime time {};
    // Read once, so that the boot-boot image and the product firmware get the same date and time.
    utcNow(date, time);
    m_files.loadCreateBootBoot(date, time);
    m_files.characteriseProductFirmware(date, time, modelId, subModelId);
    serialise(output, nullptr);
}

void CreateOverlayQuop::serialise(const std::string& output, const std::vector<std::uint16_t>* platforms)
{
    // An empty list counts as no list, so both take the device's own platform.
    const bool withList = platforms != nullptr && !platforms->empty();
    const std::uint16_t version = m_files.productFirmwareVersion();
    MemBlocks* product = nullptr;
    if (withList) {
        // The list names the platforms the file is sent to: each must be one the product
        // file was built for.
        for (const std::uint16_t platform : *platforms)
            if (!m_files.productFirmwareHasPlatform(platform))
                throw CommonLib::QuorErr(QVN_ERR_PLATFORM_MISMATCH,
                    "Platform ID " + std::to_string(platform) + " not found in quop file",
                    "CreateOverlayQuop::serialise");
        product = m_files.productFirmwareMemBlocks();
    } else {
        product = m_files.getProductFirmwareMemBlocks();
    }
    // Null means that there is no bootloader update to pack, which is not an error; a missing
    // product image is.
    MemBlocks* bootBoot = m_files.getBootBootloaderMemBlocks();
    if (product == nullptr) {
        m_engineer->logf(
            QVN_ERR_FILE_CANNOT_OPEN, "No firmware memblocks - output file \"%s\" missing", m_sourcePath.c_str());
        throw CommonLib::QuorErr(QVN_ERR_FILE_CANNOT_OPEN, "Product firmware memblock empty - file missing?",
            "CreateOverlayQuop::serialise");
    }

    QuorBinarySerialiser serialiser;
    serialiser.setSvId(productSvId);
    const std::vector<std::uint8_t> productBody = serialiser.serialise(*product);
    std::vector<std::uint8_t> bootBootBody;
    if (bootBoot) {
        // The serialiser is reused, so the id has to be changed before the second body is made.
        serialiser.setSvId(bootBootSvId);
        bootBootBody = serialiser.serialise(*bootBoot);
    }
    // The overlay size written below is one less than this, which equals the number of bodies: 1
    // for the product alone, 2 with a boot-boot image.
    const int app = bootBoot ? 3 : 2;

    std::string platformText;
    if (withList) {
        // The comma goes in only once there is text before it: platforms 3 and 7 give "3,7".
        for (const std::uint16_t platform : *platforms)
            platformText += (platformText.empty() ? "" : ",") + std::to_string(platform);
    } else {
        platformText = std::to_string(m_files.platformId());
    }
    m_header = "<quopmeta><vs>" + std::string(withList ? "2" : "1") + "</vs><ovrlysz>" + std::to_string(app - 1)
        + "</ovrlysz><fwvs>" + std::to_string(version) + "</fwvs><platform>" + platformText + "</platform><app>"
        + std::to_string(app) + "</app></quopmeta>";

    std::vector<std::uint8_t> plaintext(m_header.begin(), m_header.end());
    // The boot-boot body goes ahead of the product although it was serialised after it. Without an
    // update the vector is empty and adds nothing.
    plaintext.insert(plaintext.end(), bootBootBody.begin(), bootBootBody.end());
    plaintext.insert(plaintext.end(), productBody.begin(), productBody.end());
    MemFile().writeEncrypted(output, plaintext.data(), plaintext.size(), outputEncryptId);
}

PrivateOutputFolder::PrivateOutputFolder(const std::string& temporaryFolder)
    : m_path(PlatformLib::makePrivateFolder(temporaryFolder, "quorvelin-overlay-"))
{
    // Throwing from the constructor means the destructor does not run, so remove_all is never
    // called with an empty path.
    if (m_path.empty())
        throw CommonLib::QuorErr(QVN_ERR_FOLDER_NOT_CREATED, "Cannot make a private folder in " + temporaryFolder,
            "PrivateOutputFolder::PrivateOutputFolder");
}

PrivateOutputFolder::~PrivateOutputFolder()
{
    // With an error code, remove_all reports a file system failure instead of throwing, which a
    // destructor must not do. A folder that cannot be removed is left behind silently.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace QuorKitLib
