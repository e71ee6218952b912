/*
 * Supplies the PGN side of the shared table: which database entries become rows, how a row's key
 * is written out, and how a key arriving as a JSON number or as text finds its entry again. The
 * base class calls these overrides with its mutex held, so they read rows() directly and must not
 * lock. An entry without a database row has no number: it shows an empty key, and no look-up finds
 * it.
 */
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"

#include "standards/database/DBBuilder.h"
#include "standards/database/DBElementN2KPGNs.h"

#include <boost/property_tree/ptree.hpp>

namespace QuorKitLib {

using StandardsLib::DBElementN2KPGN;

DBElementN2KPGNsGridTableAdaptor::DBElementN2KPGNsGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder)
    : DBEntriesGridTableAdaptor(builder, kTableName, "PGN", "NMEA 2000 PGNs")
{
    // entries() is virtual and still pure while the base constructor runs; from here the call
    // reaches this class's override.
    loadRows();
}

std::vector<DBElementN2KPGN*> DBElementN2KPGNsGridTableAdaptor::entries(StandardsLib::DBBuilderTranslate& builder)
{
    std::vector<DBElementN2KPGN*> out;
    if (StandardsLib::DBElementN2KPGNs* pgns = builder.findN2KPGNs())
        for (const auto& child : pgns->children())
            if (auto* pgn = dynamic_cast<DBElementN2KPGN*>(child.get()))
                out.push_back(pgn);
    return out;
}

std::string DBElementN2KPGNsGridTableAdaptor::keyText(const DBElementN2KPGN& entry) const
{
    return entry.row() != nullptr ? std::to_string(entry.row()->pgn) : std::string();
}

DBElementN2KPGN* DBElementN2KPGNsGridTableAdaptor::entryOf(const boost::property_tree::ptree& row)
{
    const auto pgn = row.get<std::uint32_t>("pgn");
    for (DBElementN2KPGN* entry : rows())
        if (entry->row() != nullptr && entry->row()->pgn == pgn)
            return entry;
    return nullptr;
}

DBElementN2KPGN* DBElementN2KPGNsGridTableAdaptor::entryNamed(const std::string& key)
{
    // A PGN has at most 6 digits (its numbers stop below 2^18).
    if (key.empty() || key.size() > 6 || key.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    // The checks above leave one to six digits, so stoul can neither throw nor overflow. Numbers
    // are compared, not texts: "060928" finds PGN 60928.
    const auto pgn = static_cast<std::uint32_t>(std::stoul(key));
    for (DBElementN2KPGN* entry : rows())
        if (entry->row() != nullptr && entry->row()->pgn == pgn)
            return entry;
    return nullptr;
}

void DBElementN2KPGNsGridTableAdaptor::keyToJson(const DBElementN2KPGN& entry, boost::property_tree::ptree& out) const
{
    out.put("pgn", entry.row() != nullptr ? entry.row()->pgn : 0u);
}

} // namespace QuorKitLib
