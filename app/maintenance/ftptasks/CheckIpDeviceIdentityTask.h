#pragma once
#include "common/tasks/ITaskCommand.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonLib {
class ILogger;
}

namespace QCCompLib {
class IRuntime;
}

namespace BLLayer {
class ProgrammingControl;
}

namespace QuorKitLib {

// The serial number an IP device's name is made of, from its serial code: unsigned decimal
// digits and nothing else (a name is never made of a text the device did not report as digits).
bool ipSerialNumberOf(const std::string& text, std::uint32_t& out);

// Makes sure that the host answering to an IP device's name is that device before anything is
// sent to it. The name is made of the serial number, and a name can be taken over by another
// host (a stale DNS entry, a replaced unit keeping its address); the files and the firmware of a
// run must not go there. The name is resolved as the FTP tasks resolve it, the host's product
// information is read over its link through the IP runtime, and the serial number it reports is
// compared with the one the name was made of. The link is closed again after the read.
//
// 0 when they agree; QVN_ERR_FW_WRONG_IP_DEVICE when the host reports another serial number
// (or none); QVN_ERR_FW_IP_DEVICE_NO_LINK when no link to it could be made; the resolver's or
// the read's code when those fail.
class CheckIpDeviceIdentityTask : public CommonLib::ITaskCommand {
public:
    CheckIpDeviceIdentityTask(std::shared_ptr<CommonLib::ILogger> logger, std::uint32_t serialNumber,
        std::string hostName, QCCompLib::IRuntime* ipRuntime, int devicePort);

    // Once the run has checked the new firmware: the device must also run the version written
    // (thousandths); running another, it is refused with QVN_ERR_FW_VERSION_UNEXPECTED, the words
    // naming both versions left with the control (may be null).
    void expectVersion(int written, std::shared_ptr<BLLayer::ProgrammingControl> control);

    int execute() override;
    const char* name() override { return "CheckIpDeviceIdentityTask"; }

private:
    std::shared_ptr<CommonLib::ILogger> m_logger;
    std::uint32_t m_serialNumber;
    std::string m_hostName;
    QCCompLib::IRuntime* m_ipRuntime; // not owned: the runtime manager's
    int m_devicePort;
    int m_written = 0; // 0: the version is not looked at
    std::shared_ptr<BLLayer::ProgrammingControl> m_control;
};

} // namespace QuorKitLib
