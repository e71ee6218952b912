#pragma once
#include "app/config/grids/DBEntriesGridTableAdaptor.h"
#include "standards/database/DBElementN2KPGN.h"

namespace QuorKitLib {

// The NMEA 2000 PGNs of a gateway database ("N2Ks"): keyed by PGN number. A period of 65534
// shows as "Off" as 0 does. A failed load recomputation takes the edit back.
class DBElementN2KPGNsGridTableAdaptor : public DBEntriesGridTableAdaptor<StandardsLib::DBElementN2KPGN> {
public:
    static constexpr const char* kTableName = "DBElementN2KPGNsGridTableAdaptor";
    static constexpr const char* kPageLabel = "NMEA 2000 Rx and Tx PGNs";

    explicit DBElementN2KPGNsGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder);

    std::string pageLabel() const override { return kPageLabel; }

protected:
    std::vector<StandardsLib::DBElementN2KPGN*> entries(StandardsLib::DBBuilderTranslate& builder) override;
    std::string keyText(const StandardsLib::DBElementN2KPGN& entry) const override;
    std::string nameText(const StandardsLib::DBElementN2KPGN& entry) const override { return entry.pgnName(); }
    StandardsLib::DBElementN2KPGN* entryOf(const boost::property_tree::ptree& row) override;
    void keyToJson(const StandardsLib::DBElementN2KPGN& entry, boost::property_tree::ptree& out) const override;
    std::string keyMember() const override { return "pgn"; }
    // A PGN number in decimal digits.
    StandardsLib::DBElementN2KPGN* entryNamed(const std::string& key) override;
    std::string rowLabel(const StandardsLib::DBElementN2KPGN& entry) const override { return "PGN " + keyText(entry); }
    bool isOff(std::uint32_t period) const override { return period == 0 || period == 65534; }
    bool undoesFailedEdits() const override { return true; }
};

} // namespace QuorKitLib
