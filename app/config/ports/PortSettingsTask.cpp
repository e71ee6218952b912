/*
 * Holds the groundwork of the port-settings tasks: the check that the device has such settings,
 * the keeping of its P-code setting, and the logging. The device, the records and both loggers may
 * each be null; a helper then skips the part that needs them.
 */
#include "app/config/ports/PortSettingsTask.h"

#include "app/config/families/ModelFamilies.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/IDeviceRecords.h"
#include "model/devices/NMEADeviceInfo.h"

namespace QuorKitLib {

PortSettingsTask::PortSettingsTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    CommonLib::IFSMEventObserver* observer, std::shared_ptr<CommonLib::ILogger> programLogger,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<NMEADeviceInfo> device, std::vector<IUiClient*> clients,
    std::shared_ptr<IDeviceRecords> records)
    : m_endPoint(std::move(endPoint))
    , m_observer(observer)
    , m_programLogger(std::move(programLogger))
    , m_logger(std::move(logger))
    , m_device(std::move(device))
    , m_clients(std::move(clients))
    , m_records(std::move(records))
{
}

void PortSettingsTask::keepStoredPCode(int enable)
{
    // The task's own copy is set as well as the record, so the value can be read back within the
    // task even without records.
    if (!m_device)
        return;
    m_device->setStoredPortPCode(enable);
    if (m_records)
        m_records->updateDevice(
            m_device->nameValue(), [enable](NMEADeviceInfo& device) { device.setStoredPortPCode(enable); });
}

bool PortSettingsTask::hasPortSettings() const
{
    return m_device && isGatewayFamily(modelFamilyOf(static_cast<std::uint16_t>(m_device->hardwareInfo().modelId())));
}

std::string PortSettingsTask::deviceText() const
{
    return m_device ? m_device->modelAndSerial() : std::string();
}

void PortSettingsTask::logFailure(int code, const char* format) const
{
    // The format must hold exactly one %s for this text, which the local keeps alive through both
    // calls.
    const std::string device = deviceText();
    if (m_programLogger)
        m_programLogger->logf(code, format, device.c_str());
    if (m_logger)
        m_logger->logf(code, format, device.c_str());
}

void PortSettingsTask::logProgram(int code, const std::string& text) const
{
    // Passed as an argument, so that a percent sign in the text is not read as a format.
    if (m_programLogger)
        m_programLogger->logf(code, "%s", text.c_str());
}

void PortSettingsTask::log(const std::string& text) const
{
    if (m_logger)
        m_logger->logText(text);
}

} // namespace QuorKitLib
