/*
 * Shows one sentence as a grid of three tables: a list row, the title lines and the values. The
 * adapter owns a copy of the message, and the tables hold plain pointers to that copy, so a table
 * must not be used after its adapter is gone. The cell methods store no text: each call asks the
 * message again.
 */
#include "model/messages/N183MsgGridAdapter.h"

#include "common/format/SafeFormat.h"

// The message member is ready before the body runs, so the tables can take its address.
N183MsgGridAdapter::N183MsgGridAdapter(const N183Msg& message)
    : Grid("NMEA 0183 Message")
    , m_message(message)
{
    addTables();
}

void N183MsgGridAdapter::addTables()
{
    // Keeps a second call from adding the same three tables again.
    if (tableCount() != 0)
        return;
    addTable(std::make_shared<N183MsgListViewGridTable>(&m_message));
    addTable(std::make_shared<N183MsgHeaderGridTableAdapter>(&m_message));
    addTable(std::make_shared<N183MsgFieldsGridTableAdapter>(&m_message));
}

N183MsgListViewGridTable::N183MsgListViewGridTable(N183Msg* message)
    : GridTable("list", "N183 Message", true)
    , m_message(message)
{
    // These names are also the keys that cellText compares, so a renamed column needs both places
    // changed. "Line" has no case there and yields an empty text.
    setColumnNames({ "Line", "Timestamp", "Talker", "Formatter", "Name", "Size", "Data" });
}

std::string N183MsgListViewGridTable::cellText(std::size_t row, std::string column)
{
    if (row != 0)
        return std::string();
    if (column == "Formatter")
        return m_message->formatter();
    if (column == "Name")
        return m_message->sentenceName();
    if (column == "Timestamp") {
        // The message's own tick stamp (milliseconds) as hours, minutes, seconds and
        // milliseconds, so that a redrawn row keeps the time its sentence arrived.
        const std::uint32_t ticks = m_message->timestamp();
        // A stamp of 3723004 gives 01:02:03:004. Hours do not wrap at 24.
        return formatString(
            "%02u:%02u:%02u:%03u", ticks / 3600000u, ticks / 60000u % 60u, ticks / 1000u % 60u, ticks % 1000u);
    }
    if (column == "Size")
        return m_message->lengthText();
    if (column == "Talker")
        return m_message->talker();
    if (column == "Data")
        return m_message->dataText();
    return std::string();
}

N183MsgHeaderGridTableAdapter::N183MsgHeaderGridTableAdapter(N183Msg* message)
    : GridTable("title", "N183 Message", true)
    , m_message(message)
{
    // Must match the number of lines that N183Msg::title knows; a further row would show its error
    // text.
    setRowCount(4);
}

std::string N183MsgHeaderGridTableAdapter::rowId(std::size_t row)
{
    return m_message->title(static_cast<unsigned>(row));
}

// The column is ignored: row id and cell carry the same title line.
std::string N183MsgHeaderGridTableAdapter::cellText(std::size_t row, std::string)
{
    return m_message->title(static_cast<unsigned>(row));
}

N183MsgFieldsGridTableAdapter::N183MsgFieldsGridTableAdapter(N183Msg* message)
    : GridTable("fields", "N183 message fields", true)
    , m_message(message)
{
}

// Asks the message, so the table follows the length of its value list.
std::size_t N183MsgFieldsGridTableAdapter::rowCount()
{
    return m_message->rowCount();
}

std::size_t N183MsgFieldsGridTableAdapter::columnCount()
{
    return 4;
}

std::string N183MsgFieldsGridTableAdapter::columnName(std::size_t column)
{
    return m_message->columnTitle(static_cast<unsigned>(column));
}

// Passes the column name on as the heading, which works because columnName takes its names from
// the same message.
std::string N183MsgFieldsGridTableAdapter::cellText(std::size_t row, std::string column)
{
    return m_message->cellText(static_cast<unsigned>(row), column);
}
