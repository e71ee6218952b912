#pragma once
// The services of a document that is never attached to a device: it needs nothing of a
// controller, so each gives nothing.
#include "app/config/documents/IDocumentServices.h"

#include <memory>

class NoDocumentServices : public IDocumentServices {
public:
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t) override { return nullptr; }
    std::shared_ptr<QuorKitLib::IDeviceRecords> deviceRecords() override { return nullptr; }
    int onDevicePlace(std::shared_ptr<QuorKitLib::NMEADeviceInfo>,
        const std::function<int(std::shared_ptr<QCCompLib::IEndPoint>)>& work) override
    {
        return work(nullptr);
    }
    CommonLib::IFSMEventObserver* eventObserver() override { return nullptr; }
    std::shared_ptr<CommonLib::ILogger> programLogger() override { return nullptr; }
    std::shared_ptr<CommonLib::ILogger> logger() override { return nullptr; }
    QuorKitLib::IEventScheduler* scheduler() override { return nullptr; }
};
