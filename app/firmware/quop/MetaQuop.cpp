/*
 * Parses the text header of a programming file and answers questions from the result. parse()
 * first stores the header text, because the tag searches read m_header, then readValues() fills a
 * local Values that replaces m_values only when everything was read. A failure goes through
 * fail(), which records the code and restores the defaults. dump() prints whatever state the last
 * parse left, valid or not.
 */
#include "app/firmware/quop/MetaQuop.h"

#include "app/firmware/quop/QuopMetaValues.h"
#include "app/firmware/quop/QuopNames.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <algorithm>
#include <limits>

namespace QuorKitLib {

namespace {

constexpr std::string_view kMetaEnd = "</quopmeta>";

// A linear search, because the id lists are not in numeric order: tagNumbers sorts them as text
// and platforms keep the header's order.
bool contains(const std::vector<std::uint16_t>& ids, std::uint16_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

int MetaQuop::parse(std::string_view plaintext)
{
    // Taken as valid until fail() says otherwise. Everything from an earlier parse is cleared
    // first, so a missing end tag leaves a header length of 0.
    m_valid = true;
    m_errorCode = -1;
    m_headerLength = 0;
    m_header.clear();
    m_rawHeader.clear();
    m_values = Values {};

    // The header is text: a NUL ends it, as it ends the text the writers produce.
    const std::string_view text = plaintext.substr(0, plaintext.find('\0'));
    // The first end tag counts, so the same characters later in the body do no harm.
    const std::size_t end = text.find(kMetaEnd);
    if (end == std::string_view::npos)
        return fail(QVN_ERR_QUOP_NO_META_END);
    // The end tag has 11 characters: found at offset 100, it puts the start of the body at 111.
    m_headerLength = end + kMetaEnd.size();
    m_header.assign(text.substr(0, m_headerLength));
    m_rawHeader = m_header;

    Values values;
    try {
        if (const int code = readValues(values); code != 0)
            return fail(code);
    } catch (const CommonLib::QuorErr& e) {
        // Records the code before passing the exception on, so errorCode() and isValid() agree
        // with what the caller catches.
        fail(e.code());
        throw;
    }
    m_values = std::move(values);
    return 0;
}

int MetaQuop::fail(int code)
{
    // Only the values are reset. The header text and its length stay, so dump() can still show the
    // raw text of a header whose values were refused.
    m_valid = false;
    m_errorCode = code;
    m_values = Values {};
    return code;
}

int MetaQuop::readValues(Values& v) const
{
    // The kind is settled first because the cipher check and the default format depend on it. An
    // empty ovrlysz element counts as missing and makes the header Standard.
    v.overlaySizeText = tagValue("ovrlysz");
    const bool overlay = !v.overlaySizeText.empty();
    v.kindName = overlay ? "Overlay" : "Standard";
    if (overlay)
        v.overlaySize = static_cast<int>(quopDecimalPrefix(
            "ovrlysz", v.overlaySizeText, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));

    // A Standard file names its cipher; one whose id holds no number would otherwise be read
    // with id 0, as plaintext.
    v.encryptIdText = tagValue("encrypt_id");
    if (!overlay && !quopHasDecimal(v.encryptIdText))
        return QVN_ERR_QUOP_NO_ENCRYPT_ID;

    v.firmwareVersionText = tagValue("firmware_version");
    v.versionThousandths = quopVersionThousandths(v.firmwareVersionText);
    v.encryptId = static_cast<std::uint8_t>(quopDecimalPrefix("encrypt_id", v.encryptIdText, 0, 255));
    v.deviceName = tagValue("device_name");
    v.modelIds = tagNumbers("model_id");
    v.subModelIds = tagNumbers("sub_model_id");
    v.bootloaderMinText = tagValue("bootloader_min");
    v.bootloaderMin = quopDecimalDouble("bootloader_min", v.bootloaderMinText);

    v.platformNames = tagValues("platform_name");
    // Guarantees at least one entry, so a header without a platform name still gets one id, looked
    // up from an empty name.
    if (v.platformNames.empty())
        v.platformNames.push_back(tagValue("platform_name"));
    // Ids are added in the order of the names, so the same index in both lists means the same
    // platform; dump() relies on this.
    for (const std::string& name : v.platformNames)
        v.platformIds.push_back(quopPlatformId(name));

    v.architectureName = tagValue("architecture_name");
    v.architectureId = quopArchitectureId(v.architectureName);
    v.firmwareFormat = tagValue("firmware_format");
    // Overlay headers as CreateOverlayQuop writes them have no firmware_format element, and their
    // bodies are binary.
    if (overlay && v.firmwareFormat.empty())
        v.firmwareFormat = "binary";

    v.crc32IdText = tagValue("crc32_id");
    v.crc32Id = quopHex32("crc32_id", v.crc32IdText);
    v.firmwareCrcText = tagValue("firmware_crc");
    v.firmwareCrc = quopHex32("firmware_crc", v.firmwareCrcText);
    v.creationDateText = tagValue("creation_date");
    v.creationDate = quopHex32("creation_date", v.creationDateText);
    v.creationTimeText = tagValue("creation_time");
    v.creationTime = quopHex32("creation_time", v.creationTimeText);
    return 0;
}

std::string MetaQuop::tagValue(const std::string& name) const
{
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    const std::size_t at = m_header.find(open);
    // Both tags are searched from the start of the header, whereas tagValues looks for the closing
    // tag only after the opening one.
    const std::size_t closeAt = m_header.find(close);
    if (at == std::string::npos || closeAt == std::string::npos)
        return {};
    const std::size_t start = at + open.size();
    return closeAt < start ? m_header.substr(start) : m_header.substr(start, closeAt - start);
}

std::vector<std::string> MetaQuop::tagValues(const std::string& name) const
{
    const std::string open = "<" + name + ">";
    const std::string close = "</" + name + ">";
    std::vector<std::string> values;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = m_header.find(open, from);
        if (at == std::string::npos)
            break;
        const std::size_t start = at + open.size();
        const std::size_t closeAt = m_header.find(close, start);
        // With no closing tag left, no later opening tag could be completed either, so the search
        // ends.
        if (closeAt == std::string::npos)
            break;
        values.push_back(m_header.substr(start, closeAt - start));
        // Resuming at the closing tag skips any opening tag inside the value: "<a>1<a>2</a>" gives
        // the single value "1<a>2".
        from = closeAt;
    }
    return values;
}

std::vector<std::uint16_t> MetaQuop::tagNumbers(const std::string& name) const
{
    std::vector<std::string> texts = tagValues(name);
    // std::unique removes only neighbouring duplicates, so the sort has to come first: "9", "10",
    // "9" becomes "10", "9" and then the numbers 10 and 9.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<std::uint16_t> numbers;
    numbers.reserve(texts.size());
    for (const std::string& text : texts)
        numbers.push_back(quopId16(name, text));
    return numbers;
}

bool MetaQuop::hasPlatformId(std::uint16_t id) const
{
    return contains(m_values.platformIds, id);
}

bool MetaQuop::hasModelId(std::uint16_t id) const
{
    return contains(m_values.modelIds, id);
}

bool MetaQuop::hasSubModelId(std::uint16_t id) const
{
    return contains(m_values.subModelIds, id);
}

void MetaQuop::dump(std::shared_ptr<CommonLib::ILogger> logger) const
{
    // A null logger makes the call do nothing.
    if (!logger)
        return;
    const Values& v = m_values;
    if (m_valid) {
        logger->logf(0, "%s", "Meta data status shows valid XML meta data is present");
    } else {
        logger->logf(0, "%s", "Meta data status shows INVALID meta data");
        logger->logf(0, "%s", "Following items may be missing, blank, or incorrect");
    }
    logger->logf(0, "%s", "");
    logger->logf(0, "%s", "Raw XML data:");
    // The header goes in as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    logger->logf(0, "%s", m_rawHeader.c_str());
    logger->logf(0, "%s", "");
    logger->logf(0, "Quop XML File Type = %s", v.kindName.c_str());
    if (v.kindName == "Overlay")
        logger->logf(0, "overlaySize (Number of overlays in file) = %d", v.overlaySize);
    logger->logf(0, "Encrypt ID = 0x%X", static_cast<unsigned>(v.encryptId));
    logger->logf(0, "Bootloader Min. Version = %f", v.bootloaderMin);
    logger->logf(0, "Device Name = %s", v.deviceName.c_str());
    for (const std::uint16_t id : v.modelIds)
        logger->logf(0, "Model ID = %d", static_cast<int>(id));
    for (const std::uint16_t id : v.subModelIds)
        logger->logf(0, "Sub Model ID = %d", static_cast<int>(id));
    for (std::size_t i = 0; i < v.platformIds.size(); ++i)
        logger->logf(0, "Platform ID = %d (%s)", static_cast<int>(v.platformIds[i]),
            i < v.platformNames.size() ? v.platformNames[i].c_str() : "");
    logger->logf(0, "Micro Architecture ID = %d", static_cast<int>(v.architectureId));
    logger->logf(0, "Firmware Format = %s", v.firmwareFormat.c_str());
    logger->logf(0, "CRC32 ID = 0x%08X", static_cast<unsigned>(v.crc32Id));
    // The version is stored in thousandths, so 1030 prints as 1.030.
    logger->logf(0, "Firmware version = %.3f", firmwareVersion());
    const QuopDate date = quopDateOfDayNumber(v.creationDate);
    logger->logf(0, "Creation Date = 0x%04X (%02u/%02u/%02u)", static_cast<unsigned>(v.creationDate), date.day,
        date.month, date.year);
    // Counted as seconds from midnight: 45296 gives 45296 / 3600 = 12 hours, 754 % 60 = 34 minutes
    // and 56 seconds. The hours are not wrapped, so 90000 would show as 25:00:00.
    const std::uint32_t t = v.creationTime;
    logger->logf(0, "Creation Time = 0x%04X (%02u:%02u:%02u)", static_cast<unsigned>(t),
        static_cast<unsigned>(t / 3600), static_cast<unsigned>(t / 60 % 60), static_cast<unsigned>(t % 60));
    logger->logf(0, "%s", "");
}

} // namespace QuorKitLib
