/*
 * Backs the NMEA 0183 sentence grid with the builder's sentence list. Rows come from the database
 * entries, and a row or a key is matched back to its entry by formatter. Both lookups scan the
 * rows in order and give the first match, or null.
 */
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"

#include "standards/database/DBBuilder.h"

#include <boost/property_tree/ptree.hpp>

namespace QuorKitLib {

using StandardsLib::DBN183Sentence;

DBN183SentencesGridTableAdaptor::DBN183SentencesGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder)
    : DBEntriesGridTableAdaptor(builder, kTableName, "Formatter", "NMEA 0183 Sentences")
{
    // Called here because virtual calls made during the base constructor would not reach this
    // class's overrides.
    loadRows();
}

std::vector<DBN183Sentence*> DBN183SentencesGridTableAdaptor::entries(StandardsLib::DBBuilderTranslate& builder)
{
    std::vector<DBN183Sentence*> out;
    // No sentence list gives an empty result; the pointers stay owned by the list's children.
    if (StandardsLib::DBN183Sentences* sentences = builder.findN183Sentences())
        for (const auto& child : sentences->children())
            if (auto* sentence = dynamic_cast<DBN183Sentence*>(child.get()))
                out.push_back(sentence);
    return out;
}

DBN183Sentence* DBN183SentencesGridTableAdaptor::entryOf(const boost::property_tree::ptree& row)
{
    // Throws when the row has no Formatter.
    const auto formatter = row.get<std::string>("Formatter");
    for (DBN183Sentence* entry : rows())
        if (entry->getFormatter() == formatter)
            return entry;
    return nullptr;
}

DBN183Sentence* DBN183SentencesGridTableAdaptor::entryNamed(const std::string& key)
{
    for (DBN183Sentence* entry : rows())
        if (entry->getFormatter() == key)
            return entry;
    return nullptr;
}

void DBN183SentencesGridTableAdaptor::keyToJson(const DBN183Sentence& entry, boost::property_tree::ptree& out) const
{
    out.put("Formatter", entry.getFormatter());
}

} // namespace QuorKitLib
