#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// The meta header of a programming file: which devices its firmware is for, its version, how
// the body is encoded and ciphered, and which CRC its memory image must have. The catalogue,
// the programmer and the image patcher ask it their compatibility questions.
class IMetaQuop {
public:
    virtual ~IMetaQuop() = default;

    virtual bool isValid() const = 0;
    // -1 after a good parse, else the failure's QVN_ERR_* code.
    virtual int errorCode() const = 0;
    // A readable account of the header, one row per value.
    virtual void dump(std::shared_ptr<CommonLib::ILogger> logger) const = 0;
    // "Standard" or "Overlay"; empty before a parse.
    virtual std::string kindName() const = 0;
    virtual std::string deviceName() const = 0;
    // "intel", "binary" or "elf2_binary" name the body's decoder; anything else has none.
    virtual std::string firmwareFormat() const = 0;
    virtual std::uint8_t encryptId() const = 0;
    // 255 for an architecture the program does not know.
    virtual std::uint8_t architectureId() const = 0;
    virtual double bootloaderMin() const = 0;
    virtual bool hasPlatformId(std::uint16_t id) const = 0;
    virtual bool hasModelId(std::uint16_t id) const = 0;
    virtual bool hasSubModelId(std::uint16_t id) const = 0;
    virtual std::vector<std::uint16_t> modelIds() const = 0;
    virtual int overlaySize() const = 0;
    // The CRC-32 the memory image built from the body must have.
    virtual std::uint32_t crc32Id() const = 0;
    virtual std::string firmwareVersionText() const = 0;
    // The version to the thousandth: firmwareVersionThousandths() / 1000.
    virtual double firmwareVersion() const = 0;
    // The firmware version code: 1.030 gives 1030.
    virtual int firmwareVersionThousandths() const = 0;
    // The CRC that characterisation writes into the image.
    virtual std::uint32_t firmwareCrc() const = 0;
};

} // namespace QuorKitLib
