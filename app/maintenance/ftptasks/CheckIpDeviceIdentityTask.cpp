/*
 * Confirms over the network that a host is the expected device, and on request that it runs the
 * expected firmware. execute resolves the name, opens a link, reads the product information,
 * closes the link and then compares the serial number, and each failed step ends it with its own
 * code. The version is compared last, and only if expectVersion was called with a non-zero version
 * before execute.
 */
#include "app/maintenance/ftptasks/CheckIpDeviceIdentityTask.h"

#include "app/maintenance/firmware/AttachedDeviceIdentity.h"
#include "app/maintenance/firmware/ProgrammingControl.h"
#include "app/maintenance/firmware/RunningFirmwareVersion.h"
#include "common/errors/QVNErrorCode.h"
#include "common/logging/ILogger.h"
#include "common/net/HostNames.h"
#include "runtime/core/IRuntime.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>
#include <exception>

namespace QuorKitLib {

// Leaves out untouched on failure. Leading zeros are accepted, so "0012" gives 12.
bool ipSerialNumberOf(const std::string& text, std::uint32_t& out)
{
    // Ten digits are enough for the largest 32-bit number and keep the 64-bit sum below from
    // overflowing.
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // "4294967295" still passes, "4294967296" does not.
    if (value > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

// A null logger is replaced here, so the rest of the class logs without checking.
CheckIpDeviceIdentityTask::CheckIpDeviceIdentityTask(std::shared_ptr<CommonLib::ILogger> logger,
    std::uint32_t serialNumber, std::string hostName, QCCompLib::IRuntime* ipRuntime, int devicePort)
    : m_logger(logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>())
    , m_serialNumber(serialNumber)
    , m_hostName(std::move(hostName))
    , m_ipRuntime(ipRuntime)
    , m_devicePort(devicePort)
{
}

int CheckIpDeviceIdentityTask::execute()
{
    std::string address;
    const int resolved = DeviceLib::resolveHostIPv4(m_hostName, address);
    if (resolved != 0) {
        m_logger->logf(resolved, "Failed to obtain IPv4 for device '%s'", m_hostName.c_str());
        return resolved;
    }
    std::shared_ptr<QCCompLib::EndPoint> link;
    try {
        // Without a runtime the link stays empty and the run ends at the check below, before
        // m_ipRuntime is used to disconnect.
        if (m_ipRuntime != nullptr)
            link = m_ipRuntime->connectIpDevice(address, m_devicePort);
    } catch (const std::exception& error) {
        // A refused or timed-out link is told below like no link at all.
        m_logger->logf(QVN_ERR_FW_IP_DEVICE_NO_LINK, "Link to '%s' failed: %s", address.c_str(), error.what());
    }
    if (!link) {
        m_logger->logf(QVN_ERR_FW_IP_DEVICE_NO_LINK, "'%s' (on %s) could not be reached to check which device it is",
            m_hostName.c_str(), address.c_str());
        return QVN_ERR_FW_IP_DEVICE_NO_LINK;
    }
    ProductInfoResult reply {};
    int runs = 0;
    const int read = BLLayer::readRunningFirmwareVersion(*link, reply, runs);
    // The check leaves no link behind: a link kept listed for the address would be handed to
    // the next step that asks for one, even after the device dropped it on a restart.
    m_ipRuntime->disconnectIpDevice(link);
    if (read != 0) {
        m_logger->logf(read, "'%s' (on %s) did not tell which device it is", m_hostName.c_str(), address.c_str());
        return read;
    }
    // The length is bounded because a text that fills the field has no terminator.
    std::string serialText(
        reply.info.modelSerialCode, strnlen(reply.info.modelSerialCode, sizeof reply.info.modelSerialCode));
    // A fixed text field: padded with blanks or 0xFF after the digits.
    while (!serialText.empty() && (serialText.back() == ' ' || serialText.back() == '\xFF'))
        serialText.pop_back();
    std::uint32_t reported = 0;
    // A blank or unreadable serial text fails the conversion and counts as another device, just
    // like a differing number.
    if (!ipSerialNumberOf(serialText, reported) || reported != m_serialNumber) {
        m_logger->logf(QVN_ERR_FW_WRONG_IP_DEVICE,
            "'%s' (on %s) is another device (serial number '%s', not %u): nothing is sent to it", m_hostName.c_str(),
            address.c_str(), serialText.c_str(), static_cast<unsigned>(m_serialNumber));
        return QVN_ERR_FW_WRONG_IP_DEVICE;
    }
    // Written 5320 and running 5310 is refused; so is a newer version than the one written, since
    // only equality passes.
    if (m_written != 0 && runs != m_written) {
        const std::string reason = BLLayer::versionNotTakenText(m_written, runs);
        if (m_control)
            m_control->setRefusal(reason);
        m_logger->logf(
            QVN_ERR_FW_VERSION_UNEXPECTED, "'%s' (on %s): %s", m_hostName.c_str(), address.c_str(), reason.c_str());
        return QVN_ERR_FW_VERSION_UNEXPECTED;
    }
    m_logger->logf(0, "'%s' (on %s) is the device with serial number %u", m_hostName.c_str(), address.c_str(),
        static_cast<unsigned>(m_serialNumber));
    return 0;
}

// Has to be called before execute, which reads both values; the control is shared, so the refusal
// text outlives this task.
void CheckIpDeviceIdentityTask::expectVersion(int written, std::shared_ptr<BLLayer::ProgrammingControl> control)
{
    m_written = written;
    m_control = std::move(control);
}

} // namespace QuorKitLib
