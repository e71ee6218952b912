#pragma once
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

class MemBlocks;

// An opened programming file as the programmer's file manager uses it: its memory image,
// what its meta header says and the characterisations that patch the image. Operations that
// fail throw QuorErr.
class IProgrammingFile {
public:
    // kindUndetermined: opened, but the image could not be classified. A bootloader image
    // whose header does not list the bootloader model id opens as kindBootloaderOtherModel,
    // never as kindNothing, so that a failed open is not mistaken for it.
    enum Kind_e {
        kindNothing = 0,
        kindUndetermined = 1,
        kindBootloader = 2,
        kindMainApplication = 3,
        kindBootBoot = 4,
        kindBootloaderOtherModel = 5,
    };

    virtual ~IProgrammingFile() = default;

    // Deciphers and parses the file into the memory image.
    virtual void open(const std::string& path) = 0;
    virtual int kind() const = 0;
    virtual MemBlocks* image() = 0;
    virtual int architectureId() const = 0;
    virtual std::vector<std::uint16_t> modelIds() const = 0;
    virtual bool hasPlatform(std::uint16_t platformId) const = 0;
    // The image's firmware version in thousandths.
    virtual std::uint16_t firmwareVersion() = 0;
    virtual std::uint32_t firmwareCrc() const = 0;

    virtual void characteriseBootloader(std::shared_ptr<CommonLib::ILogger> logger) = 0;
    virtual void mergeBootloaderWithBootBoot(MemBlocks& bootloader, const CalendarDate& date, const ClockTime& time,
        std::shared_ptr<CommonLib::ILogger> logger)
        = 0;
    virtual void characteriseMainApplication(const CalendarDate& date, const ClockTime& time, std::uint16_t modelId,
        std::uint16_t subModelId, std::shared_ptr<CommonLib::ILogger> logger)
        = 0;
    virtual void characteriseNmeaName(std::uint32_t serialId, std::shared_ptr<CommonLib::ILogger> logger) = 0;
    virtual void characteriseProductInfo(
        std::uint32_t serialId, std::uint16_t bootloaderVersion, std::shared_ptr<CommonLib::ILogger> logger)
        = 0;
};

} // namespace QuorKitLib
