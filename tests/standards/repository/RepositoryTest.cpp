/*
 * Checks the repository through its public calls: slots are planned and allocated, values are
 * stored with a source number, and fetches and status queries then show which value survived and
 * how old it is. The fixture owns one context and moves the tick counter by hand, so ages and
 * timeouts come out exact and do not depend on a real clock. A context goes through init, adding
 * slots, allocate, use and free in that order. The last cases leave the fixture and cover a failed
 * allocation, the scaling of plain numbers, and the date tracker, which gets dates through a
 * repository store or directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/repository/Repository.h"
#include "standards/tables/LibN2KBinding.h"

namespace repository_test_cases {

namespace {

// The number meant is value times ten to the exponent, so valueOf(2000, -2) stands for 20.00. The
// status defaults to valid; cases that need an unusable value pass their own.
FieldValue valueOf(std::int64_t value, std::int8_t exponent, std::int32_t status = FIELD_VALID)
{
    return FieldValue { value, exponent, 1, status };
}

// A repository with a few slots of the types the cases use, on a known tick.
class RepositoryFixture : public ::testing::Test {
protected:
    // The tick counter is global, so it is set again before each case; otherwise the ticks a
    // previous case added would carry over.
    void SetUp() override { tickSet(1000000); }
    void TearDown() override { Repos_free(&ctx); }

    // Must run before a case touches the context, because slot counts have to be planned before
    // the storage is sized. The function returns void because ASSERT_EQ can only be used in such a
    // function.
    void allocate(std::int32_t channel)
    {
        Repos_init(&ctx);
        // Types missing from this list have no slots at all, which ErrorsOfLookups relies on for
        // RD_Humidity. Four slots per type means four different instances fit and a fifth does
        // not. Types that the store hooks write, such as RD_HeadingPosMode, need slots here too.
        for (std::int32_t type : { RD_LatitudeWGS84, RD_LongitudeWGS84, RD_SOG, RD_RudderAngle, RD_EngineTotalHours,
                 RD_GNSSNumSVsInView, RD_HeadingSensor, RD_HeadingPosMode, RD_SpeedWaterLongitudinal,
                 RD_SpeedWaterReferenced, RD_DatumLocalCode, RD_DatumReferenceCode, RD_DatumLatitudeDelta,
                 RD_DatumLongitudeDelta, RD_Temperature, RD_GNSS_SatPRN, RD_GNSSIntegrity, RD_Date, RD_WaterDepth })
            Repos_addSlots(&ctx, type, 4);
        ASSERT_EQ(Repos_allocate(&ctx, channel), 0);
    }

    // One coarse unit is 100 ticks, and 40 units are 4 s, so a tick is a millisecond here. The
    // step is relative to the current tick, so successive calls add up.
    void advanceCoarse(std::uint32_t units) { tickSet(tickCount() + units * 100); }

    // A result of 0 only says that a slot was found. The value may still be unusable, so cases
    // that care check the status as well. It reads the published slots, not the shadow ones.
    FieldValue fetch(std::int32_t type, std::uint8_t reference = 0, std::uint8_t instance = 0)
    {
        FieldValue v {};
        EXPECT_EQ(Repos_fetch(&ctx, type, reference, instance, false, &v), 0);
        return v;
    }

    // Texts do not fit a FieldValue, so they are written as raw bytes through a cursor. The order
    // is open, find, write: the cursor must stand on a slot before the write. The length comes
    // from strlen, so the terminating zero is not part of what is passed. A second call for the
    // same type replaces the text.
    void storeText(std::int32_t type, const char* text)
    {
        RepositoryCursor c;
        ASSERT_EQ(RepositoryCursor_open(&c, &ctx, type, false), 0);
        ASSERT_TRUE(RepositoryCursor_find(&c, 0, 0, true));
        RepositoryCursor_write(
            &c, reinterpret_cast<const std::uint8_t*>(text), std::strlen(text), FIELD_VALID, 10, 0, 0);
    }

    RepositoryContext ctx {};
};

TEST_F(RepositoryFixture, LayoutLeavesTheFirstByteAndTenSpareBytes)
{
    allocate(0);
    std::uint32_t expected = 1;
    for (std::int32_t t = 0; t < kRepositoryHeldTypes; ++t) {
        // A type without slots adds nothing, so it shares its offset with the type after it. An
        // offset alone therefore does not show that a type has storage; the slot count does.
        EXPECT_EQ(ctx.slotOffsets[t], expected) << t;
        expected += ctx.slotCounts[t] * (LibN2K_repositoryType(t)->valueSize + 5u);
    }
    EXPECT_EQ(ctx.storageLength, expected + 10);
    // Channel 1 keeps a second set of slots for the doubled types.
    RepositoryContext shadowing;
    Repos_init(&shadowing);
    Repos_addSlots(&shadowing, RD_GNSS_SatPRN, 18);
    ASSERT_EQ(Repos_allocate(&shadowing, 1), 0);
    // One leading byte, two sets of 18 slots with 1 value byte and 5 bytes of bookkeeping each,
    // and 10 spare bytes: 1 + 216 + 10 = 227.
    EXPECT_EQ(shadowing.storageLength, 1 + 2 * 18 * (1 + 5) + 10u);
    Repos_free(&shadowing);
    // Freeing also resets the pointer and the channel, so a freed context can be told from an
    // allocated one.
    EXPECT_EQ(shadowing.storage, nullptr);
    EXPECT_EQ(shadowing.channel, kRepositoryNoChannel);
}

TEST_F(RepositoryFixture, EmptyUntilStoredAndTypeZeroIgnored)
{
    allocate(0);
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 0), FIELD_BAD_STATUS_ACCESS);
    const FieldValue v = valueOf(5, 0);
    // The store reports 0 although nothing is kept. Success from Repos_store therefore does not
    // prove that the value can be read back.
    EXPECT_EQ(Repos_store(&ctx, RD_NONE, 0, 0, &v, 3), 0);
    EXPECT_EQ(Repos_status(&ctx, RD_NONE, 0, 0), FIELD_BAD_STATUS_ACCESS);
    EXPECT_EQ(Repos_store(&ctx, RD_SOG, 0, 0, &v, 3), 0);
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 0), FIELD_VALID);
}

TEST_F(RepositoryFixture, ErrorsOfLookups)
{
    allocate(0);
    const FieldValue v = valueOf(2000, -2);
    FieldValue out {};
    EXPECT_EQ(Repos_store(&ctx, RD_Temperature, 99, 0, &v, 3), QVN_ERR_REPOS_BAD_REFERENCE);
    EXPECT_EQ(Repos_fetch(&ctx, RD_NONE, 0, 0, false, &out), QVN_ERR_REPOS_TYPE_NONE);
    // A failed fetch still writes the output, so a caller that ignores the result code sees an
    // error status and not stale data.
    EXPECT_EQ(out.status, FIELD_ERROR);
    EXPECT_EQ(Repos_fetch(&ctx, 130, 0, 0, false, &out), QVN_ERR_REPOS_TYPE_UNKNOWN);
    EXPECT_EQ(Repos_fetch(&ctx, RD_Humidity, 0, 0, false, &out), QVN_ERR_REPOS_NO_SLOT); // no slots planned
    EXPECT_EQ(Repos_fetch(&ctx, RD_SOG, 0, 0, false, &out), QVN_ERR_REPOS_NO_SLOT); // nothing stored
    // Each new instance claims a slot of its own. With all four taken, the next instance is
    // refused; no existing slot is given up for it.
    for (std::uint8_t instance = 0; instance < 4; ++instance)
        EXPECT_EQ(Repos_store(&ctx, RD_SOG, 0, instance, &v, 3), 0);
    EXPECT_EQ(Repos_store(&ctx, RD_SOG, 0, 4, &v, 3), QVN_ERR_REPOS_NO_SLOT); // all four taken
}

TEST_F(RepositoryFixture, LowerSourcesWinWhileUsableAndAnyoneAfterTheTimeout)
{
    allocate(0);
    const FieldValue from10 = valueOf(100, -2);
    const FieldValue from20 = valueOf(200, -2);
    const FieldValue from5 = valueOf(50, -2);
    ASSERT_EQ(Repos_store(&ctx, RD_SOG, 0, 0, &from10, 10), 0);
    // Losing to a better source is a normal outcome and not an error, so the result is 0 here too.
    EXPECT_EQ(Repos_store(&ctx, RD_SOG, 0, 0, &from20, 20), 0); // loses: writes nothing
    EXPECT_EQ(fetch(RD_SOG).value, 100);
    Repos_store(&ctx, RD_SOG, 0, 0, &from5, 5);
    EXPECT_EQ(fetch(RD_SOG).value, 50);
    const FieldValue again = valueOf(55, -2);
    Repos_store(&ctx, RD_SOG, 0, 0, &again, 5); // a source refreshes its own value
    EXPECT_EQ(fetch(RD_SOG).value, 55);
    advanceCoarse(39);
    // At 39 units the value from source 5 is still usable, so source 20 loses. The losing store
    // must not refresh the time stamp either, or the value would not time out one unit later.
    Repos_store(&ctx, RD_SOG, 0, 0, &from20, 20);
    EXPECT_EQ(fetch(RD_SOG).value, 55);
    advanceCoarse(1); // 4 s (40 coarse units) without refresh
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 0), FIELD_TIME_OUT);
    Repos_store(&ctx, RD_SOG, 0, 0, &from20, 20);
    EXPECT_EQ(fetch(RD_SOG).value, 200);
    const FieldValue unusable = valueOf(0, 0, FIELD_NOT_AVAILABLE);
    Repos_store(&ctx, RD_SOG, 0, 0, &unusable, 30); // an unusable value never displaces a usable one
    EXPECT_EQ(fetch(RD_SOG).status, FIELD_VALID);
    const FieldValue outOfRange = valueOf(65534, 0, FIELD_OUT_OF_RANGE);
    // Source 1 would beat source 20 by number alone, so this shows that usability is compared
    // before the source.
    Repos_store(&ctx, RD_SOG, 0, 0, &outOfRange, 1); // nor does an out-of-range one, whatever its source
    EXPECT_EQ(fetch(RD_SOG).value, 200);
}

// Within one cycle the first value from a source stands. Without a marked cycle a source may
// overwrite itself at the same tick, as source 5 does in the case above.
TEST_F(RepositoryFixture, ARepeatWithinOneCycleIsDropped)
{
    allocate(0);
    const FieldValue first = valueOf(100, -2);
    const FieldValue second = valueOf(200, -2);
    Repos_markCycle(&ctx);
    Repos_beginCycle(&ctx);
    Repos_store(&ctx, RD_SOG, 0, 0, &first, 10);
    Repos_store(&ctx, RD_SOG, 0, 0, &second, 10);
    EXPECT_EQ(fetch(RD_SOG).value, 100);
    Repos_markCycle(&ctx); // a new cycle: the source may refresh again
    Repos_store(&ctx, RD_SOG, 0, 0, &second, 10);
    EXPECT_EQ(fetch(RD_SOG).value, 200);
}

TEST_F(RepositoryFixture, ASlotLeftAloneLongerThanItsStampCanCountReadsTimedOut)
{
    allocate(0);
    const FieldValue v = valueOf(100, -2);
    Repos_store(&ctx, RD_SOG, 0, 0, &v, 10);
    advanceCoarse(257); // the 8-bit stamp has wrapped: 257 would read as 1
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 0), FIELD_TIME_OUT);
    // The age stops at 255 units, reported as 255 * 100 = 25500 ticks, rather than starting again
    // from the wrapped stamp.
    EXPECT_EQ(Repos_ageTimes100(&ctx, RD_SOG, 0, 0), 25500u);
}

TEST_F(RepositoryFixture, ASlotNotVisitedWhileOthersAreDoesNotComeBackFresh)
{
    allocate(0);
    const FieldValue v = valueOf(100, -2);
    Repos_store(&ctx, RD_SOG, 0, 0, &v, 10);
    // 26 steps of 10 units make 260, which an 8-bit stamp would show as 260 - 256 = 4, well under
    // the timeout of 40. Lookups of another type must not hide that wrap from the slot left alone.
    for (int step = 0; step < 26; ++step) { // other types looked up every second
        advanceCoarse(10);
        Repos_status(&ctx, RD_WaterDepth, 0, 0);
    }
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 0), FIELD_TIME_OUT);
}

// Timeouts depend on the type: 120 units are 12 s, against 4 s for a position. After 100 units a
// position would be gone but the delta is still valid. The limit itself already counts as expired,
// as 100 + 20 = 120 shows.
TEST_F(RepositoryFixture, DatumTypesKeepTheirValuesLonger)
{
    EXPECT_EQ(Repos_timeoutUnits(RD_DatumLatitudeDelta), 120u);
    EXPECT_EQ(Repos_timeoutUnits(RD_DatumReferenceCode), 120u);
    EXPECT_EQ(Repos_timeoutUnits(RD_LatitudeWGS84), 40u);
    allocate(0);
    const FieldValue delta = valueOf(1, -3);
    Repos_store(&ctx, RD_DatumLatitudeDelta, 0, 0, &delta, 10);
    advanceCoarse(100);
    EXPECT_EQ(Repos_status(&ctx, RD_DatumLatitudeDelta, 0, 0), FIELD_VALID);
    advanceCoarse(20);
    EXPECT_EQ(Repos_status(&ctx, RD_DatumLatitudeDelta, 0, 0), FIELD_TIME_OUT);
}

TEST_F(RepositoryFixture, ValuesTakeTheDictionaryResolutionAndTypeLimits)
{
    allocate(0);
    const FieldValue latitude = valueOf(500, -1); // 50.0 degrees
    Repos_store(&ctx, RD_LatitudeWGS84, 0, 0, &latitude, 10);
    FieldValue out = fetch(RD_LatitudeWGS84);
    // 500 at one decimal becomes 500 * 10^6 at seven decimals, so readers get one fixed resolution
    // per type whatever the sender used.
    EXPECT_EQ(out.value, 500000000);
    EXPECT_EQ(out.decimalExponent, -7);
    const FieldValue south = valueOf(-335, -1);
    Repos_store(&ctx, RD_LatitudeWGS84, 0, 0, &south, 10);
    EXPECT_EQ(fetch(RD_LatitudeWGS84).value, -335000000); // signed: sign-extended back

    const FieldValue many = valueOf(300, 0);
    Repos_store(&ctx, RD_GNSSNumSVsInView, 0, 0, &many, 10);
    out = fetch(RD_GNSSNumSVsInView);
    EXPECT_EQ(out.status, FIELD_OUT_OF_RANGE); // capped at 252, and then no value to use
    EXPECT_FALSE(FieldValue_isUsable(&out));
    // The fetched value is -1 and not the cap of 252, so a caller has to test the status before
    // using the number.
    EXPECT_EQ(out.value, -1);

    const FieldValue negative = valueOf(-1, 0);
    Repos_store(&ctx, RD_SOG, 0, 0, &negative, 10);
    out = fetch(RD_SOG);
    EXPECT_EQ(out.status, FIELD_SIGN_ERROR);
    EXPECT_FALSE(FieldValue_isUsable(&out));
}

TEST_F(RepositoryFixture, UnusableSlotsReadAsTheTypesNotAvailableCode)
{
    allocate(0);
    const FieldValue unusable = valueOf(0, 0, FIELD_NOT_AVAILABLE);
    Repos_store(&ctx, RD_RudderAngle, 0, 1, &unusable, 10);
    const FieldValue rudder = fetch(RD_RudderAngle, 0, 1);
    EXPECT_EQ(rudder.status, FIELD_NOT_AVAILABLE);
    // Only the low 16 bits are compared, which leaves open how the code was widened to 64 bits.
    // The rudder angle uses 0x7FFF, the highest signed value, while RD_SOG below uses 0xFFFF.
    EXPECT_EQ(rudder.value & 0xFFFF, 0x7FFF);
    EXPECT_EQ(rudder.decimalExponent, -4);
    Repos_store(&ctx, RD_SOG, 0, 0, &unusable, 10);
    EXPECT_EQ(fetch(RD_SOG).value & 0xFFFF, 0xFFFF);
    Repos_store(&ctx, RD_GNSSIntegrity, 0, 0, &unusable, 10);
    const FieldValue integrity = fetch(RD_GNSSIntegrity);
    EXPECT_EQ(integrity.status, FIELD_VALID); // an unknown integrity reads as "no integrity checking"
    EXPECT_EQ(integrity.value, 0);
}

TEST_F(RepositoryFixture, SetBitWritesIntoAWordOfItsOwn)
{
    allocate(0);
    // Nothing was stored for this instance before, so setting the bit has to claim a slot by
    // itself. Bit 31 must read back as positive 0x80000000, without sign extension.
    Repos_setBit(&ctx, RD_EngineTotalHours, 1, 31, true);
    EXPECT_EQ(fetch(RD_EngineTotalHours, 0, 1).value, 0x80000000LL);
    Repos_setBit(&ctx, RD_EngineTotalHours, 1, 3, true);
    EXPECT_EQ(fetch(RD_EngineTotalHours, 0, 1).value, 0x80000008LL);
    Repos_setBit(&ctx, RD_EngineTotalHours, 1, 31, false);
    EXPECT_EQ(fetch(RD_EngineTotalHours, 0, 1).value, 0x8);
    // The word has bits 0 to 31, so bit 32 is ignored and the value stays as it was.
    Repos_setBit(&ctx, RD_EngineTotalHours, 1, 32, true);
    EXPECT_EQ(fetch(RD_EngineTotalHours, 0, 1).value, 0x8);
    // A value a bus device stored is not the repository's to change.
    const FieldValue hours = valueOf(100, 0);
    Repos_store(&ctx, RD_EngineTotalHours, 0, 2, &hours, 10);
    // 100 has bit 0 clear, so a change would show up as 101.
    Repos_setBit(&ctx, RD_EngineTotalHours, 2, 0, true);
    EXPECT_EQ(fetch(RD_EngineTotalHours, 0, 2).value, 100);
}

// Channel 1 corrects positions only while the datum state is 1, which needs a local datum other
// than W84 and W84 as the reference. The delta is subtracted, and it has to be stored before the
// position.
TEST_F(RepositoryFixture, PositionsFromALocalDatumAreMovedToWgs84)
{
    allocate(1);
    EXPECT_EQ(Repos_datumState(&ctx), 0);
    storeText(RD_DatumLocalCode, "EUR");
    storeText(RD_DatumReferenceCode, "W84");
    EXPECT_EQ(Repos_datumState(&ctx), 1);
    const FieldValue delta = valueOf(1, -3);
    Repos_store(&ctx, RD_DatumLatitudeDelta, 0, 0, &delta, 10);
    const FieldValue latitude = valueOf(500000, -4); // 50.0000
    Repos_store(&ctx, RD_LatitudeWGS84, 0, 0, &latitude, 10);
    // The correction comes before the scaling to seven decimals: 0.001 is 10 at four decimals,
    // 500000 - 10 = 499990, and that times 1000 gives 499990000.
    EXPECT_EQ(fetch(RD_LatitudeWGS84).value, 499990000); // 49.999
    // The offset is taken at the value's own precision: one decimal cannot hold 0.001.
    const FieldValue coarse = valueOf(500, -1);
    Repos_store(&ctx, RD_LatitudeWGS84, 0, 0, &coarse, 10);
    EXPECT_EQ(fetch(RD_LatitudeWGS84).value, 500000000);
    const FieldValue westDelta = valueOf(-2, 0); // -2 degrees of longitude
    Repos_store(&ctx, RD_DatumLongitudeDelta, 0, 0, &westDelta, 10);
    const FieldValue longitude = valueOf(179, 0);
    Repos_store(&ctx, RD_LongitudeWGS84, 0, 0, &longitude, 10);
    // Subtracting -2 from 179 gives 181, and 181 - 360 = -179 brings it back into the range of
    // longitudes.
    EXPECT_EQ(fetch(RD_LongitudeWGS84).value, -1790000000); // 181 wraps to -179
    storeText(RD_DatumReferenceCode, "EUR");
    // A reference other than W84 gives -1, since the offsets then do not lead to WGS84. A local
    // datum of W84 gives 0 whatever the reference, as the next step shows.
    EXPECT_EQ(Repos_datumState(&ctx), -1);
    storeText(RD_DatumLocalCode, "W84");
    EXPECT_EQ(Repos_datumState(&ctx), 0);
}

TEST_F(RepositoryFixture, NoDatumCorrectionOnTheNmea2000Side)
{
    allocate(0);
    storeText(RD_DatumLocalCode, "EUR");
    storeText(RD_DatumReferenceCode, "W84");
    const FieldValue delta = valueOf(1, -3);
    Repos_store(&ctx, RD_DatumLatitudeDelta, 0, 0, &delta, 10);
    const FieldValue latitude = valueOf(500, -1);
    Repos_store(&ctx, RD_LatitudeWGS84, 0, 0, &latitude, 10);
    EXPECT_EQ(fetch(RD_LatitudeWGS84).value, 500000000);
}

// One store can write a second type as well. The heading sensor drives the heading mode, and the
// longitudinal water speed fills the referenced one under source 254, a high number that lets
// other sources replace it at once.
TEST_F(RepositoryFixture, DerivedValuesOfTheStoreHooks)
{
    allocate(0);
    const FieldValue lost = valueOf(0, -4, FIELD_NOT_AVAILABLE);
    Repos_store(&ctx, RD_HeadingSensor, 0, 0, &lost, 10);
    FieldValue mode = fetch(RD_HeadingPosMode);
    EXPECT_EQ(mode.status, FIELD_NOT_AVAILABLE);
    const FieldValue heading = valueOf(12345, -4);
    Repos_store(&ctx, RD_HeadingSensor, 0, 0, &heading, 10);
    mode = fetch(RD_HeadingPosMode);
    EXPECT_EQ(mode.value, 0);
    EXPECT_EQ(mode.status, FIELD_VALID);

    const FieldValue speed = valueOf(512, -2);
    Repos_store(&ctx, RD_SpeedWaterLongitudinal, 0, 0, &speed, 10);
    EXPECT_EQ(fetch(RD_SpeedWaterReferenced, kNoReference).value, 512);
    const FieldValue other = valueOf(100, -2);
    Repos_store(&ctx, RD_SpeedWaterReferenced, kNoReference, 0, &other, 3); // a bus device wins over 254
    EXPECT_EQ(fetch(RD_SpeedWaterReferenced, kNoReference).value, 100);
}

TEST_F(RepositoryFixture, ShadowSlotsArePublishedTogether)
{
    allocate(1);
    const FieldValue prn = valueOf(17, 0);
    Repos_store(&ctx, RD_GNSS_SatPRN, 0, 2, &prn, 10);
    FieldValue out {};
    // On channel 1 a store of a doubled type goes to the shadow set, so ordinary readers see
    // nothing until the commit. That keeps them from reading a half-updated group of satellites.
    EXPECT_EQ(Repos_fetch(&ctx, RD_GNSS_SatPRN, 0, 2, false, &out), QVN_ERR_REPOS_NO_SLOT);
    EXPECT_EQ(Repos_fetch(&ctx, RD_GNSS_SatPRN, 0, 2, true, &out), 0);
    EXPECT_EQ(out.value, 17);
    Repos_commitShadow(&ctx, RD_GNSS_SatPRN);
    EXPECT_EQ(Repos_fetch(&ctx, RD_GNSS_SatPRN, 0, 2, false, &out), 0);
    EXPECT_EQ(out.value, 17);
    Repos_markNoData(&ctx, RD_GNSS_SatPRN);
    // The slot stays assigned and only its content is withdrawn; a slot that was never filled
    // would give FIELD_BAD_STATUS_ACCESS instead.
    EXPECT_EQ(Repos_status(&ctx, RD_GNSS_SatPRN, 0, 2), FIELD_NO_DATA_YET);
}

TEST_F(RepositoryFixture, AgeInHundredsOfTicks)
{
    allocate(0);
    const FieldValue v = valueOf(100, -2);
    Repos_store(&ctx, RD_SOG, 0, 0, &v, 10);
    advanceCoarse(30);
    EXPECT_EQ(Repos_ageTimes100(&ctx, RD_SOG, 0, 0), 3000u);
    advanceCoarse(10);
    EXPECT_EQ(Repos_ageTimes100(&ctx, RD_SOG, 0, 0), 25500u);
    // An instance that was never stored reports the same 25500 as an expired one, so the age
    // cannot tell the two apart.
    EXPECT_EQ(Repos_ageTimes100(&ctx, RD_SOG, 0, 3), 25500u);
    Repos_store(&ctx, RD_SOG, 0, 0, &v, 10);
    // Relabels the existing slot from instance 0 to 3 without a new store. The store just before
    // makes the value fresh again, since it had reached its timeout.
    Repos_setInstance(&ctx, RD_SOG, 0, 0, 3);
    EXPECT_EQ(Repos_status(&ctx, RD_SOG, 0, 3), FIELD_VALID);
}

TEST(RepositoryAllocation, StorageThatCannotBeHadIsAnErrorNotAFault)
{
    RepositoryContext ctx;
    Repos_init(&ctx);
    for (std::int32_t t = 1; t < kRepositoryHeldTypes; ++t)
        Repos_addSlots(&ctx, t, 255); // more than the slot offsets can address
    EXPECT_EQ(Repos_allocate(&ctx, 0), QVN_ERR_REPOS_NO_STORAGE);
    EXPECT_EQ(ctx.storage, nullptr);
    const FieldValue v { 1, 0, 1, FIELD_VALID };
    // After a failed allocation the slot counts were planned but there is no storage behind them.
    // Lookups have to end with an error code instead of following the offsets.
    EXPECT_EQ(Repos_store(&ctx, RD_SOG, 0, 0, &v, 3), QVN_ERR_REPOS_NO_SLOT);
    FieldValue out {};
    EXPECT_EQ(Repos_fetch(&ctx, RD_SOG, 0, 0, false, &out), QVN_ERR_REPOS_NO_SLOT);
    // These calls give no result to compare; the case holds if they return without touching the
    // missing storage.
    Repos_setBit(&ctx, RD_EngineTotalHours, 0, 1, true);
    Repos_markNoData(&ctx, RD_SOG);
    Repos_clearAll(&ctx);
    Repos_free(&ctx);
}

TEST(RepositoryScaling, PlainNumbersInTheTypesResolution)
{
    FieldValue v {};
    repositoryScaleValue(&v, RD_LatitudeWGS84, 51.5);
    EXPECT_EQ(v.value, 515000000);
    EXPECT_EQ(v.decimalExponent, -7);
    repositoryScaleValue(&v, RD_EngineSpeedRPM, 1000.6); // quarter revolutions per minute
    // 1000.6 * 4 = 4002.4, rounded to 4002. A negative multiplier divides, so 4002 with -4 reads
    // back as 1000.5.
    EXPECT_EQ(v.value, 4002);
    EXPECT_EQ(v.multiplier, -4);
    EXPECT_EQ(v.status, FIELD_VALID);
}

TEST(DateTimeTracker, FreshestDateAndItsAgeing)
{
    tickSet(5000000);
    DateTimeTracker tracker;
    DateTimeTracker_init(&tracker);
    N2KCalendarDate date {};
    EXPECT_EQ(DateTimeTracker_currentDate(&tracker, &date), FIELD_NOT_AVAILABLE);

    RepositoryContext ctx;
    Repos_init(&ctx);
    Repos_addSlots(&ctx, RD_Date, 1);
    ASSERT_EQ(Repos_allocate(&ctx, 0), 0);
    // The repository keeps using this tracker object, as the changed flag below shows, so the
    // tracker has to outlive the stores made through the context.
    Repos_setTracker(&ctx, &tracker);
    // Days count from 1 January 1970: 10957 is 1 January 2000, and 59 days later is the leap day,
    // 29 February. The next number, 11017, must then give 1 March.
    const FieldValue day { 11016, 0, 1, FIELD_VALID };
    Repos_store(&ctx, RD_Date, 0, 0, &day, 10);
    EXPECT_EQ(tracker.changed, 1);
    EXPECT_EQ(DateTimeTracker_currentDate(&tracker, &date), FIELD_VALID);
    EXPECT_EQ(date.day, 29u);
    EXPECT_EQ(date.month, 2u);
    EXPECT_EQ(date.year, 2000u);

    // An AIS date newer than the date entry's timeout wins over an older date.
    tickSet(5000000 + 10000);
    const FieldValue aisDay { 11017, 0, 1, FIELD_VALID };
    // This update goes straight to the tracker, without a repository slot; both ways feed the same
    // choice of the freshest date.
    DateTimeTracker_update(&tracker, 0, RD_AIS_PositionDate, &aisDay);
    EXPECT_EQ(DateTimeTracker_currentDate(&tracker, &date), FIELD_VALID);
    EXPECT_EQ(date.day, 1u);
    EXPECT_EQ(date.month, 3u);

    // The lifetime is counted from the AIS date, the newer of the two, so both dates have expired
    // at this tick.
    tickSet(5000000 + 10000 + kDateTrackerLifetimeTicks);
    EXPECT_EQ(DateTimeTracker_currentDate(&tracker, &date), FIELD_TIME_OUT);
    EXPECT_EQ(tracker.entries[DTT_DATE].status, FIELD_TIME_OUT);

    // The tracker raises this flag and the reader clears it; it is reset here so that earlier
    // updates do not count.
    tracker.changed = 0;
    const FieldValue utc { 36000000, -4, 1, FIELD_VALID }; // 3600 s in tenths of milliseconds
    DateTimeTracker_update(&tracker, 0, RD_UTC, &utc);
    // The entry holds whole seconds: 36000000 * 10^-4 = 3600.
    EXPECT_EQ(tracker.entries[DTT_UTC].value, 3600);
    tracker.changed = 0;
    const FieldValue later { 36050000, -4, 1, FIELD_VALID }; // 5 s later: not a change worth telling
    DateTimeTracker_update(&tracker, 0, RD_UTC, &later);
    EXPECT_EQ(tracker.changed, 0);
    Repos_free(&ctx);
}

} // namespace

} // namespace repository_test_cases
