#pragma once
#include "app/config/grids/DBEntriesGridTableAdaptor.h"
#include "standards/database/DBN183Sentence.h"

namespace QuorKitLib {

// The NMEA 0183 sentences of a gateway database ("N183s"): keyed by formatter. A failed load
// recomputation keeps the edit and passes the failure on.
class DBN183SentencesGridTableAdaptor : public DBEntriesGridTableAdaptor<StandardsLib::DBN183Sentence> {
public:
    static constexpr const char* kTableName = "DBN183SentencesGridTableAdaptor";
    static constexpr const char* kPageLabel = "NMEA 0183 Rx and Tx Sentences";

    explicit DBN183SentencesGridTableAdaptor(StandardsLib::DBBuilderTranslate& builder);

    std::string pageLabel() const override { return kPageLabel; }

protected:
    std::vector<StandardsLib::DBN183Sentence*> entries(StandardsLib::DBBuilderTranslate& builder) override;
    std::string keyText(const StandardsLib::DBN183Sentence& entry) const override { return entry.getFormatter(); }
    std::string nameText(const StandardsLib::DBN183Sentence& entry) const override { return entry.getSentenceName(); }
    StandardsLib::DBN183Sentence* entryOf(const boost::property_tree::ptree& row) override;
    void keyToJson(const StandardsLib::DBN183Sentence& entry, boost::property_tree::ptree& out) const override;
    std::string keyMember() const override { return "Formatter"; }
    // The formatter as it is written, in its case.
    StandardsLib::DBN183Sentence* entryNamed(const std::string& key) override;
    std::string rowLabel(const StandardsLib::DBN183Sentence& entry) const override { return entry.getFormatter(); }
    bool undoesFailedEdits() const override { return false; }
};

} // namespace QuorKitLib
