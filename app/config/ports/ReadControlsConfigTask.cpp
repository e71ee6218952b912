#include "app/config/ports/ReadControlsConfigTask.h"

#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/IEndPoint.h"
#include "standards/database/selectors/SelectBaudRate.h"

#include <cstring>

namespace QuorKitLib {

namespace {

// Both selectors keep the value the device holds through the baud-rate selector's operation.
void recordCurrent(IUiClient& client, int value)
{
    if (auto* selector = dynamic_cast<SelectBaudRate*>(&client))
        selector->setCurrent(value);
}

} // namespace

int ReadControlsConfigTask::execute()
{
    if (!hasPortSettings())
        return QVN_ERR_CFG_NOT_SUPPORTED;
    for (IUiClient* client : m_clients) {
        if (client == nullptr)
            continue;
        const std::string name = client->name();
        int rc = 0;
        if (name == kBaudRateName)
            rc = readBaudRate(*client);
        else if (name == kPCodesName)
            rc = readPCode(*client);
        if (rc != 0)
            return rc;
    }
    return 0;
}

int ReadControlsConfigTask::readBaudRate(IUiClient& client)
{
    log("Read of Device Config (Baud rate) has started...");
    PortBaudRateResult reply {};
    const int rc = m_endPoint ? m_endPoint->getPortBaudrate(kPort, &reply) : QVN_ERR_NO_OBJECT;
    if (rc != 0) {
        logFailure(rc, "Get baud rate failed for %s");
    } else {
        logProgram(0, "--> Get baud rate response received");
        const int stored = static_cast<int>(reply.storeBaudRate);
        client.setValue(stored, true);
        recordCurrent(client, stored);
    }
    log("Read of Device Config (Baud rate) complete");
    return rc;
}

int ReadControlsConfigTask::readPCode(IUiClient& client)
{
    log("Read of Device Config (P-code) has started...");
    PortFlagsResult reply {};
    std::memset(&reply, 0xFF, sizeof reply);
    const int rc = m_endPoint ? m_endPoint->getPortPCode(&reply) : QVN_ERR_NO_OBJECT;
    if (rc != 0) {
        logFailure(rc, "Get P-Code failed for %s");
    } else {
        logProgram(0, "--> Get P-Code response received");
        int enable = reply.flags[kPort];
        // The session state is no setting: the configuration holds the enable the gateway keeps
        // where the program knows it, and otherwise none.
        const int stored = m_device ? m_device->storedPortPCode() : -1;
        if (enable == SelectPCodes::kSessionOnly && stored >= 0)
            enable = stored;
        if (enable == SelectPCodes::kSessionOnly) {
            if (auto* list = dynamic_cast<SelectListGeneric*>(&client))
                list->clearChoice();
        } else {
            client.setValue(enable, true);
        }
        recordCurrent(client, enable);
    }
    log("Read of Device Config (P-code) complete");
    return rc;
}

} // namespace QuorKitLib
