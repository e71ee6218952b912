#include "standards/database/DBConfigurators.h"

#include "standards/database/DBBuilder.h"
#include "standards/tables/LibN2K.h"

namespace StandardsLib {

namespace {

    std::uint32_t tablePeriod(std::uint32_t pgn)
    {
        if (pgn == 129044)
            return 65534; // Datum: always "Off", whatever the table says
        return LibN2K_transmitPeriod(LibN2K_pgnPeriodIndex(*LibN2K_findPGN(pgn)));
    }

} // namespace

void DBConfigurator_KTRFull::apply(IDBBuilder& builder) const
{
    builder.enableAll();
    builder.setConversion0183("RMA", 0, "LC", 0, "LC", 2000);
    for (const std::uint32_t pgn : { 127233u, 127744u, 127745u, 127746u, 130052u, 130053u, 130054u, 130064u, 130065u,
             130066u, 130067u, 130068u, 130069u, 130070u, 130071u, 130072u, 130073u, 130074u, 130567u, 130581u })
        builder.setConversionN2K(pgn, 0, 0, 1000);
}

void DBConfigurator_KTRFastHeading::apply(IDBBuilder& builder) const
{
    builder.resetComponents();
    builder.setConversion0183("HDT", 1, "HE", 1, "HE", 100);
    builder.setConversion0183("THS", 1, "HE", 1, "HE", 1000);
    builder.setConversionN2K(127250, 1, 1, 100);
    builder.setConversionN2K(130577, 1, 1, 1000);
}

void DBConfigurator_ZAV::apply(IDBBuilder& builder) const
{
    builder.resetComponents();
    for (const std::uint32_t pgn :
        { 127488u, 127489u, 127493u, 127497u, 127498u, 127505u, 127508u, 130310u, 130312u, 130316u, 130576u })
        builder.setConversionN2K(pgn, 0, 1, tablePeriod(pgn));
}

std::unique_ptr<IDBConfigurator> DBConfigurator_forType(std::uint32_t translateType)
{
    switch (translateType) {
    case DBTT_KTR_FULL:
        return std::make_unique<DBConfigurator_KTRFull>();
    case DBTT_KTR_FAST_HEADING:
        return std::make_unique<DBConfigurator_KTRFastHeading>();
    case DBTT_ZAV:
        return std::make_unique<DBConfigurator_ZAV>();
    default:
        return nullptr;
    }
}

} // namespace StandardsLib
