#pragma once
#include <cstdint>

namespace QuorKitLib {

class IBootInfo;

// The bootloader's one-time characterisation values and option bytes. The readers and
// setters only prepare images and post requests; the caller waits for the status flags.
class IProgramFW {
public:
    virtual ~IProgramFW() = default;
    // The boot information of the last full connect reply.
    virtual IBootInfo* bootInfo() = 0;
    virtual void connect() = 0;
    virtual bool readBootInfo() = 0;
    virtual bool setSerialNumber(std::uint32_t serial) = 0;
    virtual bool checkSerialNumber(std::uint32_t serial) = 0;
    virtual bool setDateTime(std::uint16_t date, std::uint16_t time) = 0;
    virtual bool checkDateTime(std::uint16_t date, std::uint16_t time) = 0;
    virtual bool setHardwareId(std::uint32_t id) = 0;
    virtual bool checkHardwareId(std::uint32_t id) = 0;
    virtual bool setFirmwareCrc(std::uint32_t crc) = 0;
    virtual bool checkFirmwareCrc(std::uint32_t crc) = 0;
    virtual bool setMacAddress(const std::uint64_t* mac) = 0;
    virtual bool checkMacAddress(const std::uint64_t* mac) = 0;
    virtual bool readOptionBytes() = 0;
    virtual bool setOptionBytes(const std::uint8_t bytes[2]) = 0;
    virtual bool checkOptionBytes(const std::uint8_t bytes[2]) = 0;
};

} // namespace QuorKitLib
