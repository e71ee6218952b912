/*
 * Queries a device three times, for its supported PGNs, its receive enable list and its transmit
 * enable list, then joins the answers into one map entry per supported PGN. The requests run in
 * sequence and the first failure ends the run, so the shared map is touched once all three answers
 * are in. The join goes by the device's PGN index, which is what the three replies have in common.
 */
#include "app/config/enablelists/GetEnableListsTask.h"

#include "app/config/families/ModelFamilies.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/endpoint/IEndPoint.h"

#include <algorithm>
#include <cstring>

namespace QuorKitLib {

// The three reply records: large, so kept off the caller's stack.
struct GetEnableListsTask::Replies {
    SupportedPgnListResult supported;
    RxPgnListResult rx;
    TxPgnListResult tx;
};

GetEnableListsTask::GetEnableListsTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
    std::shared_ptr<NMEADeviceInfo> device, std::shared_ptr<CommonLib::ILogger> logger,
    std::shared_ptr<PGNEnableList> list)
    : m_endPoint(std::move(endPoint))
    , m_device(std::move(device))
    , m_logger(std::move(logger))
    , m_list(std::move(list))
    , m_replies(std::make_unique<Replies>())
{
}

// Defined here, where Replies is complete: the unique_ptr member cannot delete a type that the
// header only declares.
GetEnableListsTask::~GetEnableListsTask() = default;

void GetEnableListsTask::logCode(int code, const char* format) const
{
    if (!m_logger)
        return;
    const std::string device = m_device ? m_device->modelAndSerial() : std::string();
    m_logger->logf(code, format, device.c_str());
}

int GetEnableListsTask::execute()
{
    // No device counts as family 0, so it ends in success without a request, like a family outside
    // these four; the end point is checked after that.
    const int family = m_device ? modelFamilyOf(static_cast<std::uint16_t>(m_device->hardwareInfo().modelId())) : 0;
    if (family != 1 && family != 2 && family != 6 && family != 7)
        return 0;
    if (!m_endPoint || !m_list)
        return QVN_ERR_NO_OBJECT;
    Replies& r = *m_replies;

    // Filled anew ahead of the request, so that a second run does not start from bytes left by the
    // first.
    std::memset(&r.supported, 0xFF, sizeof r.supported);
    int rc = m_endPoint->getSupportedPGNList(&r.supported);
    if (rc != 0) {
        // A device without the list says so with QVN_ERR_HW_INFO_NOT_SUPPORTED: still a failure.
        logCode(rc, "Get Supported PGN List failed for %s");
        return rc;
    }
    logCode(0, "--> Get Suported PGN List response received");

    std::memset(&r.rx, 0xFF, sizeof r.rx);
    rc = m_endPoint->getRxPGNEnableList(&r.rx);
    if (rc != 0) {
        logCode(rc, "Get Rx PGN Enable List failed for %s");
        return rc;
    }
    logCode(0, "--> Get Rx PGN Enable List response received");

    std::memset(&r.tx, 0xFF, sizeof r.tx);
    rc = m_endPoint->getTxPGNEnableList(&r.tx);
    if (rc != 0) {
        logCode(rc, "Get Tx PGN Enable List failed for %s");
        return rc;
    }
    logCode(0, "--> Get Tx PGN Enable List response received");

    // The counts come from the device: cut to the array sizes, they keep the loops below inside
    // the records.
    const std::size_t supported = std::min<std::size_t>(r.supported.totalCount, kSupportedPgnEntries);
    const std::size_t rxCount = std::min<std::size_t>(r.rx.totalCount, kPgnEnableListEntries);
    const std::size_t txCount = std::min<std::size_t>(r.tx.totalCount, kPgnEnableListEntries);
    for (std::size_t i = 0; i < supported; ++i) {
        PGNEnableEntry entry;
        entry.pgnIndex = r.supported.pgnIndex[i];
        entry.pgn = r.supported.pgn[i];
        // A supported PGN with index 5 that stands at k = 2 in the receive list takes
        // receiveMask[2]; one not in the list keeps the entry's defaults, both flags false and
        // mask 0xFF.
        for (std::size_t k = 0; k < rxCount; ++k)
            if (r.rx.pgnIndex[k] == entry.pgnIndex) {
                entry.rxPresent = entry.rxEnabled = true;
                entry.rxMask = r.rx.receiveMask[k];
                break;
            }
        for (std::size_t k = 0; k < txCount; ++k)
            if (r.tx.pgnIndex[k] == entry.pgnIndex) {
                entry.txPresent = entry.txEnabled = true;
                entry.txPriority = r.tx.priority[k];
                entry.txRate = r.tx.transmitRate[k];
                break;
            }
        // Of a PGN the device lists twice the first entry stays, as emplace does not overwrite.
        m_list->emplace(entry.pgn, entry);
    }
    return 0;
}

} // namespace QuorKitLib
