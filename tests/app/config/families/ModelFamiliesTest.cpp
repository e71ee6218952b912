/*
 * Checks which family number each model id gives, and which model ids count as Ethernet ones.
 */
#include "app/config/families/ModelFamilies.h"

#include <gtest/gtest.h>

namespace model_families_test_cases {

using namespace QuorKitLib;

TEST(ModelFamilies, EveryModelIdHasItsFamilyAndTheRestNone)
{
    // Family 0 is the answer for a model id of no family.
    const std::pair<int, std::vector<std::uint16_t>> families[] = {
        { 1, { 7, 28, 30, 31, 47, 49 } },
        { 2, { 14, 16, 27, 29, 32, 34, 35, 36 } },
        { 3, { 24 } },
        { 4, { 11, 43, 44, 48, 52, 57, 58 } },
        { 5, { 50 } },
        { 6, { 59 } },
        { 7, { 61 } },
        { 8, { 1, 9 } },
        { 9, { 10, 13 } },
        { 0, { 0, 2, 8, 60, 62, 200, 0xFFFF } },
    };
    for (const auto& [family, models] : families)
        for (const std::uint16_t model : models)
            EXPECT_EQ(modelFamilyOf(model), family) << model;
    // The argument is a model id, not a family: 61 is Ethernet and lies in family 7, while 7
    // itself is a model of family 1.
    EXPECT_TRUE(isEthernetModelFamily(11));
    EXPECT_TRUE(isEthernetModelFamily(50));
    EXPECT_TRUE(isEthernetModelFamily(61));
    EXPECT_FALSE(isEthernetModelFamily(59));
    EXPECT_FALSE(isEthernetModelFamily(7));
}

} // namespace model_families_test_cases
