#pragma once
#include "app/maintenance/firmware/BstProgramTask.h"
#include "runtime/protocol/codec/IdentityPayloads.h"

#include <memory>

namespace QCCompLib {
class IRuntime;
}

namespace BLLayer {

class ProgrammingControl;

// Checks, after an IP device was updated, that it now runs the expected firmware: after a
// second's pause the device's link is made anew through the IP runtime and its product
// information read; its software version is compared with the expected one (thousandths).
// 0 when they agree; QVN_ERR_FW_VERSION_UNCHANGED when the device still reports the version
// its record holds; QVN_ERR_FW_VERSION_UNEXPECTED for any other (both with words naming the two
// versions left with the control, when there is one); QVN_ERR_FW_VERSION_ZERO for an expected
// version 0 (nothing is asked then); the read's code when it fails.
class BstCheckNewFirmwareTask : public BstProgramTask {
public:
    static constexpr int kStartPauseMs = 1000;

    BstCheckNewFirmwareTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint, std::shared_ptr<CommonLib::ILogger> logger,
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, int expectedVersion, QCCompLib::IRuntime* ipRuntime);

    int execute() override;
    const char* name() override { return "BstCheckNewFirmwareTask"; }

    void setControl(std::shared_ptr<ProgrammingControl> control) { m_control = std::move(control); }

private:
    int notTaken(int code, int found);

    ProductInfoResult m_productInfo {};
    std::shared_ptr<ProgrammingControl> m_control;
    int m_expectedVersion;
    QCCompLib::IRuntime* m_ipRuntime; // not owned
};

} // namespace BLLayer
