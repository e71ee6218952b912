#pragma once
#include "common/support/DayNumber.h"
#include "common/support/DayTime.h"

#include <cstdint>
#include <memory>
#include <string>

class IQuorProgressCtrl;

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class MemBlocks;

// What a device task uses to program one device's bootloader. Queued operations run on the
// programmer's worker; with blocking set the caller waits for the run's end and gets true only
// for a run that reached its disconnect. Refusals are told on the two loggers and give false.
class IProgrammer {
public:
    virtual ~IProgrammer() = default;

    virtual void linkEndpoint(std::shared_ptr<QCCompLib::IEndPoint> endPoint) = 0;
    virtual void unlinkEndpoint() = 0;
    virtual void setCustomerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath) = 0;
    virtual void setEngineerLogger(std::shared_ptr<CommonLib::ILogger> logger, const std::string& privateLogPath) = 0;
    virtual void setProgressCtrl(IQuorProgressCtrl* progress) = 0;
    // QuorErr of the file's open passes to the caller.
    virtual void openProductFile(const std::string& path) = 0;
    virtual bool isRunning() = 0;
    virtual bool isConnected() = 0;
    virtual bool isEraseComplete() = 0;
    // Without wait true once the request is made; with wait false when no bootloader answered
    // within 20 s.
    virtual bool connect(bool wait) = 0;
    // Stops the worker and waits for its end.
    virtual void join() = 0;
    virtual void characteriseProductFirmware(
        const CalendarDate& date, const ClockTime& time, std::uint16_t modelId, std::uint16_t subModelId)
        = 0;
    virtual bool eraseProductFirmware() = 0;
    virtual bool writeProductFirmware(bool blocking) = 0;
    virtual bool crcProductFirmware() = 0;
    virtual bool finaliseProductFirmware() = 0;
    virtual bool readProductFirmware(bool blocking, MemBlocks* target) = 0;
    virtual bool programProductFirmware(bool blocking) = 0;
    virtual bool setBootloaderSerialNumber(bool blocking, std::uint32_t serial) = 0;
    virtual bool setBootloaderHardwareId(bool blocking, std::uint32_t hardwareId) = 0;
    virtual bool setBootloaderFirmwareCrc(bool blocking, std::uint32_t crc) = 0;
    virtual bool setBootloaderDateTime(bool blocking, const CalendarDate& date, const ClockTime& time) = 0;
    // A null MAC sets eight zero bytes.
    virtual bool setBootloaderMacAddress(bool blocking, const std::uint8_t* mac) = 0;
    virtual bool setOptionBytes(bool blocking, const std::uint8_t* optionBytes) = 0;
    virtual bool readEeprom(bool blocking, MemBlocks* target) = 0;
    virtual bool writeEeprom(bool blocking, MemBlocks* source) = 0;
};

} // namespace QuorKitLib
