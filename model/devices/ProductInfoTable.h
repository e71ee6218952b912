#pragma once
#include "model/devices/NMEAProductInfo.h"
#include "model/devices/PropertyTable.h"
#include "model/devices/QuorHardwareInfo.h"

namespace CommonLib {
class ILogger;
}

namespace BLLayerLib {

// A device's NMEA 2000 product information as a property table, as it was when made.
class NMEAProductInfo_R : public PropertyTable, public QuorKitLib::NMEAProductInfo {
public:
    explicit NMEAProductInfo_R(const QuorKitLib::NMEAProductInfo& info);

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;
    std::string noneText(std::size_t row) override;
};

// The maker's hardware information of a device: model and sub-model by name.
class QuorProductInfo_R : public PropertyTable, public QuorKitLib::QuorHardwareInfo {
public:
    explicit QuorProductInfo_R(const QuorKitLib::QuorHardwareInfo& info);

    // Writes rows first..last as text lines (GridTable::logRows, no separator).
    virtual void writeRowsToLog(
        CommonLib::ILogger* logger, const std::vector<int>* tabStops, unsigned first, std::size_t last);

protected:
    std::vector<std::string> makeRowNames() override;
    std::string valueText(std::size_t row) override;
};

} // namespace BLLayerLib
