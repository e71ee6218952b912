#pragma once
#include "common/tasks/ITaskCommand.h"

#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class IFSMEventObserver;
class ILogger;
} // namespace CommonLib

namespace QCCompLib {
class IEndPoint;
}

namespace QuorKitLib {

class IDeviceRecords;
class IUiClient;
class NMEADeviceInfo;

// What the two port-settings tasks share: the device and its end point, the loggers, the
// document's UI clients ("Serial Baud Rate" and "QVN P-Codes" among them), the family gate and
// the records where the P-code setting the gateway gives is kept (see
// NMEADeviceInfo::storedPortPCode). The tasks are built on the stack and run at once on the
// caller's thread.
class PortSettingsTask : public CommonLib::ITaskCommand {
public:
    static constexpr std::uint8_t kPort = 1;
    static constexpr const char* kBaudRateName = "Serial Baud Rate";
    static constexpr const char* kPCodesName = "QVN P-Codes";

    PortSettingsTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, CommonLib::IFSMEventObserver* observer,
        std::shared_ptr<CommonLib::ILogger> programLogger, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<NMEADeviceInfo> device, std::vector<IUiClient*> clients,
        std::shared_ptr<IDeviceRecords> records = nullptr);

protected:
    // Only the gateway families keep these settings.
    bool hasPortSettings() const;
    // A failure line with the code and the device text, to both loggers.
    void logFailure(int code, const char* format) const;
    void logProgram(int code, const std::string& text) const;
    void log(const std::string& text) const;
    std::string deviceText() const;
    // The setting the gateway gave (-1: none known), on the device's record and on the task's copy.
    void keepStoredPCode(int enable);

    std::shared_ptr<QCCompLib::IEndPoint> m_endPoint;
    CommonLib::IFSMEventObserver* m_observer;
    std::shared_ptr<CommonLib::ILogger> m_programLogger;
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::shared_ptr<NMEADeviceInfo> m_device;
    std::vector<IUiClient*> m_clients;
    std::shared_ptr<IDeviceRecords> m_records;
};

} // namespace QuorKitLib
