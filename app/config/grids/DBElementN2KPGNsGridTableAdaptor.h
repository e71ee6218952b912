#pragma once
#include "app/config/grids/DBEntriesGridTableAdaptor.h"
#include "standards/database/DBElementN2KPGN.h"

namespace QuorKitLib {

// The NMEA 2000 PGNs of a gateway database ("N2Ks"): keyed by PGN number. A period of 65534
// shows as "Off" as 0 does. A failed load recomputation takes the edit back.
class DBElementN2KPGNsGridTableAdaptor : public DBEntriesGridTableAdaptor<StandardsLib::DBElementN2KPGN> {
public:
    static constexpr const char* kTableName = "DBElementN2KPGNsGridTableAdaptor";

    explicit DBElementN2KPGNsGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder);

protected:
    std::vector<StandardsLib::DBElementN2KPGN*> entries(StandardsLib::DBBuilderTranslate& builder) override;
    std::string keyText(const StandardsLib::DBElementN2KPGN& entry) const override;
    std::string nameText(const StandardsLib::DBElementN2KPGN& entry) const override { return entry.pgnName(); }
    StandardsLib::DBElementN2KPGN* entryOf(const boost::property_tree::ptree& row) override;
    void keyToJson(const StandardsLib::DBElementN2KPGN& entry, boost::property_tree::ptree& out) const override;
    bool isOff(std::uint32_t period) const override { return period == 0 || period == 65534; }
    bool undoesFailedEdits() const override { return true; }
};

} // namespace QuorKitLib
