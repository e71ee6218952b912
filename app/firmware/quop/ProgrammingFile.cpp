/*
 * Opens a programming file, checks its image CRC against the header, classifies the image and then
 * patches that image in place. The flow starts at open, which works on local objects and moves
 * them into the members as its last step. From then on the kind, the image and the parser's header
 * values belong together, and the characterising operations rely on all three. Those operations
 * test the kind first, wrap the header values and the image in a ProgramModify helper, let it
 * write, and dump the result if a logger was given. Before a successful open, or after a failed
 * one, the kind is kindNothing and they throw.
 */
#include "app/firmware/quop/ProgrammingFile.h"

#include "app/firmware/images/ProgramModifyBoot.h"
#include "app/firmware/images/ProgramModifyBootBoot.h"
#include "app/firmware/images/ProgramModifyMain.h"
#include "app/firmware/quop/MetaImageHeader.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEAname.h"
#include "model/firmware/files/MemFile.h"

namespace QuorKitLib {

namespace {

// The main information structure of a main application (CVT id 2).
constexpr std::uint32_t fileSvMainInfo = 2;
// Offset of the 16-bit version inside that structure; cvtVersion adds it to the address
// mainInfoAddress returns.
constexpr std::uint32_t mainInfoVersion = 8;

// Being noreturn, it lets open carry on after a failed check without an else branch. The text
// reads, for example: File "x.bin": Invalid File CRC.
[[noreturn]] void failOpen(int code, const std::string& path, const std::string& what)
{
    throw CommonLib::QuorErr(code, "File \"" + path + "\": " + what, "ProgrammingFile::open");
}

// Uses the logger without a null test, so callers check it first.
void banner(const std::shared_ptr<CommonLib::ILogger>& logger, const char* text)
{
    logger->logBlank(0);
    logger->logf(0, "-------------------------------------------------------------->  %s  -----", text);
}

} // namespace

// The parser exists from construction on, and reset and open only ever replace it with another, so
// meta() can dereference it without a check even when no file is open.
ProgrammingFile::ProgrammingFile()
    : m_parser(std::make_unique<ParseQuop>())
{
}

ProgrammingFile::~ProgrammingFile() = default;

std::unique_ptr<IProgrammingFile> ProgrammingFile::create()
{
    return std::make_unique<ProgrammingFile>();
}

// Leaves m_path alone because open, its caller, overwrites it next. The new parser brings empty
// header values and an empty list of body variant ids.
void ProgrammingFile::reset()
{
    m_kind = kindNothing;
    m_image.clear();
    m_parser = std::make_unique<ParseQuop>();
}

void ProgrammingFile::open(const std::string& path, std::shared_ptr<CommonLib::ILogger> logger)
{
    // Resetting before any step that can throw is what makes a failed open look like a new object.
    // The path set next does survive a failure.
    reset();
    m_path = path;

    // Everything is built aside and taken over only when the whole file checks out.
    auto parser = std::make_unique<ParseQuop>();
    MemBlocks image;
    {
        // The inner scope releases the file object once the body is decoded; later steps need only
        // the image and the parser.
        MemFile file;
        file.read(path, maxFileSize);
        const int code = parser->parse(file.data(), file.size(), image);
        // Tested before the general case because this message quotes the format the header gave.
        // The other nonzero codes share the text below, while exceptions thrown by the decoders
        // pass through open unchanged.
        if (code == QVN_ERR_QUOP_FIRMWARE_FORMAT)
            failOpen(code, path, "Invalid Firmware type \"" + parser->meta().firmwareFormat() + "\"");
        if (code != 0)
            failOpen(code, path, "Failed to Parse XML");
    }

    const MetaQuop& meta = parser->meta();
    const std::uint32_t imageCrc = image.crc32();
    const std::uint32_t metaCrc = meta.crc32Id();
    const int crcCode = imageCrc == metaCrc ? 0 : QVN_ERR_FILE_BAD_CRC;
    // Logged before the throw, so a mismatch still leaves both CRC values in the log, marked with
    // the error code instead of 0.
    if (logger) {
        logger->logf(crcCode, "File '%s'", path.c_str());
        logger->logf(crcCode, "Hex CRC 0x%08X : Meta CRC 0x%08X", imageCrc, metaCrc);
    }
    if (crcCode != 0)
        failOpen(crcCode, path, "Invalid File CRC");

    int kind = kindUndetermined;
    // A QuorErr from building the header view or from classifying does not fail the open: kind
    // keeps its starting value kindUndetermined and the image is still taken over.
    try {
        const MetaImageHeader header(meta);
        const ProgramModifyBase classifier(image, header);
        switch (classifier.imageType()) {
        case ProgramModifyBase::imageBootloaderOtherModel:
            kind = kindBootloaderOtherModel;
            break;
        case ProgramModifyBase::imageBootloader:
            kind = kindBootloader;
            break;
        case ProgramModifyBase::imageMainApplication:
            kind = kindMainApplication;
            break;
        case ProgramModifyBase::imageBootBoot:
            kind = kindBootBoot;
            break;
        default:
            break;
        }
    } catch (const CommonLib::QuorErr& e) {
        if (logger)
            logger->logf(e.code(), "%s", e.getMessage().c_str());
    }

    // The handover comes after the last check. The meta reference stays valid, since moving the
    // unique_ptr moves ownership and not the ParseQuop object itself.
    m_image = std::move(image);
    m_parser = std::move(parser);
    m_kind = kind;
}

// The header is declared before the accessor that receives it by reference, so it outlives it. The
// main CVT is selected before the entry is looked up.
std::uint32_t ProgrammingFile::mainInfoAddress()
{
    const MetaImageHeader header(meta());
    ProgramModifyBase accessor(m_image, header);
    accessor.useMainCvt();
    return accessor.cvtEntry(fileSvMainInfo);
}

std::uint16_t ProgrammingFile::cvtVersion()
{
    const MetaImageHeader header(meta());
    switch (m_kind) {
    case kindBootloader:
        return ProgramModifyBoot(m_image, header).firmwareVersion();
    case kindMainApplication: {
        const std::uint32_t at = mainInfoAddress();
        // Address 0 means the structure is absent, so it must not be used as a base: reading at 0
        // + 8 would return unrelated data as a version.
        return at == 0 ? 0 : m_image.read_u16(at + mainInfoVersion);
    }
    case kindBootBoot:
        return ProgramModifyBootBoot(m_image, header).firmwareVersion();
    default:
        return 0;
    }
}

// Builds texts such as "ProgrammingFile::characteriseBootloader > Bootloader not loaded". The
// operation is free text and not always the C++ method's name: characteriseMainApplication reports
// itself as characteriseProductFirmware.
void ProgrammingFile::requireKind(int kind, const char* operation, const char* missing) const
{
    if (m_kind != kind)
        throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, std::string("ProgrammingFile::") + operation + " > " + missing,
            std::string("ProgrammingFile::") + operation);
}

// Stamps the header's crc32_id into the boot information of m_image, using the same helper for
// both dumps so that they show the image before and after the change.
void ProgrammingFile::characteriseBootloader(std::shared_ptr<CommonLib::ILogger> logger)
{
    requireKind(kindBootloader, "characteriseBootloader", "Bootloader not loaded");
    const MetaImageHeader header(meta());
    ProgramModifyBoot boot(m_image, header);
    if (logger) {
        banner(logger, "Bootloader application before mods");
        boot.dump(logger);
    }
    boot.characteriseBootInfo(meta().crc32Id());
    if (logger) {
        banner(logger, "Bootloader application after mods");
        boot.dump(logger);
    }
}

// Here m_image is the boot-boot shell and the bootloader belongs to the caller. One header, that
// of this boot-boot file, serves both helpers. The bootloader's CVT address is obtained before the
// shell is changed, and both dumps show the state after the merge.
void ProgrammingFile::mergeBootloaderWithBootBoot(
    MemBlocks& bootloader, const CalendarDate& date, const ClockTime& time, std::shared_ptr<CommonLib::ILogger> logger)
{
    requireKind(kindBootBoot, "mergeBootloaderWithBootBoot", "Boot-Bootloader not loaded");
    const MetaImageHeader header(meta());
    ProgramModifyBoot boot(bootloader, header);
    ProgramModifyBootBoot shell(m_image, header);
    shell.characteriseBootBoot(bootloader, header, boot.bootCvtAddress(), date, time);
    if (logger) {
        banner(logger, "Bootloader to be merged with Boot-Bootloader main application");
        boot.dump(logger);
        banner(logger, "Boot-Bootloader shell to be merged with Bootloader application");
        shell.dump(logger);
    }
}

// Passes on the header's firmwareCrc, whereas characteriseBootloader uses crc32Id; the two are
// separate header values.
void ProgrammingFile::characteriseMainApplication(const CalendarDate& date, const ClockTime& time,
    std::uint16_t modelId, std::uint16_t subModelId, std::shared_ptr<CommonLib::ILogger> logger)
{
    requireKind(kindMainApplication, "characteriseProductFirmware", "not a Product Firmware image");
    const MetaImageHeader header(meta());
    ProgramModifyMain main(m_image, header);
    if (logger) {
        banner(logger, "Product Firmware before mods");
        main.dump(logger, ProgramModifyMain::dumpMainInfo);
    }
    // QVN_ERR_FIRMWARE_BODY, nothing written, when the image has no main information.
    main.characteriseProductFirmware(meta().firmwareCrc(), modelId, subModelId, date, time);
    if (logger) {
        banner(logger, "Product Firmware after mods");
        main.dump(logger, ProgramModifyMain::dumpMainInfo);
    }
}

void ProgrammingFile::characteriseNmeaName(std::uint32_t serialId, std::shared_ptr<CommonLib::ILogger> logger)
{
    requireKind(kindMainApplication, "characteriseZavNmeaName", "not a Product Firmware image");
    const MetaImageHeader header(meta());
    ProgramModifyMain main(m_image, header);
    // The serial number varies by call while the manufacturer code is a fixed constant. Unlike
    // characteriseMainApplication, this logs only the result.
    main.setZavNmeaName(serialId, kMakerManufacturerCode);
    if (logger) {
        banner(logger, "Product Firmware NAME after mods");
        main.dump(logger, ProgramModifyMain::dumpNameConfig);
    }
}

void ProgrammingFile::characteriseProductInfo(
    std::uint32_t serialId, std::uint16_t bootloaderVersion, std::shared_ptr<CommonLib::ILogger> logger)
{
    requireKind(kindMainApplication, "characteriseZavProductInfo", "not a Product Firmware image");
    const MetaImageHeader header(meta());
    ProgramModifyMain main(m_image, header);
    // QVN_ERR_FIRMWARE_BODY, nothing written, for a version that does not show in five characters.
    main.setZavProductInfo(serialId, bootloaderVersion);
    if (logger) {
        banner(logger, "Product Firmware product information after mods");
        main.dump(logger, ProgramModifyMain::dumpProductInfo);
    }
}

} // namespace QuorKitLib
