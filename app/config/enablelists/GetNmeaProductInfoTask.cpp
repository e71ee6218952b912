/*
 * Fetches a device's product information into a raw record kept in the task, and hands out a
 * tidied copy of it on request. execute() must run before productInfo() has an answer to give;
 * until then its texts are empty.
 */
#include "app/config/enablelists/GetNmeaProductInfoTask.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <algorithm>
#include <cstring>

namespace QuorKitLib {

GetNmeaProductInfoTask::GetNmeaProductInfoTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<NMEADeviceInfo> device, std::shared_ptr<CommonLib::ILogger> logger)
    : m_endPoint(std::move(endPoint))
    , m_device(std::move(device))
    , m_logger(std::move(logger))
{
    std::memset(&m_reply, 0xFF, sizeof m_reply);
}

int GetNmeaProductInfoTask::execute()
{
    // Wiped again for each run, so that the previous answer does not outlast a new request.
    std::memset(&m_reply, 0xFF, sizeof m_reply);
    const int rc = m_endPoint ? m_endPoint->getNMEAProductInfo(&m_reply) : QVN_ERR_NO_OBJECT;
    if (m_logger) {
        const std::string device = m_device ? m_device->modelAndSerial() : std::string();
        if (rc != 0)
            m_logger->logf(rc, "Get NMEA Product Info failed for %s", device.c_str());
        else
            m_logger->logf(0, "--> Get NMEA Product Info response received");
    }
    return rc;
}

::ProductInfoRecord GetNmeaProductInfoTask::productInfo() const
{
    ::ProductInfoRecord info = m_reply.info;
    for (char* text : { info.modelId, info.softwareVersion, info.modelVersion, info.modelSerialCode }) {
        // Works on the copy, so m_reply keeps the bytes as received: "AB" padded with 0xFF comes
        // out as "AB" and NULs.
        std::replace(text, text + kProductInfoTextSize, static_cast<char>(0xFF), '\0');
        // A text that fills its whole field has no NUL of its own and gives up its last byte for
        // one.
        text[kProductInfoTextSize - 1] = '\0';
    }
    return info;
}

} // namespace QuorKitLib
