#include "app/maintenance/firmware/RunningFirmwareVersion.h"

#include "common/kit/NumberTexts.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <cstring>
#include <string>

namespace BLLayer {

int readRunningFirmwareVersion(QCCompLib::IEndPoint& endPoint, ProductInfoResult& record, int& version)
{
    std::memset(&record, 0xFF, sizeof record);
    version = 0;
    const int read = endPoint.getNMEAProductInfo(&record);
    if (read != 0)
        return read;
    const std::string software(
        record.info.softwareVersion, strnlen(record.info.softwareVersion, sizeof record.info.softwareVersion));
    version = QuorKitLib::pairSecondNumber(software);
    return 0;
}

} // namespace BLLayer
