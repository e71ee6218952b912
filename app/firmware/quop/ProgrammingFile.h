#pragma once
#include "app/firmware/filemanager/IProgrammingFile.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/quop/ParseQuop.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// One opened programming file: the deciphered container split into meta header and body, the
// body decoded into a memory image whose CRC matches the header, and the image classified.
class ProgrammingFile : public IProgrammingFile {
public:
    // A programming file holds fewer bytes than this.
    static constexpr std::uint64_t maxFileSize = 10000000;

    ProgrammingFile();
    ~ProgrammingFile() override;

    // The file manager's factory: an empty programming file.
    static std::unique_ptr<IProgrammingFile> create();

    // Opens, checks and classifies the file; the logger may be null. Throws CommonLib::QuorErr:
    // MemFile::read's codes unchanged; QVN_ERR_QUOP_FIRMWARE_FORMAT ("Invalid Firmware
    // type"), ParseQuop's other codes ("Failed to Parse XML") and QVN_ERR_FILE_BAD_CRC when the
    // image's CRC differs from the header's crc32_id ("Invalid File CRC"), all from
    // "ProgrammingFile::open"; the body decoders' errors as they raise them. A failure leaves
    // the file as a new one (kind nothing, no image, no header values): nothing of the failed
    // or of an earlier open stays visible. An image the classifier cannot place opens as
    // kindUndetermined, its reason written to the logger.
    void open(const std::string& path, std::shared_ptr<CommonLib::ILogger> logger);
    void open(const std::string& path) override { open(path, nullptr); }

    bool isOpen() const { return m_kind != kindNothing; }
    bool isProductFirmware() const { return m_kind == kindMainApplication; }
    bool isBootBoot() const { return m_kind == kindBootBoot; }
    const std::string& path() const { return m_path; }
    const MetaQuop& meta() const { return m_parser->meta(); }
    const std::vector<std::int32_t>& bodyVariantIds() const { return m_parser->bodyVariantIds(); }
    bool hasModelId(std::uint16_t id) const { return meta().hasModelId(id); }
    bool hasPlatformId(std::uint16_t id) const { return meta().hasPlatformId(id); }
    bool hasSubModelId(std::uint16_t id) const { return meta().hasSubModelId(id); }
    // The version in thousandths kept in the image's own information structure: the BootInfo
    // of a bootloader, the main information of a main application or boot-boot image; 0 for
    // any other kind.
    std::uint16_t cvtVersion();

    int kind() const override { return m_kind; }
    MemBlocks* image() override { return &m_image; }
    int architectureId() const override { return meta().architectureId(); }
    std::vector<std::uint16_t> modelIds() const override { return meta().modelIds(); }
    bool hasPlatform(std::uint16_t platformId) const override { return hasPlatformId(platformId); }
    std::uint16_t firmwareVersion() override { return cvtVersion(); }
    std::uint32_t firmwareCrc() const override { return meta().firmwareCrc(); }

    // Each requires its kind, else QuorErr QVN_ERR_FIRMWARE_BODY naming the operation.
    void characteriseBootloader(std::shared_ptr<CommonLib::ILogger> logger) override;
    void mergeBootloaderWithBootBoot(MemBlocks& bootloader, const CalendarDate& date, const ClockTime& time,
        std::shared_ptr<CommonLib::ILogger> logger) override;
    void characteriseMainApplication(const CalendarDate& date, const ClockTime& time, std::uint16_t modelId,
        std::uint16_t subModelId, std::shared_ptr<CommonLib::ILogger> logger) override;
    void characteriseNmeaName(std::uint32_t serialId, std::shared_ptr<CommonLib::ILogger> logger) override;
    void characteriseProductInfo(
        std::uint32_t serialId, std::uint16_t bootloaderVersion, std::shared_ptr<CommonLib::ILogger> logger) override;

private:
    void reset();
    void requireKind(int kind, const char* operation, const char* missing) const;
    // The address of the main application's main information structure; 0 when absent.
    std::uint32_t mainInfoAddress();

    std::string m_path;
    MemBlocks m_image;
    int m_kind = kindNothing;
    std::unique_ptr<ParseQuop> m_parser;
};

} // namespace QuorKitLib
