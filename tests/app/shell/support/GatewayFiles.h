#pragma once
// A gateway's configuration file as the program saves one: the PGN and sentence tables a new
// configuration of that base configuration holds, in the order the program writes them.
#include "app/config/documents/IDocumentServices.h"
#include "app/config/documents/KTRDocumentControls.h"

#include <boost/property_tree/ptree.hpp>

namespace ShellTest {

inline boost::property_tree::ptree newGatewayTables(int translateType)
{
    // A document that is never attached needs nothing of a controller.
    class NoServices : public IDocumentServices {
    public:
        std::shared_ptr<QuorKitLib::NMEADeviceInfo> findDevice(std::uint64_t) override { return nullptr; }
        std::shared_ptr<QuorKitLib::IDeviceRecords> deviceRecords() override { return nullptr; }
        std::shared_ptr<QCCompLib::IEndPoint> deviceEndPoint(std::shared_ptr<QuorKitLib::NMEADeviceInfo>) override
        {
            return nullptr;
        }
        CommonLib::IFSMEventObserver* eventObserver() override { return nullptr; }
        std::shared_ptr<CommonLib::ILogger> programLogger() override { return nullptr; }
        std::shared_ptr<CommonLib::ILogger> logger() override { return nullptr; }
        QuorKitLib::IEventScheduler* scheduler() override { return nullptr; }
    } services;
    KTRDocumentControls made("Gateway", "Gateway", 0, true, translateType, services);
    boost::property_tree::ptree tables;
    made.getGridData(tables);
    return tables;
}

} // namespace ShellTest
