/*
 * Stands in for a gateway's devices by holding a list of quantities, each with a current value and
 * a range, and writing them into a repository. The constructor builds the list from two tables
 * with generated satellite entries between them and leaves the repository untouched. After that
 * store() writes the current values and draw() replaces them, so a drawn value reaches the
 * repository with the next store(), and the start values get there only if store() runs before the
 * first draw(). The order of the list fixes both the order of writing and which random number an
 * entry receives.
 */
#include "standards/translation/harness/RepositorySimulator.h"

#include "standards/repository/Repository.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/convert/DictionaryValue.h"

namespace StandardsLib {

namespace {

// Directions in the tables are in radians, latitudes and longitudes in degrees. kTurn is cut off
// just below two pi, so a drawn direction stays short of the full circle.
constexpr double kHalfTurn = 3.14159265;
constexpr double kTurn = 6.2831853;
// The possible results of one draw, 0 to 1000000 with both ends counted. The 64-bit type keeps the
// product with a 32-bit random number from overflowing.
constexpr std::uint64_t kMillionSteps = 1000001;
// Agrees with the RD_GNSSNumSVsInView row, which is pinned to 8; change the two together.
constexpr std::uint32_t kSatellites = 8;

// The tables fill this by position. Reference and instance come before the values here but after
// them in Entry, so the members of the two cannot be matched by order. A minimum equal to the
// maximum pins a quantity to that value in each draw.
struct Row {
    std::int32_t type;
    std::uint8_t reference;
    std::uint8_t instance;
    double value;
    double minimum;
    double maximum;
};

// The start values and ranges of a gateway's quantities. The start values are one moment of a
// voyage: the destination 5 m off, inside its 8 m arrival circle, which is entered; draws then
// roam each range on its own. The depth's range scale (100 to 300 m) has its own row, so the
// transducer offset keeps an offset's size.
const Row kRows[] = {
    { RD_AltitudeWGS84, 0, 0, 10, 0, 10 },
    { RD_ArrivalCircleEntered, 0, 0, 1, 0, 1 },
    { RD_ArrivalCircleRadius, 0, 0, 8, 0, 80 },
    { RD_AtmosphericPressure, 0, 0, 8, 0, 80 },
    { RD_BatteryCaseTemp, 0, 0, 283, 283 - 10, 300 },
    { RD_BatteryCurrent, 0, 0, 10, 0, 100 },
    { RD_BatteryVoltage, 0, 0, 12, 9.5, 14.4 },
    { RD_BearingOriginToDestWpt, 0, 0, kHalfTurn, 0, kTurn },
    { RD_BearingOriginToDestWpt, 1, 0, kHalfTurn, 0, kTurn },
    { RD_BearingToDestWpt, 0, 0, kHalfTurn, 0, kTurn },
    { RD_BearingToDestWpt, 1, 0, kHalfTurn, 0, kTurn },
    { RD_CalculationType, 0, 0, 1, 0, 1 },
    { RD_COG, 0, 0, kHalfTurn, 0, kTurn },
    { RD_COG, 1, 0, kHalfTurn, 0, kTurn },
    { RD_Date, 0, 0, 17195, 17155, 17885 },
    { RD_DatumAltitudeDelta, 0, 0, 1, 0, 100 },
    { RD_DatumLatitudeDelta, 0, 0, 1, 0, 100 },
    { RD_DatumLongitudeDelta, 0, 0, 1, 0, 100 },
    { RD_DistanceSinceReset, 0, 0, 340, 10, 1000 },
    { RD_DistanceToDestWpt, 0, 0, 5, 10, 50 },
    { RD_DistanceTotal, 0, 0, 500, 200, 2000 },
    { RD_DistanceWaterRefSinceReset, 0, 0, 20, 0, 250 },
    { RD_DistanceWaterRefTotal, 0, 0, 200, 0, 2500 },
    { RD_ETADate, 0, 0, 17155, 17155, 17885 },
    { RD_ETATime, 0, 0, 43200, 0, 86401 },
    { RD_EngineAlternatorPotential, 0, 0, 12, 9.5, 14.4 },
    { RD_EngineSpeedRPM, 0, 0, 600, 0, 6000 },
    { RD_EngineSpeedRPM, 0, 1, 750, 0, 6000 },
    { RD_FluidLevel, 0, 0, 10, 0, 100 },
    { RD_FluidLevel, 0, 1, 10, 0, 100 },
    { RD_GNSSGeoidalSeparation, 0, 0, 10, 0, 20 },
    { RD_GNSSHDOP, 0, 0, 1, 0, 20 },
    { RD_GNSSIntegrity, 0, 0, 1, 0, 2 },
    { RD_GNSSOpMode, 0, 0, 2, 1, 3 },
    { RD_GNSSPDOP, 0, 0, 1, 0, 20 },
    { RD_GNSSQualityMethod, 0, 0, 1, 0, 5 },
    { RD_GNSSTDOP, 0, 0, 1, 0, 20 },
    { RD_GNSSVDOP, 0, 0, 1, 0, 20 },
    { RD_GNSS_NumDiffRefStations, 0, 0, 3, 3, 3 },
    { RD_GNSS_DiffRefStationAge, 0, 0, 1, 1, 1 },
    { RD_GNSS_DiffRefStationID, 0, 0, 0, 0, 0 },
    { RD_GNSS_DiffRefStationType, 0, 0, 0, 0, 1 },
    { RD_GNSS_DiffRefStationAge, 0, 1, 1, 1, 1 },
    { RD_GNSS_DiffRefStationID, 0, 1, 1, 1, 1 },
    { RD_GNSS_DiffRefStationType, 0, 1, 0, 0, 1 },
    { RD_GNSS_DiffRefStationAge, 0, 2, 1, 1, 1 },
    { RD_GNSS_DiffRefStationID, 0, 2, 2, 2, 2 },
    { RD_GNSS_DiffRefStationType, 0, 2, 0, 0, 1 },
    { RD_GNSSNumSVsInView, 0, 0, 8, 8, 8 },
    { RD_GNSSNumSVsInUse, 0, 0, 3, 3, 3 },
};

// Separate from kRows so that the satellite entries can sit between the two tables. Moving a row
// changes the list order and with it the values that a given seed produces.
const Row kRowsAfterSatellites[] = {
    { RD_HeadingPosMode, 0, 0, 1, 0, 1 },
    { RD_HeadingPosMode, 1, 0, 1, 0, 1 },
    { RD_HeadingSensor, 0, 0, kHalfTurn, 0, kTurn },
    { RD_HeadingSensor, 1, 0, kHalfTurn, 0, kTurn },
    { RD_HeadingToSteer, 1, 0, kHalfTurn, 0, kTurn },
    { RD_Humidity, 0, 0, 1, 0, 100 },
    { RD_LocalTimeOffset, 0, 0, 0, -240, 240 },
    { RD_LatitudeWGS84, 0, 0, 52, -89, 89 },
    { RD_LongitudeWGS84, 0, 0, -1, -179.99, 179.99 },
    { RD_MagneticDeviation, 0, 0, 1, 0, 10 },
    { RD_MagneticVariation, 0, 0, 1, 0, 10 },
    { RD_PerpendicularCrossed, 0, 0, 1, 0, 1 },
    { RD_RateOfTurn, 0, 0, 0.01, 0, 0.05 },
    { RD_RudderAngle, 0, 0, 1, 0, 2 },
    { RD_RudderAngle, 0, 1, 0.5, 0, 2 },
    { RD_SOG, 0, 0, 9.9, 0, 40 },
    { RD_SetDriftDir, 0, 0, kHalfTurn, 0, kTurn },
    { RD_SetDriftSpeed, 0, 0, 1, 0, 10 },
    { RD_SpeedGroundLongitudinal, 0, 0, 1, 0, 10 },
    { RD_SpeedGroundTransverse, 0, 0, -0.1, -1, 1 },
    { RD_SpeedGroundTransverseStern, 0, 0, -0.1, -1, 1 },
    { RD_SpeedWaterLongitudinal, 0, 0, 1, 0, 10 },
    { RD_SpeedWaterReferenced, 0, 0, 1, 0, 10 },
    { RD_SpeedWaterTransverse, 0, 0, 1, 0, 10 },
    { RD_SpeedWaterTransverseStern, 0, 0, 1, 0, 10 },
    { RD_TankCapacity, 0, 0, 100, 100, 200 },
    { RD_TankCapacity, 0, 1, 200, 100, 400 },
    { RD_Temperature, 0, 0, 279, 279 - 6, 320 },
    { RD_TimeSource, 0, 0, 0, 0, 1 },
    { RD_UTC, 0, 0, 43200, 0, 86401 },
    { RD_UTCLocalOffset, 0, 0, 0, -60, 60 },
    { RD_WaterDepth, 0, 0, 10, 0.5, 100 },
    { RD_WaterDepthOffset, 0, 0, 0.1, 0, 4 },
    { RD_WaterDepthRange, 0, 0, 200, 100, 300 },
    { RD_WindDirection, 0, 0, kHalfTurn, 0, kTurn },
    { RD_WindDirection, 0, 1, kHalfTurn, 0, kTurn },
    { RD_WindDirection, 0, 2, kHalfTurn, 0, kTurn },
    { RD_WindSpeed, 0, 0, 5, 0, 10 },
    { RD_WindSpeed, 0, 1, 6, 0, 20 },
    { RD_WindSpeed, 0, 2, 7, 0, 30 },
    { RD_WptClosingVelocity, 0, 0, 11.1, 5, 25 },
    { RD_WptDestLatitudeWGS84, 0, 0, 52, -89, 89 },
    { RD_WptDestLongitudeWGS84, 0, 0, -1, -179.99, 179.99 },
    { RD_WptIDDest, 0, 0, 2, 2, 2 },
    { RD_WptIDOrigin, 0, 0, 1, 1, 1 },
    { RD_XTE, 0, 0, 200, 0, 500 },
    { RD_XTEPosMode, 0, 0, 0, 0, 1 },
};

} // namespace

// Keeps the pointer without owning it, so the repository must still exist at each store(). Two
// simulators built with the same seed hand out the same numbers, so they fill two repositories
// with equal values for as long as their lists match.
RepositorySimulator::RepositorySimulator(RepositoryContext* repos, std::uint32_t seed)
    : repos_(repos)
    , generator_(seed)
{
    const auto take = [this](const Row& r) {
        add(static_cast<std::uint32_t>(r.type), r.value, r.minimum, r.maximum, r.reference, r.instance);
    };
    for (const Row& r : kRows)
        take(r);
    // The loop counter becomes the instance. PRN and solution lookup are pinned to it, so
    // satellite 3 carries 3 in both; of the seven quantities only RD_GNSS_SatSNR has a range to
    // move in.
    for (std::uint8_t i = 0; i < kSatellites; ++i) {
        take({ RD_GNSS_SatAzimuth, 0, i, 1, 1, 1 });
        take({ RD_GNSS_SatElevation, 0, i, 1, 1, 1 });
        take({ RD_GNSS_SatPRN, 0, i, static_cast<double>(i), static_cast<double>(i), static_cast<double>(i) });
        take({ RD_GNSS_SatPRNStatus, 0, i, 1, 1, 1 });
        take({ RD_GNSS_SatRangeResidual, 0, i, 1, 1, 1 });
        take({ RD_GNSS_SatSNR, 0, i, 5, 0, 50 });
        take({ RD_GNSS_SatSolutionLookup, 0, i, static_cast<double>(i), static_cast<double>(i), static_cast<double>(i) });
    }
    for (const Row& r : kRowsAfterSatellites)
        take(r);
}

RepositorySimulator::~RepositorySimulator() = default;

// Appends at the end without checking the range or looking for an entry with the same key. An
// entry added before the first draw leaves the others' first values as they were, but shifts the
// numbers they get from the second draw on.
void RepositorySimulator::add(
    std::uint32_t type, double value, double minimum, double maximum, std::uint8_t reference, std::uint8_t instance)
{
    entries_.push_back({ type, value, minimum, maximum, reference, instance });
}

// Works in two passes because a commit goes by type and a type can have several entries: the three
// instances of RD_WindDirection must all be stored before that type is committed.
void RepositorySimulator::store()
{
    for (const Entry& e : entries_) {
        FieldValue v {};
        v.multiplier = 1;
        v.status = FIELD_VALID;
        // An entry whose value cannot be set for its type is left out; the rest of the list is
        // still written.
        if (!DictionaryValue_set(&v, static_cast<std::int32_t>(e.type), e.value))
            continue;
        Repos_store(repos_, e.type, e.reference, e.instance, &v, 0);
    }
    // On the NMEA 0183 side the doubled types wait in their shadow set until committed, as a
    // whole message would.
    for (const Entry& e : entries_)
        Repos_commitShadow(repos_, static_cast<std::int32_t>(e.type));
}

// Takes the upper 32 bits of a random number times 1000001: 2147483648 gives 500000. As 2^32 is
// not a multiple of 1000001, some results would otherwise come from 4295 inputs and others from
// 4294. Rejecting products whose low half is below the remainder, 963002, leaves 4294 for each.
std::uint32_t RepositorySimulator::drawMillionths()
{
    // Multiply-and-shift with rejection of the short last interval: no value is favoured.
    constexpr std::uint64_t kRejectBelow = (std::uint64_t { 1 } << 32) % kMillionSteps;
    std::uint64_t product = 0;
    do {
        // Widened before the multiplication, or the upper half would be lost. About one number in
        // 4460 is rejected, so a draw can use more generator numbers than there are entries.
        product = std::uint64_t { generator_() } * kMillionSteps;
    } while ((product & 0xFFFFFFFFu) < kRejectBelow);
    return static_cast<std::uint32_t>(product >> 32);
}

void RepositorySimulator::draw()
{
    for (Entry& e : entries_)
        e.value = e.minimum + (e.maximum - e.minimum) * drawMillionths() / 1000000.0;
}

} // namespace StandardsLib
