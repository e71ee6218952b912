#include "app/config/grids/DBEntriesGridTableAdaptor.h"

#include "app/config/grids/EntrySettings.h"
#include "standards/database/DBBuilder.h"
#include "standards/tables/LibN2K.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <stdexcept>

namespace QuorKitLib {

using boost::property_tree::ptree;
using CommonLib::GridCellTraits;

namespace {

constexpr std::uint32_t kUserColour = 0x008CFF; // orange
constexpr std::uint32_t kDeviceColour = 0xCC6600; // blue
constexpr std::uint32_t kUserBack = 0xDDEEFF;
constexpr std::uint32_t kDeviceBack = 0xFFEEDD;

// The colours of a cell whose setting carries these marks.
void markColours(GridCellTraits& traits, std::uint8_t user, std::uint8_t device)
{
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
    for (const std::string& column : { keyColumn, std::string(kNameColumn), std::string(kRxColumn),
             std::string(kTxColumn), std::string(kPeriodColumn) })
        addColumn(column);
}

template <class Entry> DBEntriesGridTableAdaptor<Entry>::~DBEntriesGridTableAdaptor() = default;

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::loadRows()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rows = m_builder != nullptr ? entries(*m_builder) : std::vector<Entry*>();
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::onDataChanged()
{
    loadRows();
    notifyTable();
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::builderGone()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rows.clear();
    m_builder = nullptr;
}

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::notifyTable()
{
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
    if (column == kRxColumn || column == kTxColumn)
        return {};
    if (column == kPeriodColumn) {
        const std::uint32_t period = periodOf(e);
        if (isOff(period))
            return "Off";
        return period == kNonPeriodic ? "Non-Periodic" : std::to_string(period);
    }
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
    const Edit before { &e, Edit::None, 0, periodOf(e), { e.rxEdited, e.txEdited, e.rateEdited } };
    if (column == kRxColumn) {
        edit = before;
        edit.kind = Edit::Rx;
        edit.flagBefore = rxOf(e);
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
        if (std::find(offered.begin(), offered.end(), text) == offered.end())
            throw std::invalid_argument("Tx Period(ms) " + text + " is not one of the periods offered");
        std::uint32_t period = 0;
        std::uint8_t transmit = 1;
        if (text == "Off")
            transmit = 0;
        else if (text == "Non-Periodic")
            period = kNonPeriodic;
        else
            period = static_cast<std::uint32_t>(std::stoul(text));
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

template <class Entry> void DBEntriesGridTableAdaptor<Entry>::undo(const Edit& edit)
{
    // An entry the rows no longer hold (the database was rebuilt meanwhile) is left alone.
    if (std::find(m_rows.begin(), m_rows.end(), edit.entry) == m_rows.end())
        return;
    Entry& e = *edit.entry;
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
    notifyTable();
    if (edit.kind == Edit::None)
        return;
    try {
        updateLoad();
    } catch (...) {
        if (!undoesFailedEdits())
            throw;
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
    out.put("tx_rate", periodOf(e));
}

template <class Entry> bool DBEntriesGridTableAdaptor<Entry>::applyRow(const ptree& row)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry* e = entryOf(row);
    if (e == nullptr)
        return false;
    const std::uint8_t rx = row.get<bool>("is_rx") ? 1 : 0;
    const std::uint8_t tx = row.get<bool>("is_tx") ? 1 : 0;
    const auto period = row.get<std::uint32_t>("tx_rate");
    bool changed = false;
    // What differs from the entry is the user's change, coloured as one.
    if (rx != rxOf(*e)) {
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
    for (const ptree::value_type& row : rows)
        changed = applyRow(row.second) || changed;
    if (changed)
        updateLoad();
}

template class DBEntriesGridTableAdaptor<StandardsLib::DBElementN2KPGN>;
template class DBEntriesGridTableAdaptor<StandardsLib::DBN183Sentence>;

} // namespace QuorKitLib
