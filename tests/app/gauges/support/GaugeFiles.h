#pragma once
#include "app/gauges/custom/CustomGauge.h"
#include "app/routes/folders/AppFolders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// A custom gauge file in the user's custom gauge folder (made where missing), the way the gauge
// editor saves it: a gauge of the data type with the (input, output) points.
inline void saveGaugeFile(
    const std::string& name, std::int32_t dataType, const std::vector<std::pair<double, double>>& points)
{
    std::filesystem::create_directories(getCustomGaugesFolder());
    QuorKitLib::CustomGauge gauge(dataType);
    gauge.setName(name);
    for (const auto& [input, output] : points)
        gauge.points().addPoint(input, output);
    ASSERT_EQ(gauge.save(), 0) << name;
}
