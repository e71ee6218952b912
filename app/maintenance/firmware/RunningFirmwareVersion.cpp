#include "app/maintenance/firmware/RunningFirmwareVersion.h"

#include "app/maintenance/firmware/ProgrammingControl.h"
#include "common/errors/QVNErrorCode.h"
#include "common/kit/NumberTexts.h"
#include "runtime/protocol/commands/IdentityCommands.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>
#include <string>

namespace BLLayer {

namespace {

// The read as the end point makes it, or one request at a time (as many as it makes) where a
// control is to hear of each one left unanswered and may stop the run between them.
int readProductInformation(QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, ProgrammingControl* control)
{
    auto* link = dynamic_cast<QCCompLib::EndPoint*>(&endPoint);
    if (control == nullptr || link == nullptr)
        return endPoint.getNMEAProductInfo(&record);
    // Stoppable from the read's start: no step of the run before it has written anything.
    control->attach([] {});
    int read = QVN_ERR_CMD_TIMEOUT;
    for (std::uint32_t attempt = 0; attempt <= QCCompLib::GetNMEAProductInfo::kDefaultRetries; ++attempt) {
        if (control->stopped()) {
            read = QVN_ERR_FW_RUN_CANCELLED;
            break;
        }
        if (attempt > 0)
            control->retrying();
        std::memset(&record, 0xFF, sizeof record);
        read = link->getNMEAProductInfo(&record, 0);
        if (read != QVN_ERR_CMD_TIMEOUT)
            break;
    }
    control->detach();
    if (read == QVN_ERR_CMD_TIMEOUT && control->stopped())
        read = QVN_ERR_FW_RUN_CANCELLED;
    return read;
}

} // namespace

int readRunningFirmwareVersion(
    QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, int& version, ProgrammingControl* control)
{
    std::memset(&record, 0xFF, sizeof record);
    version = 0;
    const int read = readProductInformation(endPoint, record, control);
    if (read != 0 && !(read == QVN_ERR_FW_WRONG_DEVICE && tookAnswer(record)))
        return read;
    const std::string software(
        record.info.softwareVersion, strnlen(record.info.softwareVersion, sizeof record.info.softwareVersion));
    version = QuorKitLib::pairSecondNumber(software);
    return read;
}

bool tookAnswer(const ProductInfoResult& record)
{
    return record.head.header.messageId != 0xFFFFFFFFu;
}

} // namespace BLLayer
