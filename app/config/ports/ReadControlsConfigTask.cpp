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

void clearChoiceOf(IUiClient& client)
{
    if (auto* list = dynamic_cast<SelectListGeneric*>(&client))
        list->clearChoice();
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
        // A rate the list does not offer leaves no other in its place: the configuration holds
        // no baud rate, and a send leaves the gateway's own.
        if (client.getValue() != stored)
            clearChoiceOf(client);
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
        // A one-port answer gives nothing for port 1.
        const int enable = reply.flagCount > kPort ? reply.flags[kPort] : -1;
        int setting = enable;
        // The session state is no setting: the configuration holds the setting the gateway gave
        // on this connection before the program put it in that state, and otherwise none. So does
        // an enable the gateway has no item for, which says nothing of the setting it keeps.
        if (enable == SelectPCodes::kSessionOnly)
            setting = m_device ? m_device->storedPortPCode() : -1;
        else
            keepStoredPCode(enable == 0 || enable == 1 ? enable : -1);
        if (setting == 0 || setting == 1)
            client.setValue(setting, true);
        else
            clearChoiceOf(client);
        recordCurrent(client, setting == 0 || setting == 1 ? setting : enable);
    }
    log("Read of Device Config (P-code) complete");
    return rc;
}

} // namespace QuorKitLib
