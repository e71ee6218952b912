#include <gtest/gtest.h>

#include "GatewayDatabase.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/RepositoryObject.h"
#include "standards/translation/decoder/RepositorySlotPlan.h"

namespace repository_slot_plan_test_cases {

namespace {

TEST(RepositorySlotPlan, Nmea2000SideSizesEachTypeFromItsInstancesAndReferences)
{
    RepositoryContext ctx {};
    Repos_init(&ctx);
    Repos_planSlotsDefault(&ctx);
    EXPECT_EQ(ctx.slotCounts[RD_Temperature], 30); // one instance, 15 references
    EXPECT_EQ(ctx.slotCounts[RD_EngineSpeedRPM], 3); // three instances, no references
}

TEST(RepositorySlotPlan, Nmea0183SideAddsTheFixedTypesAndTheSectionsReferences)
{
    RepositoryContext empty {};
    Repos_init(&empty);
    Repos_planSlotsFrom0183(&empty, nullptr);
    int total = 0;
    for (int t = 0; t < kRepositoryHeldTypes; ++t)
        total += empty.slotCounts[t];
    EXPECT_EQ(total, 1 + 1 + 18 + 1 + 1);
    EXPECT_EQ(empty.slotCounts[RD_GNSS_SatPRNStatus], 18);

    // The gateway's sentences carry wind under its references: at least the five a wind
    // direction can have.
    auto db = gatewaydb::access();
    RepositoryContext planned {};
    Repos_init(&planned);
    Repos_planSlotsFrom0183(&planned, db->n183Section());
    EXPECT_EQ(planned.slotCounts[RD_WindDirection], 5);
}

TEST(RepositoryObject, ForwardsToItsContextAndFreesOnlyAnAdoptedOne)
{
    auto* ctx = new RepositoryContext {};
    Repos_init(ctx);
    Repos_addSlots(ctx, RD_Temperature, 2);
    ASSERT_EQ(Repos_allocate(ctx, 0), 0);
    {
        QuorKitLib::Repository borrowed("n2k", ctx);
        FieldValue v {};
        repositoryScaleValue(&v, RD_Temperature, 290.0);
        EXPECT_EQ(borrowed.store(v, RD_Temperature, 0, 0, 7), 0);
        EXPECT_EQ(borrowed.name(), "n2k");
        EXPECT_FALSE(borrowed.ownsContext());
    }
    FieldValue out {};
    Repos_fetch(ctx, RD_Temperature, 0, 0, false, &out);
    EXPECT_TRUE(FieldValue_isUsable(&out)); // the borrowed context lives on
    // An adopted context goes with its object (a leak or double free shows under the sanitiser).
    std::unique_ptr<QuorKitLib::IRepository> owned(QuorKitLib::Repository::adopt("n183", ctx));
    FieldValue again {};
    EXPECT_EQ(owned->fetch(again, RD_Temperature, 0, 0, false), 0);
    EXPECT_TRUE(FieldValue_isUsable(&again));
}

} // namespace

} // namespace repository_slot_plan_test_cases
