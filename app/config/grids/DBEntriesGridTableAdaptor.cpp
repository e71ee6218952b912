/*
 * Runs an editable table over database entries it does not own: m_rows holds the pointers that
 * entries() returns, and cells, options and JSON read and write the entries through them. Changes
 * arrive as one cell (setCellText), as JSON rows (applyRow) or as a whole configuration (readRows,
 * which checks everything before it sets anything). Each works on the entries under the mutex and
 * lets go of it before the builder recomputes the load. onDataChanged replaces the pointers and
 * builderGone drops them, so an entry pointer is good only while the lock is held or after it is
 * found in m_rows again.
 */
#include "app/config/grids/DBEntriesGridTableAdaptor.h"

#include "app/config/documents/SelectorValues.h"
#include "app/config/grids/EntrySettings.h"
#include "common/json/JsonMembers.h"
#include "standards/database/DBBuilder.h"
#include "standards/tables/LibN2K.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

namespace QuorKitLib {

using boost::property_tree::ptree;
using CommonLib::GridCellTraits;

namespace {

// The bytes run blue, green, red: 0x008CFF is blue 00, green 8C and red FF, which makes the
// orange. Written red first, the same digits would give a blue.
constexpr std::uint32_t kUserColour = 0x008CFF; // orange
constexpr std::uint32_t kDeviceColour = 0xCC6600; // blue
constexpr std::uint32_t kUserBack = 0xDDEEFF;
constexpr std::uint32_t kDeviceBack = 0xFFEEDD;

// The colours of a cell whose setting carries these marks.
void markColours(GridCellTraits& traits, std::uint8_t user, std::uint8_t device)
{
    // The user's mark wins: a setting that is both edited and different from the device shows in
    // the user's colours.
    if (user != 0) {
        traits.setTextColour(kUserColour);
        traits.setBackColour(kUserBack);
    } else if (device != 0) {
        traits.setTextColour(kDeviceColour);
        traits.setBackColour(kDeviceBack);
    }
}

// A check cell's new state: the value the text names, or the other state when it names none.
std::uint8_t checkValue(const std::string& text, std::uint8_t current)
{
    if (text == "1" || text == "true")
        return 1;
    if (text == "0" || text == "false")
        return 0;
    return current != 0 ? 0 : 1;
}

// The period a text of the period list names.
std::uint32_t periodOfText(const std::string& text)
{
    // "Off" reads as 0 whatever the table's isOff accepts, so this is not an exact inverse of
    // periodText: a PGN period of 65534 shows as "Off", and choosing "Off" stores 0. The texts
    // passed in come from the LibN2K list; past the two words, one that does not start with a
    // number would make stoul throw.
    if (text == "Off")
        return 0;
    if (text == "Non-Periodic")
        return 65535;
    return static_cast<std::uint32_t>(std::stoul(text));
}

std::string onOff(std::uint8_t flag)
{
    return flag != 0 ? "on" : "off";
}

} // namespace

template <class Entry>
DBEntriesGridTableAdaptor<Entry>::DBEntriesGridTableAdaptor(
    StandardsLib::DBBuilderTranslate& builder, std::string tableName, std::string keyColumn, std::string gridName)
    : GridTable(tableName, tableName, false)
    , m_gridName(std::move(gridName))
    , m_builder(&builder)
{
    // A table change never asks the views to scroll to the last row.
    setAutoScroll(false);
    // The order is relied on elsewhere: columnName(0) must be the key, and "Tx Period(ms)" must
    // come out at index 4 to match kPeriodColumnIndex.
    for (const std::string& column : { keyColumn, std::string(kNameColumn), std::string(kRxColumn),
             std::string(kTxColumn), std::string(kPeriodColumn) })
        addColumn(column);
}

template <class Entry> DBEntriesGridTableAdaptor<Entry>::~DBEntriesGridTableAdaptor() = default;

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::loadRows()
{
    // entries() runs under the lock so that no reader meets a half-replaced list. An override must
    // not take the mutex again, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rows = m_builder != nullptr ? entries(*m_builder) : std::vector<Entry*>();
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::onDataChanged()
{
    // loadRows has released the mutex by the time the observers are told; an observer that reads
    // cells in its callback takes it again.
    loadRows();
    notifyTable();
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::builderGone()
{
    // The rows go together with the builder because they point into its database. Afterwards the
    // table is empty, loadRows yields no rows and updateLoad does nothing.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rows.clear();
    m_builder = nullptr;
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::notifyTable()
{
    // The shared pointer keeps the grid alive while its observers run; when there is none, nobody
    // is told.
    if (std::shared_ptr<CommonLib::IGrid> self = IGrid::lockedSelf())
        notifyGridChanged(self);
}

template <class Entry> std::size_t DBEntriesGridTableAdaptor<Entry>::rowCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rows.size();
}

template <class Entry>
bool DBEntriesGridTableAdaptor<Entry>::cellTraits(std::size_t row, std::string column, GridCellTraits& traits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row >= m_rows.size())
        return false;
    const Entry& e = *m_rows[row];
    if (column == columnName(0)) {
        traits.alignment = GridCellTraits::AlignLeft;
    } else if (column == kNameColumn) {
        traits.alignment = GridCellTraits::AlignLeft;
        // The name sums up its row: one user edit in any of the three settings colours it as the
        // user's, and only without one does a difference from the device show. The background
        // stays as it is.
        if (e.rxEdited || e.txEdited || e.rateEdited)
            traits.setTextColour(kUserColour);
        else if (e.rxDiffers || e.txDiffers || e.rateDiffers)
            traits.setTextColour(kDeviceColour);
    } else if (column == kRxColumn || column == kTxColumn || column == kPeriodColumn) {
        traits.alignment = GridCellTraits::AlignCentre;
        if (column == kRxColumn) {
            traits.editor = GridCellTraits::EditorCheckBox;
            markColours(traits, e.rxEdited, e.rxDiffers);
        } else if (column == kTxColumn) {
            traits.editor = GridCellTraits::EditorCheckBox;
            markColours(traits, e.txEdited, e.txDiffers);
        } else {
            traits.editor = GridCellTraits::EditorDropDown;
            markColours(traits, e.rateEdited, e.rateDiffers);
        }
    } else {
        return false;
    }
    return true;
}

template <class Entry> std::string DBEntriesGridTableAdaptor<Entry>::periodText(std::uint32_t period) const
{
    // isOff comes first because a table may count more than 0 as off: 65534 gives "Off" in the PGN
    // table but "65534" where only 0 is off.
    if (isOff(period))
        return "Off";
    return period == kNonPeriodic ? "Non-Periodic" : std::to_string(period);
}

template <class Entry> std::string DBEntriesGridTableAdaptor<Entry>::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row >= m_rows.size())
        return {};
    const Entry& e = *m_rows[row];
    if (column == columnName(0))
        return keyText(e);
    if (column == kNameColumn)
        return nameText(e);
    // A check cell has no text; its state comes from cellCheck.
    if (column == kRxColumn || column == kTxColumn)
        return {};
    if (column == kPeriodColumn)
        return periodText(periodOf(e));
    return "Column Out Of Range";
}

template <class Entry> bool DBEntriesGridTableAdaptor<Entry>::cellCheck(std::size_t row, std::string column, int& state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row >= m_rows.size() || (column != kRxColumn && column != kTxColumn))
        return false;
    state = column == kRxColumn ? rxOf(*m_rows[row]) : txOf(*m_rows[row]);
    return true;
}

template <class Entry> std::vector<std::string> DBEntriesGridTableAdaptor<Entry>::choicesFor(std::uint32_t period) const
{
    // The last text of the list must be the non-periodic one. A row at 65535 is offered that text
    // alone, and every other row the list without it, so a cell edit cannot move a row from one
    // kind to the other.
    std::vector<std::string> texts = LibN2K_txRateTexts();
    if (period == kNonPeriodic)
        return { texts.back() };
    texts.pop_back();
    return texts;
}

template <class Entry> std::vector<std::string> DBEntriesGridTableAdaptor<Entry>::columnOptions(int column)
{
    return column == kPeriodColumnIndex ? LibN2K_txRateTexts() : std::vector<std::string>();
}

template <class Entry> std::vector<std::string> DBEntriesGridTableAdaptor<Entry>::cellOptions(unsigned row, int column)
{
    if (column != kPeriodColumnIndex)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    return row < m_rows.size() ? choicesFor(periodOf(*m_rows[row])) : std::vector<std::string>();
}

template <class Entry>
typename DBEntriesGridTableAdaptor<Entry>::Edit DBEntriesGridTableAdaptor<Entry>::applyEdit(
    std::size_t row, const std::string& column, const std::string& text)
{
    Edit edit;
    if (row >= m_rows.size())
        return edit;
    Entry& e = *m_rows[row];
    // Taken before any setter runs, with all three marks, so that undo can also bring back a mark
    // left by an earlier edit. Its kind is None until a branch below sets it; an unknown column or
    // an empty period text returns the default Edit, which setCellText reads as nothing changed.
    const Edit before { &e, Edit::None, 0, periodOf(e), { e.rxEdited, e.txEdited, e.rateEdited } };
    if (column == kRxColumn) {
        edit = before;
        edit.kind = Edit::Rx;
        edit.flagBefore = rxOf(e);
        // checkValue needs the state as it was, and flagBefore must be read before this line
        // overwrites it. The mark is set even when the state stays the same: "1" on a checked cell
        // still counts as a user edit and leads to a recomputation.
        setRx(e, checkValue(text, rxOf(e)));
        e.rxEdited = 1;
    } else if (column == kTxColumn) {
        edit = before;
        edit.kind = Edit::Tx;
        edit.flagBefore = txOf(e);
        setTx(e, checkValue(text, txOf(e)));
        e.txEdited = 1;
    } else if (column == kPeriodColumn && !text.empty()) {
        // Only what the row offers: a number the list does not hold would be a period the
        // device was never meant to run, and a non-periodic PGN stays non-periodic.
        const std::vector<std::string> offered = choicesFor(periodOf(e));
        // The refusal comes before the first setter, so the entry is untouched when this throws.
        if (std::find(offered.begin(), offered.end(), text) == offered.end())
            throw std::invalid_argument("Tx Period(ms) " + text + " is not one of the periods offered");
        const std::uint32_t period = periodOfText(text);
        // Choosing a period also decides Tx: "Off" stores period 0 with Tx 0, and every other
        // choice stores its period with Tx 1. That is why both marks are set and why flagBefore
        // holds the Tx flag here.
        const std::uint8_t transmit = text == "Off" ? 0 : 1;
        edit = before;
        edit.kind = Edit::Period;
        edit.flagBefore = txOf(e);
        setPeriod(e, period);
        setTx(e, transmit);
        e.txEdited = 1;
        e.rateEdited = 1;
    }
    return edit;
}

// Call with the mutex held and with an edit whose kind is not None.
template <class Entry> void DBEntriesGridTableAdaptor<Entry>::undo(const Edit& edit)
{
    // An entry the rows no longer hold (the database was rebuilt meanwhile) is left alone.
    if (std::find(m_rows.begin(), m_rows.end(), edit.entry) == m_rows.end())
        return;
    Entry& e = *edit.entry;
    // The else branch serves Tx and Period alike, since both kept the Tx flag in flagBefore; a
    // Period edit then gets its old period back as well.
    if (edit.kind == Edit::Rx)
        setRx(e, edit.flagBefore);
    else
        setTx(e, edit.flagBefore);
    if (edit.kind == Edit::Period)
        setPeriod(e, edit.periodBefore);
    e.rxEdited = edit.marksBefore[0];
    e.txEdited = edit.marksBefore[1];
    e.rateEdited = edit.marksBefore[2];
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::updateLoad()
{
    // Only the pointer is read under the mutex. Were the lock kept during the recomputation, a
    // call back into onDataChanged on this thread would wait for it forever.
    StandardsLib::DBBuilderTranslate* builder = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        builder = m_builder;
    }
    if (builder != nullptr)
        builder->updateTransmitLoad();
}

template <class Entry>
void DBEntriesGridTableAdaptor<Entry>::setCellText(std::size_t row, std::string column, std::string text)
{
    Edit edit;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        edit = applyEdit(row, column, text);
    }
    // Comes before the check for None, so a call that changed nothing still tells the observers; a
    // refused period has already thrown out of applyEdit. The views hear of the edit before the
    // load is recomputed.
    notifyTable();
    if (edit.kind == Edit::None)
        return;
    try {
        updateLoad();
    } catch (...) {
        if (!undoesFailedEdits())
            throw;
        // The edit's lock ended before the recomputation, so it is taken anew, and undo first
        // looks whether the rows still hold the entry.
        std::lock_guard<std::mutex> lock(m_mutex);
        undo(edit);
    }
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::rowToJson(unsigned row, ptree& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (row >= m_rows.size())
        return;
    const Entry& e = *m_rows[row];
    keyToJson(e, out);
    out.put("is_rx", rxOf(e) != 0);
    out.put("is_tx", txOf(e) != 0);
    // The number itself, not the text shown: a period of 65534 stays 65534 here although the PGN
    // table shows "Off", so applyRow reads back the same value and sees no change.
    out.put("tx_rate", periodOf(e));
}

template <class Entry> bool DBEntriesGridTableAdaptor<Entry>::applyRow(const ptree& row)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* e = entryOf(row);
    if (e == nullptr)
        return false;
    // All three values are read before the first setter: get throws on a missing or unreadable
    // member, and the entry is then still as it was.
    const std::uint8_t rx = row.get<bool>("is_rx") ? 1 : 0;
    const std::uint8_t tx = row.get<bool>("is_tx") ? 1 : 0;
    const auto period = row.get<std::uint32_t>("tx_rate");
    bool changed = false;
    // What differs from the entry is the user's change, coloured as one.
    if (rx != rxOf(*e)) {
        // Reached only for a real difference, so a row written by rowToJson and read back
        // unchanged marks nothing. With Rx 1, Tx 0 and period 1000 in the entry, a row giving
        // true, true and 1000 marks Tx alone.
        setRx(*e, rx);
        e->rxEdited = 1;
        changed = true;
    }
    if (tx != txOf(*e)) {
        setTx(*e, tx);
        e->txEdited = 1;
        changed = true;
    }
    if (period != periodOf(*e)) {
        // Unlike a cell edit, a period from JSON leaves Tx alone, because the row carries its own
        // "is_tx".
        setPeriod(*e, period);
        e->rateEdited = 1;
        changed = true;
    }
    return changed;
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::rowFromJson(const ptree& row)
{
    if (applyRow(row))
        updateLoad();
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::fromJson(const ptree& rows)
{
    bool changed = false;
    // applyRow must stand left of the ||: the other way round, the first changed row would keep
    // all later ones from being applied.
    for (const ptree::value_type& row : rows)
        changed = applyRow(row.second) || changed;
    if (changed)
        updateLoad();
}

// Works in passes under one lock: it reads the rows into given, notes what they leave out, and
// only then sets the entries. Every check that throws sits in the first pass, which is what keeps
// the entries unchanged on bad data. Without apply the same checks and notes come back and nothing
// is set, so a caller can ask first. The notes come in a fixed order: what was left out of the
// data, what the data do not give, then the unusual periods that are kept.
template <class Entry>
std::vector<typename DBEntriesGridTableAdaptor<Entry>::RowNote_s> DBEntriesGridTableAdaptor<Entry>::readRows(
    const ptree* rows, const CommonLib::JsonTextObjects& objects, bool apply)
{
    // A row's settings as the data give them; a setting not given stays as the entry holds it.
    struct Given {
        Entry* entry = nullptr;
        std::optional<std::uint8_t> rx;
        std::optional<std::uint8_t> tx;
        std::optional<std::uint32_t> period;
    };
    const std::string table = pageLabel();
    const std::string key = keyMember();
    std::vector<RowNote_s> notes;
    std::vector<RowNote_s> kept;
    std::vector<Given> given;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Duplicates are caught by entry, not by key text, since different texts can name one
        // entry: "60928" and " 60928" are the same PGN.
        std::set<const Entry*> seen;
        // Null rows are read as an empty list, so every entry ends up noted as not given.
        static const ptree none;
        for (const ptree::value_type& element : rows != nullptr ? *rows : none) {
            const ptree& row = element.second;
            // A property tree holds "", [] and {} alike as an empty node, so the tree cannot tell
            // an empty object from a text; objects carries that from the text.
            if (!isJsonObject(row, objects))
                throw std::runtime_error(
                    "The file gives " + table + " a row that is no row: '" + shownJsonValue(row, objects) + "'.");
            // A row that names no entry in words is left out: the entry it was is then one the
            // data do not give.
            const auto keyValue = row.get_child_optional(key);
            // A key node with children is a list or an object, so it has no text to look up.
            if (!keyValue || !keyValue->empty()) {
                notes.push_back({ table, {}, true,
                    (keyValue ? "a row whose " + columnName(0) + " is no text"
                              : "a row without its " + columnName(0)) });
                continue;
            }
            Entry* entry = entryNamed(withoutBlanksAround(keyValue->data()));
            if (entry == nullptr) {
                notes.push_back({ table, keyValue->data(), true, "row" });
                continue;
            }
            const std::string where = table + ", " + rowLabel(*entry);
            if (!seen.insert(entry).second)
                throw std::runtime_error("The file gives " + where + " twice.");
            // The tree keeps both members of a repeated name, and the loop below would silently
            // let the last one win.
            if (const std::optional<std::string> twice = CommonLib::memberGivenTwice(row))
                throw std::runtime_error("The file gives " + where + " its \"" + shownValue(*twice) + "\" twice.");
            Given settings;
            settings.entry = entry;
            for (const ptree::value_type& member : row) {
                const std::string& name = member.first;
                if (name == key)
                    continue;
                const bool flag = name == "is_rx" || name == "is_tx";
                if (!flag && name != "tx_rate") {
                    notes.push_back({ where, name, true, "member" });
                    continue;
                }
                const std::string column = name == "is_rx" ? kRxColumn : name == "is_tx" ? kTxColumn : kPeriodColumn;
                const std::string label = where + ", " + column;
                const std::string value = valueText(member.second, label, objects);
                // An empty value is one the data do not give.
                if (value.empty())
                    continue;
                if (flag) {
                    // A flag as the property tree reads one: "true" or "false", or a number 0 or 1
                    // ("1", " 0"), blanks around it aside.
                    const boost::optional<bool> set = ptree(value).get_value_optional<bool>();
                    if (!set)
                        throw std::runtime_error(
                            "The value '" + shownValue(value) + "' given for " + label + " is neither true nor false.");
                    (name == "is_rx" ? settings.rx : settings.tx) = *set ? 1 : 0;
                    continue;
                }
                // Any period the device's entry holds (16 bits of milliseconds) is kept as given,
                // one beside the page's list too, as a device or another program may have set it:
                // a send writes it as it stands.
                const std::string bare = withoutBlanksAround(value);
                // The length is checked before stoul, so the number cannot overflow. " 250 " gives
                // 250; "-1" fails on its sign, "70000" on the limit, and "000100" on its six
                // characters.
                if (bare.empty() || bare.size() > 5 || bare.find_first_not_of("0123456789") != std::string::npos
                    || std::stoul(bare) > kLargestPeriod)
                    throw std::runtime_error("The value '" + shownValue(value) + "' given for " + label
                        + " is not a whole number of milliseconds from 0 to " + std::to_string(kLargestPeriod) + ".");
                const auto period = static_cast<std::uint32_t>(std::stoul(bare));
                // A period the page offers (its "Off" shown for every value the table shows so),
                // or the one the row holds already (its base configuration's, or the device's).
                bool offered = period == periodOf(*entry) || isOff(period);
                // Compares numbers with the full list rather than with choicesFor, so "0100"
                // matches a listed "100", and 65535 passes without a note even for a periodic row,
                // which a cell edit would refuse.
                for (const std::string& text : LibN2K_txRateTexts())
                    offered = offered || period == periodOfText(text);
                if (!offered)
                    kept.push_back({ label, std::to_string(period), false,
                        "none of the periods the page offers; a send writes it as it stands" });
                settings.period = period;
            }
            // Added even when the row gave nothing but its key; each missing setting then gets its
            // own note below.
            given.push_back(settings);
        }
        // What the data leave out of every row and setting, as the table shows it in its place.
        for (Entry* entry : m_rows) {
            const auto found
                = std::find_if(given.begin(), given.end(), [entry](const Given& g) { return g.entry == entry; });
            const std::string where = table + ", " + rowLabel(*entry);
            // An entry no row named gets one note with all three settings; one that was named gets
            // a note for each setting its row left out. The texts come from the entries before
            // anything is applied, so they show what stays in place.
            if (found == given.end()) {
                if (seen.count(entry) == 0)
                    notes.push_back({ where,
                        std::string(kRxColumn) + " " + onOff(rxOf(*entry)) + ", " + kTxColumn + " "
                            + onOff(txOf(*entry)) + ", " + kPeriodColumn + " " + periodText(periodOf(*entry)),
                        false, {} });
                continue;
            }
            if (!found->rx)
                notes.push_back({ where + ", " + kRxColumn, onOff(rxOf(*entry)), false, {} });
            if (!found->tx)
                notes.push_back({ where + ", " + kTxColumn, onOff(txOf(*entry)), false, {} });
            if (!found->period)
                notes.push_back({ where + ", " + kPeriodColumn, periodText(periodOf(*entry)), false, {} });
        }
        notes.insert(notes.end(), kept.begin(), kept.end());
        // Past this point nothing is checked any more; all given values are within range.
        if (!apply)
            return notes;
        // What differs from the entry is the user's change, coloured as one.
        for (const Given& g : given) {
            // Entry pointers in given are still good because the lock has been held since they
            // were looked up. Tx and period are set independently, as in applyRow: period 0 with
            // Tx on is taken as given.
            Entry& e = *g.entry;
            if (g.rx && *g.rx != rxOf(e)) {
                setRx(e, *g.rx);
                e.rxEdited = 1;
                changed = true;
            }
            if (g.tx && *g.tx != txOf(e)) {
                setTx(e, *g.tx);
                e.txEdited = 1;
                changed = true;
            }
            if (g.period && *g.period != periodOf(e)) {
                setPeriod(e, *g.period);
                e.rateEdited = 1;
                changed = true;
            }
        }
    }
    // Stands outside the locked block because updateLoad takes the mutex itself. It runs once for
    // the whole configuration, and not at all when every value matched.
    if (changed)
        updateLoad();
    return notes;
}

// The member templates are defined in this source file alone, so each entry type needs its
// instantiation here; a table over another type would compile but fail to link.
template class DBEntriesGridTableAdaptor<StandardsLib::DBElementN2KPGN>;
template class DBEntriesGridTableAdaptor<StandardsLib::DBN183Sentence>;

} // namespace QuorKitLib
