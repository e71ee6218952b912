#include "app/maintenance/firmware/BstProgramFirmwareTask.h"

#include "app/firmware/programming/Programmer.h"
#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/routes/folders/AppFolders.h"
#include "app/routes/runtime/ExchangeHold.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "common/progress/IQuorProgressCtrl.h"
#include "common/ticks/TickCounter.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

namespace BLLayer {

namespace {

// The bootloader and boot-boot files that a bootloader update takes lie beside the
// programming files.
std::string bootloaderFolder()
{
    try {
        return getQuopFolder();
    } catch (const CommonLib::QuorErr&) {
        return {};
    }
}

// The programming ended for want of answers from the device, because its port went away, or
// because another device's bootloader answered (which the user is told as such), not on an
// answer of the device that refused a step.
bool toldAsSuch(int code)
{
    return code == QVN_ERR_PRG_TIMEOUT || code == QVN_ERR_PRG_CANNOT_CONNECT || code == QVN_ERR_PRG_RESTARTS_EXHAUSTED
        || code == QVN_ERR_CMD_TRANSPORT_CLOSED || code == QVN_ERR_FW_WRONG_DEVICE;
}

} // namespace

BstProgramFirmwareTask::BstProgramFirmwareTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    IQuorProgressCtrl* progress, std::string filePath, bool advanced, std::shared_ptr<ProgrammingControl> control)
    : BstProgramTask(std::move(endPoint), std::move(logger), std::move(device), advanced)
    , m_progress(progress)
    , m_filePath(std::move(filePath))
    , m_control(std::move(control))
{
}

int BstProgramFirmwareTask::execute()
{
    // A run cancelled in an earlier step sends nothing to the bootloader.
    if (m_control && m_control->stopped()) {
        m_logger->logf(QVN_ERR_FW_RUN_CANCELLED, "The update was cancelled before the programming started");
        return QVN_ERR_FW_RUN_CANCELLED;
    }
    m_logger->logf(0, "Programming of Main Application has started...");
    // The bar shows the programming from here on, not the configuration read before it.
    if (m_progress != nullptr)
        m_progress->setPercent(0);
    CalendarDate date {};
    ClockTime time {};
    QuorKitLib::fileTimeToDateTime(clockNow(), date, time);
    const QuorKitLib::QuorHardwareInfo hardware = m_device->hardwareInfo();

    QuorKitLib::Programmer programmer(&QuorKitLib::ProgrammingFile::create, bootloaderFolder());
    programmer.setEngineerLogger(m_engineerLogger, m_privateLogPath);
    programmer.setCustomerLogger(m_logger, m_privateLogPath);
    programmer.enableBootBootSupport();
    programmer.setProgressCtrl(m_progress);

    // Every bootloader the programming connects to must be the chosen device's: the run goes on
    // for minutes, through reconnections, while a lead may be moved to another unit.
    if (const std::optional<std::uint32_t> serial = unitSerialNumber(*m_device))
        programmer.expectBootloaderSerial(*serial);
    if (m_control) {
        // The run's hold shows the programming what the end point refused of another unit.
        programmer.holdTo(m_control->unitHold());
        programmer.setRetryObserver([control = m_control] { control->retrying(); });
        programmer.setWriteObserver([control = m_control] { control->noteWritten(); });
        programmer.setChangeObserver([control = m_control] { control->noteChanging(); });
        // Stopped, the programming clears its queue at its next turn, once the command it waits
        // for has ended.
        m_control->attach([&programmer] { programmer.sequencer().requestAbort(); });
    }
    // However the programming ends, by an exception that is no QuorErr as well, the stop must not
    // reach the programmer once it is gone: a cancel would call into freed memory.
    struct Detach {
        ProgrammingControl* control;
        ~Detach()
        {
            if (control != nullptr)
                control->detach();
        }
    } detachStop { m_control.get() };
    int result = QVN_ERR_FW_PROGRAMMING_FAILED;
    try {
        programmer.openProductFile(m_filePath);
        programmer.join();
        programmer.linkEndpoint(m_endPoint);
        programmer.characteriseProductFirmware(date, time, static_cast<std::uint16_t>(hardware.modelId()),
            hardware.subModelId());
        if (programmer.programProductFirmware(true))
            result = 0;
        else if (const int ended = programmer.lastRunResult(); toldAsSuch(ended))
            result = ended;
        if (result == QVN_ERR_FW_WRONG_DEVICE && m_control)
            m_control->setRefusal(programmer.lastRunText() + ", not that of " + m_device->modelAndSerial());
    } catch (const CommonLib::QuorErr& error) {
        error.report(m_logger);
        result = error.code() < 0 ? error.code() : static_cast<int>(QVN_ERR_FW_PROGRAMMING_FAILED);
    }
    if (m_control) {
        m_control->detach();
        if (result != 0 && m_control->stopped())
            result = QVN_ERR_FW_RUN_CANCELLED;
    }
    // The worker ends with the run; it is joined before the programmer goes.
    programmer.join();
    if (m_control)
        m_control->setFlashLedger(programmer.flashLedger());
    if (result == 0)
        m_logger->logf(0, "Programming of Main Application complete");
    else
        m_logger->logf(result, "Programming of Main Application failed");
    return result;
}

} // namespace BLLayer
