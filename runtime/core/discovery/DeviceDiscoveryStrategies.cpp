/*
 * Prepares an attached NMEA 2000 gateway through a fixed series of commands: port P-code, PGN
 * lists, then the operating mode for one model category. Each command gets a record blanked
 * beforehand, and a P-code or mode reply that names another unit ends the run with
 * QVN_ERR_LOCAL_DEVICE_CHANGED. The PGN lists are asked for and logged, but their contents are not
 * kept. Between the main steps the run looks at its owner and ends early, with 0, once that has
 * stopped.
 */
#include "runtime/core/discovery/DeviceDiscoveryStrategies.h"

#include "common/errors/QVNErrorCode.h"
#include "common/models/ModelId.h"
#include "runtime/core/discovery/DiscoveryLog.h"
#include "runtime/core/discovery/ILocalDeviceDiscovery.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>

namespace QCCompLib {

namespace {

constexpr int kNotSupportedLine = 1102;
constexpr int kConverterCategory = 1;
constexpr int kGatewayCategory = 2;
constexpr std::uint32_t kRxAllMode = 2;

// All bits set mark what no reply has filled. answeredByUnit relies on this for the header, and an
// unfilled flags[1] is then neither 0 nor 1, so it is not mistaken for an enable. Records must be
// plain data for memset.
template <typename Record> void blank(Record& record)
{
    std::memset(&record, 0xFF, sizeof record);
}

// A PGN list query that the gateway may not know: only a closed link stops the preparation.
template <typename Record, typename Query>
int listQuery(IRuntime* runtime, Query query, const char* request, const char* received, const char* unsupported)
{
    Record record;
    blank(record);
    logDiscoveryLine(runtime, 0, request);
    const int code = query(&record);
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return code;
    if (code == 0)
        logDiscoveryLine(runtime, 0, received);
    else
        logDiscoveryLine(runtime, kNotSupportedLine, unsupported);
    // Any failure but a closed link has been logged as unsupported and counts as success, so the
    // caller goes on to its next step.
    return 0;
}

} // namespace

int IDeviceDiscovery::discover(std::shared_ptr<EndPoint> /*endPoint*/, IRuntime* /*runtime*/)
{
    return 0;
}

// Needs setSerialId and setModelId beforehand. With serial 500 set, a reply from serial 501 of the
// same model fails; so does one with a blank serial but a filled model, since the blank case needs
// both fields.
bool IDeviceDiscovery::answeredByUnit(const BemResult& head) const
{
    const BemHeader& header = head.header;
    if (header.serialId == 0xFFFFFFFFu && header.modelId == 0xFFFFFFFFu)
        return true;
    return header.serialId == m_serialId && header.modelId == m_modelId;
}

int NMEA2kMainAppDiscovery::discover(std::shared_ptr<EndPoint> endPoint, IRuntime* runtime)
{
    // Without an owner nobody can stop the run, so it counts as running.
    const auto running = [this] { return owner() == nullptr || owner()->isRunning(); };

    // Reset first, so that a run that fails early does not leave the value of an earlier run,
    // perhaps of another unit.
    m_storedPCode = -1;
    PortFlagsResult flags;
    blank(flags);
    logDiscoveryLine(runtime, 0, "<-- [L] Get Quorvelin P-Code Config");
    int code = endPoint->getPortPCode(&flags);
    if (code != 0)
        return code;
    if (!answeredByUnit(flags.head))
        return QVN_ERR_LOCAL_DEVICE_CHANGED;
    logDiscoveryLine(runtime, 0, "--> [L] Quorvelin P-Code Config response received");

    // Index 1 is the second port. A 2, the session-only value written below, leaves -1. The value
    // is saved here because the set command reuses the record.
    if (flags.flagCount > 1 && (flags.flags[1] == 0 || flags.flags[1] == 1))
        m_storedPCode = flags.flags[1];

    // The return value does not tell a stop from a finished preparation; a caller that needs to
    // know has to ask the owner.
    if (!running())
        return 0;
    // The second port carries the program's traffic: it must pass P-code messages at least for
    // this session.
    if (flags.flagCount > 1 && flags.flags[1] == 0) {
        logDiscoveryLine(runtime, 0, "<-- [L] Set Quorvelin P-Code 'Session only' Config");
        const std::uint8_t sessionOnly[2] = { 0xFF, 0x02 };
        blank(flags);
        code = endPoint->setPortPCode(2, sessionOnly, &flags);
        // Unlike a PGN list query, a failed P-code command ends the run whatever its code.
        if (code != 0)
            return code;
        if (!answeredByUnit(flags.head))
            return QVN_ERR_LOCAL_DEVICE_CHANGED;
        logDiscoveryLine(runtime, 0, "--> [L] Quorvelin P-Code Config response received");
    }

    if (!running())
        return 0;
    SupportedPgnListResult supported;
    blank(supported);
    logDiscoveryLine(runtime, 0, "<-- [L] Get Supported PGN List");
    code = endPoint->getSupportedPGNList(&supported);
    if (code == QVN_ERR_CMD_TRANSPORT_CLOSED)
        return code;
    // A device that does not answer with its supported PGNs is not asked for the two enable lists,
    // but its category is still examined.
    if (code == 0) {
        logDiscoveryLine(runtime, 0, "--> [L] Quorvelin Supported PGN List response received");
        code = listQuery<RxPgnListResult>(
            runtime, [&](RxPgnListResult* r) { return endPoint->getRxPGNEnableList(r); },
            "<-- [L] Get Rx PGN Enable List", "--> [L] Quorvelin Rx PGN Enable List response received",
            "--> [L] Quorvelin Rx PGN Enable List not supported");
        if (code != 0)
            return code;
        code = listQuery<TxPgnListResult>(
            runtime, [&](TxPgnListResult* r) { return endPoint->getTxPGNEnableList(r); },
            "<-- [L] Get Tx PGN Enable List", "--> [L] Quorvelin Tx PGN Enable List response received",
            "--> [L] Quorvelin Tx PGN Enable List not supported");
        if (code != 0)
            return code;
    } else {
        logDiscoveryLine(runtime, kNotSupportedLine, "--> [L] Quorvelin Supported PGN List not supported");
    }

    // Every NMEA 2000 gateway family forwards the bus behind it, the converters of family 1
    // included: the program follows each one's network. Only family 2 is switched to 'Rx All'.
    const int category = CommonLib::modelCategory(modelId());
    if (category != kConverterCategory && category != kGatewayCategory && category != 6 && category != 7)
        return 0;
    // Set before the stop check and the mode switch, so the network counts as found even when
    // either ends the run.
    setNmea2000Network();
    if (!running())
        return 0;
    // A gateway whose last known mode is already 2 is spared the command.
    if (category == kGatewayCategory && owner() != nullptr && owner()->getLastOperatingMode() != kRxAllMode) {
        logDiscoveryLine(runtime, 0, "<-- [L] Set Gateway device to 'Rx All' Operating Mode");
        OperatingModeResult mode;
        blank(mode);
        code = endPoint->setOperatingMode(static_cast<int>(kRxAllMode), &mode);
        if (code != 0)
            return code;
        if (!answeredByUnit(mode.head))
            return QVN_ERR_LOCAL_DEVICE_CHANGED;
        logDiscoveryLine(runtime, 0, "--> [L] Quorvelin Operating Mode response received");
        // Keeps the mode from the reply, not the one requested: if the device answers with a mode
        // other than 2, the condition above still holds for the next run.
        owner()->setLastOperatingMode(mode.operatingMode);
    }
    return 0;
}

} // namespace QCCompLib
