/*
 * Compares the version the device runs now with the one the run was chosen from, and refuses a
 * write that would turn an upgrade or reinstall into a downgrade. It checks the version only, not
 * which unit answered.
 */
#include "app/maintenance/firmware/CheckDeviceVersionTask.h"

#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"

namespace BLLayer {

CheckDeviceVersionTask::CheckDeviceVersionTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::uint16_t chosenFrom, std::uint16_t wanted, std::shared_ptr<std::atomic<int>> runs)
    : m_endPoint(std::move(endPoint))
    , m_logger(std::move(logger))
    , m_device(std::move(device))
    , m_chosenFrom(chosenFrom)
    , m_wanted(wanted)
    , m_runs(std::move(runs))
{
}

int CheckDeviceVersionTask::execute()
{
    m_logger->logf(0, "Reading the firmware version the device runs...");
    ProductInfoResult reply;
    int runs = 0;
    const int read
        = m_endPoint ? readRunningFirmwareVersion(*m_endPoint, reply, runs) : static_cast<int>(QVN_ERR_NO_OBJECT);
    if (read != 0) {
        m_logger->logf(read, "The device did not tell the firmware version it runs");
        return read;
    }
    // Stored before the comparison, so the owner has the version even when the run is refused. A
    // failed read leaves the earlier value in place.
    if (m_runs)
        m_runs->store(runs);
    if (runs == m_chosenFrom) {
        m_logger->logf(0, "The device runs version %.3f", runs / 1000.0);
        return 0;
    }
    // Chosen from 2400 to write 2500, a device now at 2600 is refused and logged as 2.600. Chosen
    // from 2600 to write 2400, the second condition is false and the run goes on.
    if (m_wanted < runs && m_wanted >= m_chosenFrom) {
        m_logger->logf(QVN_ERR_FW_DEVICE_NEWER,
            "The device runs version %.3f now, not %.3f: writing %.3f would downgrade it. Nothing was written",
            runs / 1000.0, m_chosenFrom / 1000.0, m_wanted / 1000.0);
        return QVN_ERR_FW_DEVICE_NEWER;
    }
    m_logger->logf(0, "The device runs version %.3f now (the list showed %.3f)", runs / 1000.0, m_chosenFrom / 1000.0);
    return 0;
}

} // namespace BLLayer
