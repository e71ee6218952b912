#pragma once
#include "app/firmware/quop/IMetaQuop.h"

#include <string_view>

namespace QuorKitLib {

// Reads the meta header at the start of a programming file's plaintext: the text up to and
// including the first "</quopmeta>". Values are found by plain text search for
// "<name>value</name>", in any order, taken as they stand (no trimming, no entities, no
// nesting); elements of other names are ignored.
class MetaQuop : public IMetaQuop {
public:
    MetaQuop() = default;

    // Reads the header; returns 0, or the failure's code, which errorCode() then gives too:
    //   QVN_ERR_QUOP_NO_META_END    no "</quopmeta>" before the text's first NUL
    //   QVN_ERR_QUOP_NO_ENCRYPT_ID  a Standard header (no ovrlysz value) whose encrypt_id is
    //                               missing or holds no number
    // A value that is not a number of its field's range (an id above 65535 or an encrypt id
    // above 255, a model_id without digits, a CRC beyond 32 bits) throws CommonLib::QuorErr
    // QVN_ERR_QUOP_META_VALUE, the header being invalid with that code. After any failure
    // every value is back at its default: nothing of an earlier parse remains.
    int parse(std::string_view plaintext);

    // Bytes of the header including "</quopmeta>": the body starts here. 0 before a parse
    // that found the end.
    std::size_t headerLength() const { return m_headerLength; }
    std::string rawHeader() const { return m_rawHeader; }
    std::uint32_t creationDate() const { return m_values.creationDate; }
    std::uint32_t creationTime() const { return m_values.creationTime; }

    // The value of the first element of that name; empty when its opening or closing tag is
    // missing. A closing tag before the end of the opening one gives the rest of the header.
    std::string tagValue(const std::string& name) const;
    // Every value of that name in order; an opening tag without a closing one adds nothing.
    std::vector<std::string> tagValues(const std::string& name) const;
    // The values of a repeatable id as numbers of 0 to 65535, each distinct text once, in the
    // byte order of the texts (so "10" before "9"). QVN_ERR_QUOP_META_VALUE as for parse.
    std::vector<std::uint16_t> tagNumbers(const std::string& name) const;

    bool isValid() const override { return m_valid; }
    int errorCode() const override { return m_errorCode; }
    void dump(std::shared_ptr<CommonLib::ILogger> logger) const override;
    std::string kindName() const override { return m_values.kindName; }
    std::string deviceName() const override { return m_values.deviceName; }
    std::string firmwareFormat() const override { return m_values.firmwareFormat; }
    std::uint8_t encryptId() const override { return m_values.encryptId; }
    std::uint8_t architectureId() const override { return m_values.architectureId; }
    double bootloaderMin() const override { return m_values.bootloaderMin; }
    bool hasPlatformId(std::uint16_t id) const override;
    bool hasModelId(std::uint16_t id) const override;
    bool hasSubModelId(std::uint16_t id) const override;
    std::vector<std::uint16_t> modelIds() const override { return m_values.modelIds; }
    int overlaySize() const override { return m_values.overlaySize; }
    std::uint32_t crc32Id() const override { return m_values.crc32Id; }
    std::string firmwareVersionText() const override { return m_values.firmwareVersionText; }
    double firmwareVersion() const override { return m_values.versionThousandths / 1000.0; }
    int firmwareVersionThousandths() const override { return m_values.versionThousandths; }
    std::uint32_t firmwareCrc() const override { return m_values.firmwareCrc; }

private:
    // Everything a parse reads from the elements; a new parse starts from these defaults.
    struct Values {
        std::string kindName;
        std::string overlaySizeText, encryptIdText, architectureName, bootloaderMinText;
        std::vector<std::string> platformNames;
        std::string crc32IdText, firmwareVersionText, firmwareCrcText, creationDateText, creationTimeText;
        int overlaySize = 0;
        std::string deviceName;
        std::string firmwareFormat;
        std::uint8_t encryptId = 0;
        std::uint8_t architectureId = 0;
        std::vector<std::uint16_t> modelIds;
        std::vector<std::uint16_t> subModelIds;
        double bootloaderMin = 0.0;
        std::vector<std::uint16_t> platformIds;
        std::uint32_t crc32Id = 0;
        int versionThousandths = 0;
        std::uint32_t firmwareCrc = 0;
        std::uint32_t creationDate = 0;
        std::uint32_t creationTime = 0;
    };

    int fail(int code);
    // 0, or QVN_ERR_QUOP_NO_ENCRYPT_ID; throws QVN_ERR_QUOP_META_VALUE.
    int readValues(Values& v) const;

    bool m_valid = false;
    int m_errorCode = -1;
    std::size_t m_headerLength = 0;
    std::string m_header;
    std::string m_rawHeader;
    Values m_values;
};

} // namespace QuorKitLib
