#pragma once
#include "common/tables/GridTable.h"
#include "common/tables/IGridObserver.h"
#include "common/tables/SelfGrid.h"
#include "standards/database/DBGridObserver.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace CommonLib {
class JsonTextObjects;
}

namespace StandardsLib {
class DBBuilderTranslate;
}

namespace QuorKitLib {

// A gateway database's list of NMEA 2000 PGNs or NMEA 0183 sentences as a table with the
// columns key, "Name", "Rx", "Tx" and "Tx Period(ms)". Edits go straight into the database
// entries and set their user-change marks; after an effective edit the builder recomputes its
// transmit-load estimate. The table is its own one-table grid and follows the builder's changes
// as its grid observer (the creator registers it). Entry is DBElementN2KPGN or DBN183Sentence.
//
// One mutex guards the row list and every read or write of an entry; observers and the
// transmit-load estimate are called without it.
template <class Entry>
class DBEntriesGridTableAdaptor : public CommonLib::GridTable,
                                  public CommonLib::SelfGrid,
                                  public CommonLib::IGridObserver,
                                  public StandardsLib::DBGridObserver {
public:
    static constexpr const char* kNameColumn = "Name";
    static constexpr const char* kRxColumn = "Rx";
    static constexpr const char* kTxColumn = "Tx";
    static constexpr const char* kPeriodColumn = "Tx Period(ms)";
    static constexpr int kPeriodColumnIndex = 4;
    static constexpr std::uint32_t kNonPeriodic = 65535;
    // The largest period a device's entry holds (16 bits).
    static constexpr std::uint32_t kLargestPeriod = 65535;

    ~DBEntriesGridTableAdaptor() override;

    std::size_t rowCount() override;
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override;
    std::string cellText(std::size_t row, std::string column) override;
    bool cellCheck(std::size_t row, std::string column, int& state) override;
    // "Rx" and "Tx" take a value ("1"/"0", "true"/"false") or, without one, turn over;
    // "Tx Period(ms)" takes one of the row's offered periods (std::invalid_argument for any
    // other text, nothing changed). Every call tells the observers.
    void setCellText(std::size_t row, std::string column, std::string text) override;
    // The period column: every period text.
    std::vector<std::string> columnOptions(int column) override;
    // The period column: what the row's period may become.
    std::vector<std::string> cellOptions(unsigned row, int column) override;
    void rowToJson(unsigned row, boost::property_tree::ptree& out) override;
    // Applies a row to the entry of its key, marking what changed as the user's; the load is
    // recomputed when something did.
    void rowFromJson(const boost::property_tree::ptree& row) override;
    // Every row, then one recomputation of the load.
    void fromJson(const boost::property_tree::ptree& rows) override;

    // What reading a configuration's rows notes beside the values it takes: a row or a setting
    // the data do not give (where: the table, row and column as the page labels them; text: what
    // the table holds in its place), a period kept as the data give it that none of the page's
    // choices names (text: the period; what: what it is beside them), or what they give that the
    // table has no place for (leftOut; what it is, "row" or "member", and its name or key as
    // given).
    struct RowNote_s {
        std::string where;
        std::string text;
        bool leftOut = false;
        std::string what;
    };
    // The rows of a configuration's data (null: none given), each row naming the entry of its key
    // (blanks around it aside) and giving each setting as the table holds it: a flag as the
    // property tree reads one ("true", "false", "1" or "0"), and a period the entry holds (0 to
    // kLargestPeriod milliseconds), noted where the page's list (columnOptions) does not offer
    // it and the row does not hold it already. Any other value, a list or an object in a value's
    // place, a row or a member given twice, throws std::runtime_error naming the table as its
    // page labels it, the row and the column, with nothing changed. With apply, the rows are then
    // taken, marked as the user's where they differ, and the load recomputed. objects: which of
    // the rows the text they were read from wrote as objects (JsonTextObjects).
    std::vector<RowNote_s> readRows(
        const boost::property_tree::ptree* rows, const CommonLib::JsonTextObjects& objects, bool apply);
    // The table as its configuration page labels it: its tab.
    virtual std::string pageLabel() const = 0;

    // The builder's database changed: the rows are built again and the observers told.
    void onDataChanged() override;
    void refresh() override { onDataChanged(); }
    void builderGone() override;

protected:
    DBEntriesGridTableAdaptor(
        StandardsLib::DBBuilderTranslate& builder, std::string tableName, std::string keyColumn, std::string gridName);

    std::string gridName() override { return m_gridName; }
    // The entry of the list's component, in the component's order.
    virtual std::vector<Entry*> entries(StandardsLib::DBBuilderTranslate& builder) = 0;
    virtual std::string keyText(const Entry& entry) const = 0;
    virtual std::string nameText(const Entry& entry) const = 0;
    // The row's entry a JSON row names; null when none does.
    virtual Entry* entryOf(const boost::property_tree::ptree& row) = 0;
    virtual void keyToJson(const Entry& entry, boost::property_tree::ptree& out) const = 0;
    // The member of a JSON row that holds its key, and the entry a key's text names (blanks around
    // it aside); null when it names none. Called with the mutex held.
    virtual std::string keyMember() const = 0;
    virtual Entry* entryNamed(const std::string& key) = 0;
    // A row as the page and its messages name it ("PGN 127250", "GGA").
    virtual std::string rowLabel(const Entry& entry) const = 0;
    virtual bool isOff(std::uint32_t period) const { return period == 0; }
    // A failed load recomputation: the PGN list takes its edit back and says nothing more, the
    // sentence list keeps the edit and passes the failure on.
    virtual bool undoesFailedEdits() const = 0;

    // The derived constructor builds the first rows (the base cannot: it has no entries yet).
    void loadRows();
    // The rows, for the key look-ups of entryOf (called with the mutex held).
    const std::vector<Entry*>& rows() const { return m_rows; }

private:
    // What an edit changed, to undo it.
    struct Edit {
        Entry* entry = nullptr;
        enum Kind { None, Rx, Tx, Period } kind = None;
        std::uint8_t flagBefore = 0;
        std::uint32_t periodBefore = 0;
        std::uint8_t marksBefore[3] {};
    };

    Edit applyEdit(std::size_t row, const std::string& column, const std::string& text);
    void undo(const Edit& edit);
    bool applyRow(const boost::property_tree::ptree& row);
    std::vector<std::string> choicesFor(std::uint32_t period) const;
    std::string periodText(std::uint32_t period) const;
    void notifyTable();
    void updateLoad();

    const std::string m_gridName;
    StandardsLib::DBBuilderTranslate* m_builder;
    std::mutex m_mutex;
    std::vector<Entry*> m_rows; // not owned: the database's entries
};

} // namespace QuorKitLib
