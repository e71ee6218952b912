#pragma once
#include "app/maintenance/firmware/BstProgramTask.h"

namespace QuorKitLib {
class MemBlocks;
}

namespace BLLayer {

// The step between programming and writing the saved configuration back. No firmware of this
// system needs its configuration database converted, so the step says so in the log and the
// image is written back as it was read.
class ConvertProgramDBConfigTask : public BstProgramTask {
public:
    ConvertProgramDBConfigTask(std::shared_ptr<QCCompLib::IEndPoint> endPoint,
        std::shared_ptr<CommonLib::ILogger> logger, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
        QuorKitLib::MemBlocks* savedConfiguration, bool advanced);

    int execute() override;
    const char* name() override { return "ConvertProgramDBConfigTask"; }

private:
    QuorKitLib::MemBlocks* m_savedConfiguration; // the controller's; left as it is
};

} // namespace BLLayer
