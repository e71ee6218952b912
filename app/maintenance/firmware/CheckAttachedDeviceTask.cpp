#include "app/maintenance/firmware/CheckAttachedDeviceTask.h"

#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"

#include <cstdio>
#include <cstring>

namespace BLLayer {

namespace {

std::string versionText(int thousandths)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", thousandths / 1000.0);
    return text;
}

// A device as the user reads it in the list: its model text and serial number, and the model
// number it answers with where that was compared.
std::string unitText(const std::string& modelText, const std::string& serial, int model, bool withModel)
{
    std::string text = modelText + " (SID " + serial + ")";
    if (withModel)
        text += ", model " + std::to_string(model);
    return text;
}

} // namespace

CheckAttachedDeviceTask::CheckAttachedDeviceTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::uint16_t wanted, std::shared_ptr<std::string> refusal)
    : m_endPoint(std::move(endPoint))
    , m_logger(std::move(logger))
    , m_device(std::move(device))
    , m_wanted(wanted)
    , m_refusal(std::move(refusal))
{
}

int CheckAttachedDeviceTask::execute()
{
    m_logger->logf(0, "Asking the device on the port which device it is and what it runs...");
    ProductInfoResult reply;
    int runs = 0;
    const int read
        = m_endPoint ? readRunningFirmwareVersion(*m_endPoint, reply, runs) : static_cast<int>(QVN_ERR_NO_OBJECT);
    if (read != 0) {
        m_logger->logf(read, "The device on the port did not tell which device it is");
        return read;
    }

    // The serial number as the record holds it, read from the same text; the serial and model of
    // the answer's header where the record kept those of the device's own answers (its hardware
    // information).
    QuorKitLib::ProductInfoRecord texts {};
    static_assert(sizeof texts.modelSerialCode == sizeof reply.info.modelSerialCode);
    std::memcpy(texts.modelId, reply.info.modelId, sizeof texts.modelId);
    std::memcpy(texts.modelSerialCode, reply.info.modelSerialCode, sizeof texts.modelSerialCode);
    QuorKitLib::NMEAProductInfo seen;
    seen.setFromRecord(texts);
    const QuorKitLib::NMEAProductInfo chosen = m_device->productInfo();
    const QuorKitLib::QuorHardwareInfo hardware = m_device->hardwareInfo();
    const bool headerKnown = m_device->hardwareInfoState() == QuorKitLib::ITEM_VALID;
    const auto answeredModel = static_cast<int>(reply.head.header.modelId);
    const bool sameDevice = seen.modelSerialCode() == chosen.modelSerialCode()
        && (!headerKnown
            || (reply.head.header.serialId == hardware.serialNumber() && answeredModel == hardware.modelId()));
    if (!sameDevice) {
        const std::string reason = "Another device answers on its port: "
            + unitText(seen.modelId(), seen.modelSerialCode(), answeredModel, headerKnown) + ", not "
            + unitText(chosen.modelId(), chosen.modelSerialCode(), hardware.modelId(), headerKnown);
        if (m_refusal)
            *m_refusal = reason;
        m_logger->logf(QVN_ERR_FW_WRONG_DEVICE, "%s. Nothing was written", reason.c_str());
        return QVN_ERR_FW_WRONG_DEVICE;
    }
    if (!m_device->isConfigurable()) {
        // A bootloader runs no firmware to compare with.
        m_logger->logf(0, "The device on the port is %s", m_device->modelAndSerial().c_str());
        return 0;
    }

    // The run was chosen from the version the record holds: the menu and its question named it.
    const int chosenFrom = chosen.firmwareVersionCode();
    if (runs == chosenFrom) {
        m_logger->logf(0, "The device runs version %s", versionText(runs).c_str());
        return 0;
    }
    if (m_wanted < runs && m_wanted >= chosenFrom) {
        if (m_refusal)
            *m_refusal = "The device runs version " + versionText(runs) + " now, newer than the "
                + versionText(m_wanted) + " the update writes";
        m_logger->logf(QVN_ERR_FW_DEVICE_NEWER,
            "The device runs version %s now, not %s: writing %s would downgrade it. Nothing was written",
            versionText(runs).c_str(), versionText(chosenFrom).c_str(), versionText(m_wanted).c_str());
        return QVN_ERR_FW_DEVICE_NEWER;
    }
    m_logger->logf(0, "The device runs version %s now (the list showed %s)", versionText(runs).c_str(),
        versionText(chosenFrom).c_str());
    return 0;
}

} // namespace BLLayer
