#pragma once
#include "app/config/grids/DBEntriesGridTableAdaptor.h"
#include "standards/database/DBN183Sentence.h"

namespace QuorKitLib {

// The NMEA 0183 sentences of a gateway database ("N183s"): keyed by formatter. A failed load
// recomputation keeps the edit and passes the failure on.
class DBN183SentencesGridTableAdaptor : public DBEntriesGridTableAdaptor<StandardsLib::DBN183Sentence> {
public:
    static constexpr const char* kTableName = "DBN183SentencesGridTableAdaptor";

    explicit DBN183SentencesGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder);

protected:
    std::vector<StandardsLib::DBN183Sentence*> entries(StandardsLib::DBBuilderTranslate& builder) override;
    std::string keyText(const StandardsLib::DBN183Sentence& entry) const override { return entry.getFormatter(); }
    std::string nameText(const StandardsLib::DBN183Sentence& entry) const override { return entry.getSentenceName(); }
    StandardsLib::DBN183Sentence* entryOf(const boost::property_tree::ptree& row) override;
    void keyToJson(const StandardsLib::DBN183Sentence& entry, boost::property_tree::ptree& out) const override;
    bool undoesFailedEdits() const override { return false; }
};

} // namespace QuorKitLib
