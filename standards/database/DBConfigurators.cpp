/*
 * Turns a product variant's default settings into calls on a builder. DBConfigurator_forType picks
 * the configurator for a translate type, and its apply either walks one column of the two setting
 * tables below or makes a few calls of its own. The configurators hold no state; everything they
 * set ends up in the builder. Each apply starts by putting the builder's entries into a known
 * state and then changes single entries, so that order must be kept.
 */
#include "standards/database/DBConfigurators.h"

#include "standards/database/DBBuilder.h"
#include "standards/tables/LibN2K.h"

#include <string>

namespace StandardsLib {

namespace {

    // Gives the transmit period that goes with a PGN, so that the PGN table need not repeat it.
    std::uint32_t tablePeriod(std::uint32_t pgn)
    {
        if (pgn == 129044)
            return 65534; // Datum: always "Off", whatever the table says
        // The lookup result is dereferenced untested: each PGN listed in kPgnSets or in the ZAV
        // configurator has to exist in the LibN2K tables.
        return LibN2K_transmitPeriod(LibN2K_pgnPeriodIndex(*LibN2K_findPGN(pgn)));
    }

    // One column per gateway set; a cell is receive, transmit and rate (sentences only).
    enum SetColumn_e { kStandard = 0, kAIS = 1, kAISRM2 = 2, kVentrisk = 3 };

    // One table cell. Receive is signed so that -1 can mark an unset cell; it may be cast to
    // unsigned only after that test, as -1 would become 255.
    struct Setting {
        std::int8_t rx; // -1: the set leaves the entry as the reset made it
        std::uint8_t tx;
        std::uint32_t rate;
    };
    // Differs from { 0, 0, rate }, which makes an explicit call that switches both directions off.
    constexpr Setting kUnset { -1, 0, 0 };

    struct SentenceSetting {
        const char* formatter;
        const char* talker; // empty: HDT and THS, whose talker depends on the product
        // Indexed by SetColumn_e, so the cells must stand in the order of its enumerators. A cell
        // left out of a row would be zero-initialised and count as off, not as unset.
        Setting sets[4];
    };

    // The PGN counterpart of SentenceSetting, without a talker.
    struct PgnSetting {
        std::uint32_t pgn;
        // The rate stays 0 here and is not read, because applySet takes the period from
        // tablePeriod.
        Setting sets[4];
    };

    // Each row reads: standard, AIS, reduced AIS, Ventrisk. For DBT the standard set receives and
    // transmits at 2000, the AIS set does both at 1000, the reduced AIS set leaves the entry alone
    // and Ventrisk only receives.
    constexpr SentenceSetting kSentenceSets[] = {
        { "AAM", "GP", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 1000 } } },
        { "ABM", "AI", { kUnset, { 1, 1, 65535 }, kUnset, kUnset } },
        { "APB", "GP", { { 1, 1, 1000 }, { 1, 1, 1000 }, { 0, 1, 1000 }, { 1, 0, 1000 } } },
        { "BBM", "AI", { kUnset, { 1, 1, 65535 }, kUnset, kUnset } },
        { "BWC", "GP", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, kUnset } },
        { "BWR", "GP", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, kUnset } },
        { "DBT", "SD", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "DPT", "SD", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "DSC", "CD", { { 1, 0, 65535 }, { 1, 1, 65535 }, { 1, 0, 65535 }, { 0, 0, 65535 } } },
        { "DSE", "CD", { { 1, 0, 65535 }, { 1, 1, 65535 }, { 1, 0, 65535 }, { 0, 0, 65535 } } },
        { "DTM", "GP", { { 0, 1, 4000 }, { 0, 1, 1000 }, { 0, 1, 1000 }, { 0, 0, 4000 } } },
        { "GGA", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "GLL", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "GNS", "GP", { { 1, 0, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "GRS", "GP", { { 1, 0, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "GSA", "GP", { { 1, 1, 4000 }, { 1, 1, 4000 }, kUnset, { 1, 0, 4000 } } },
        { "GST", "GP", { { 1, 0, 65535 }, { 1, 1, 65535 }, kUnset, { 1, 0, 65535 } } },
        { "GSV", "GP", { { 1, 1, 4000 }, { 1, 1, 4000 }, kUnset, { 1, 0, 4000 } } },
        { "HDG", "HC", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "HDM", "HC", { { 1, 0, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "HDT", "", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "HSC", "II", { { 1, 0, 1000 }, { 1, 0, 1000 }, kUnset, { 1, 0, 1000 } } },
        { "MDA", "II", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "MTW", "II", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "MWD", "WI", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "MWV", "WI", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "RMA", "LC", { { 0, 0, 2000 }, { 0, 0, 1000 }, kUnset, { 0, 0, 2000 } } },
        { "RMB", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, { 0, 1, 1000 }, { 1, 0, 2000 } } },
        { "RMC", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, { 0, 1, 1000 }, { 1, 0, 2000 } } },
        { "ROT", "TI", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, { 1, 1, 1000 } } },
        { "RPM", "ER", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 1000 } } },
        { "RSA", "II", { { 1, 1, 1000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 1000 } } },
        { "THS", "", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VBW", "II", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VDM", "AI", { kUnset, { 1, 1, 65535 }, { 1, 0, 65535 }, kUnset } },
        { "VDO", "AI", { kUnset, { 1, 1, 65535 }, { 1, 0, 65535 }, kUnset } },
        { "VDR", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VHW", "II", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VLW", "II", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VTG", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "VWR", "WI", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "XTE", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
        { "ZDA", "GP", { { 1, 1, 2000 }, { 1, 1, 1000 }, kUnset, { 1, 0, 2000 } } },
    };

    // Columns as above. PGN 129038, for example, is untouched in the standard and Ventrisk sets,
    // goes both ways in the AIS set and is only transmitted in the reduced one.
    constexpr PgnSetting kPgnSets[] = {
        { 126992u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 127237u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 127245u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 127250u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 127251u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 127258u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 127488u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 128259u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 128267u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 128275u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 129025u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129026u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129029u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129033u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129038u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129039u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129040u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129041u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129044u, { { 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 }, { 0, 0, 0 } } },
        { 129283u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129284u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 129291u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 129539u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 129540u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 129547u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 129793u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129794u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129795u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129797u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129798u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129801u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129802u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129808u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129809u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129810u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129811u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 129812u, { kUnset, { 1, 1, 0 }, { 0, 1, 0 }, kUnset } },
        { 130306u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 130310u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 130311u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 130312u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
        { 130577u, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 0, 0 }, { 0, 1, 0 } } },
        { 130578u, { { 1, 1, 0 }, { 1, 1, 0 }, kUnset, { 0, 1, 0 } } },
    };

    // Applies one column of both tables. The heading talker fills in for rows whose talker is
    // empty, which lets two variants share a column and differ in HDT and THS alone.
    void applySet(IDBBuilder& builder, SetColumn_e column, const char* headingTalker)
    {
        // Has to come first: unset cells make no call, so without the reset those entries would
        // keep whatever an earlier configuration had left in them.
        builder.resetComponents();
        for (const SentenceSetting& row : kSentenceSets) {
            const Setting& s = row.sets[column];
            if (s.rx < 0)
                continue;
            // One talker serves both directions. HDT in the Ventrisk column with "HC" becomes
            // setConversion0183("HDT", 1, "HC", 0, "HC", 2000).
            const std::string talker = row.talker[0] != '\0' ? row.talker : headingTalker;
            builder.setConversion0183(row.formatter, static_cast<std::uint8_t>(s.rx), talker, s.tx, talker, s.rate);
        }
        for (const PgnSetting& row : kPgnSets) {
            const Setting& s = row.sets[column];
            // Row 129044 in the standard column becomes setConversionN2K(129044, 1, 0, 65534), its
            // period coming from the special case in tablePeriod.
            if (s.rx >= 0)
                builder.setConversionN2K(row.pgn, static_cast<std::uint8_t>(s.rx), s.tx, tablePeriod(row.pgn));
        }
    }

} // namespace

void DBConfigurator_KTRFull::apply(IDBBuilder& builder) const
{
    // The exceptions must follow this call, since they switch off single entries that it has just
    // enabled.
    builder.enableAll();
    builder.setConversion0183("RMA", 0, "LC", 0, "LC", 2000);
    // Both directions are off for these PGNs; the period is a fixed 1000 and does not come from
    // the table.
    for (const std::uint32_t pgn : { 127233u, 127744u, 127745u, 127746u, 130052u, 130053u, 130054u, 130064u, 130065u,
             130066u, 130067u, 130068u, 130069u, 130070u, 130071u, 130072u, 130073u, 130074u, 130567u, 130581u })
        builder.setConversionN2K(pgn, 0, 0, 1000);
}

void DBConfigurator_KTRStandard::apply(IDBBuilder& builder) const
{
    // "HE" is the talker that HDT and THS get in this set.
    applySet(builder, kStandard, "HE");
}

void DBConfigurator_KTRAIS::apply(IDBBuilder& builder) const
{
    applySet(builder, kAIS, "HE");
}

void DBConfigurator_KTRAIS_RM1::apply(IDBBuilder& builder) const
{
    // Shares the AIS column with DBConfigurator_KTRAIS, so a change to that column reaches both
    // variants, and DBConfigurator_xVR through inheritance.
    applySet(builder, kAIS, "HC");
}

void DBConfigurator_KTRAIS_RM2::apply(IDBBuilder& builder) const
{
    // The empty talker is never used, because HDT and THS are both unset in this column. Setting
    // either of them there would need a real talker here.
    applySet(builder, kAISRM2, "");
}

void DBConfigurator_KTRVentrisk::apply(IDBBuilder& builder) const
{
    applySet(builder, kVentrisk, "HC");
}

void DBConfigurator_KTRFastHeading::apply(IDBBuilder& builder) const
{
    // After the reset only the four entries below are set, with their periods given directly: HDT
    // and PGN 127250 repeat every 100 ms, ten times as often as THS and PGN 130577.
    builder.resetComponents();
    builder.setConversion0183("HDT", 1, "HE", 1, "HE", 100);
    builder.setConversion0183("THS", 1, "HE", 1, "HE", 1000);
    builder.setConversionN2K(127250, 1, 1, 100);
    builder.setConversionN2K(130577, 1, 1, 1000);
}

void DBConfigurator_ZAV::apply(IDBBuilder& builder) const
{
    // Clears earlier settings, so that the listed PGNs are the only entries this variant sets
    // itself.
    builder.resetComponents();
    // Receive is 0 and transmit 1 for each of these, at the period the LibN2K tables give.
    for (const std::uint32_t pgn :
        { 127488u, 127489u, 127493u, 127497u, 127498u, 127505u, 127508u, 130310u, 130312u, 130316u, 130576u })
        builder.setConversionN2K(pgn, 0, 1, tablePeriod(pgn));
}

// Creates a new configurator that the caller owns. An unlisted type yields null, so the result
// must be tested before apply is called; a new variant needs its case here to be reachable by
// type.
std::unique_ptr<IDBConfigurator> DBConfigurator_forType(std::uint32_t translateType)
{
    switch (translateType) {
    case DBTT_KTR_FULL:
        return std::make_unique<DBConfigurator_KTRFull>();
    case DBTT_KTR_STANDARD:
        return std::make_unique<DBConfigurator_KTRStandard>();
    case DBTT_KTR_AIS:
        return std::make_unique<DBConfigurator_KTRAIS>();
    case DBTT_KTR_AIS_RM1:
        return std::make_unique<DBConfigurator_KTRAIS_RM1>();
    case DBTT_KTR_AIS_RM2:
        return std::make_unique<DBConfigurator_KTRAIS_RM2>();
    case DBTT_KTR_VENTRISK:
        return std::make_unique<DBConfigurator_KTRVentrisk>();
    case DBTT_XVR:
        return std::make_unique<DBConfigurator_xVR>();
    case DBTT_KTR_FAST_HEADING:
        return std::make_unique<DBConfigurator_KTRFastHeading>();
    case DBTT_ZAV:
        return std::make_unique<DBConfigurator_ZAV>();
    default:
        return nullptr;
    }
}

} // namespace StandardsLib
