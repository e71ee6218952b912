/*
 * Shows one message as three tables whose cell text is worked out from the message each time a
 * cell is asked for. The list and fields tables reach the message through the grid, while the
 * title table points straight at the grid's copy, so none of them may be used after the grid is
 * gone. The list and fields tables choose a cell by column name, the title table by row number.
 */
#include "model/messages/N2KMsgGridAdapter.h"

#include "common/format/SafeFormat.h"
#include "common/tables/GridCellTraits.h"
#include "model/messages/IMessageCollection.h"
#include "model/messages/MsgVariantToColour.h"

N2KMsgGridAdapter::N2KMsgGridAdapter(const N2KMsg& message, IMessageCollection* collection)
    : Grid("NMEA 2000 Message")
    , m_message(message)
    , m_collection(collection)
{
    // The tables are built in the body, once m_message is initialised, because the fields table
    // reads the field count while it is constructed.
    addTables();
}

void N2KMsgGridAdapter::addTables()
{
    // A grid that already has tables is left as it is, so a repeated call adds no second set.
    if (tableCount() != 0)
        return;
    addTable(std::make_shared<N2KMsgListViewGridTable>(this));
    addTable(std::make_shared<N2KMsgTitleGridTable>(&m_message));
    addTable(std::make_shared<N2KMsgFieldsGridTableAdapter>(this));
}

N2KMsgListViewGridTable::N2KMsgListViewGridTable(N2KMsgGridAdapter* adapter)
    : GridTable("list", "N2K Message", false)
    , m_adapter(adapter)
{
    setColumnNames({ "Line", "Timestamp", "Type", "PGN", "Name", "Src", "Dest", "Pri", "Size", "Data" });
}

std::string N2KMsgListViewGridTable::cellText(std::size_t, std::string column)
{
    N2KMsg& message = m_adapter->message();
    if (column == "PGN")
        return message.pgnText(false);
    if (column == "Src")
        return message.sourceText(false);
    if (column == "Dest")
        return message.destinationText(false);
    if (column == "Name")
        return message.name();
    // Dividing by 1000.0 keeps the fraction: a timestamp of 12345 shows as "12.345".
    if (column == "Timestamp")
        return formatString("%.3lf", message.timestamp / 1000.0);
    if (column == "Pri")
        return message.priorityText(false);
    if (column == "Size")
        return message.sizeText(false);
    if (column == "Data")
        return message.dataText(true, false);
    // "Line" and "Type" have column names but no branch above, so they come out as empty text, as
    // does an unknown column.
    return std::string();
}

bool N2KMsgListViewGridTable::cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits)
{
    // Only the timestamp cell takes its traits from the collection, and only when there is one.
    // Any other cell gets the colour for NMEA 2000 messages.
    if (column == "Timestamp" && m_adapter->collection() != nullptr)
        return m_adapter->collection()->cellTraits(row, column, traits);
    traits.setTextColour(MsgVariantToColour(kMsgVariantN2KMessage));
    return true;
}

N2KMsgTitleGridTable::N2KMsgTitleGridTable(N2KMsg* message)
    : GridTable("title", "N2K Message", false)
    , m_message(message)
{
    setRowCount(3);
    setColumnNames({ "" });
}

std::string N2KMsgTitleGridTable::cellText(std::size_t row, std::string)
{
    const unsigned pgn = m_message->pgn();
    switch (row) {
    case 0:
        // The same number twice, in decimal and in hex: 130306 gives "PGN 130306 / 1FD02".
        return formatString("PGN %06u / %05X", pgn, pgn);
    case 1:
        return m_message->name();
    case 2: {
        std::string text = formatString("Source Address %u to %u", static_cast<unsigned>(m_message->source),
            static_cast<unsigned>(m_message->destination));
        if (m_message->destination == kN2KGlobalAddress)
            text += " (Global)";
        text += formatString(
            ", Priority %u, %u data fields", static_cast<unsigned>(m_message->priority), m_message->fieldCount());
        return text;
    }
    default:
        return "Bad row";
    }
}

N2KMsgFieldsGridTableAdapter::N2KMsgFieldsGridTableAdapter(N2KMsgGridAdapter* adapter)
    : GridTable("fields", "N2K PGN Fields", false)
    , m_adapter(adapter)
{
    // The row count is taken once, here; cellText checks rows against it and does not ask the
    // message for a new count.
    setRowCount(adapter->message().fieldCount());
    setColumnNames({ "Field", "Name", "Data", "Units", "User Data", "User Units" });
}

std::string N2KMsgFieldsGridTableAdapter::cellText(std::size_t row, std::string column)
{
    // Checked before the row is narrowed to unsigned, since with a 32-bit unsigned a row of
    // 4294967296 would otherwise turn into row 0.
    if (row >= rowCount())
        return "Row Out Of Range";
    const N2KFieldInfo* field = m_adapter->message().fieldAt(static_cast<unsigned>(row));
    if (field == nullptr)
        return "Bad field row";
    if (column == "Field")
        return field->numberText();
    if (column == "Name")
        return field->name();
    if (column == "Data")
        return field->valueText(false);
    if (column == "Units")
        return field->unitsText(false);
    if (column == "User Data")
        return field->valueText(true);
    if (column == "User Units")
        return field->unitsText(true);
    return "Column Out Of Range";
}
