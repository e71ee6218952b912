/*
 * Presents one CAN frame as a grid of three tables: a one-row list, a four-line title and the
 * payload fields. The constructor stores the bytes and the optional recorded time in a shared
 * frame, and build decodes them into it before creating the tables. The tables share ownership of
 * that frame and format their cells from it on request. A known single-packet PGN gets its fields
 * from an inner NMEA 2000 adapter, while other frames show their payload byte by byte.
 */
#include "runtime/protocol/view/BST95MsgGridAdapter.h"

#include "common/format/SafeFormat.h"
#include "common/tables/GridCellTraits.h"
#include "model/messages/BstN2KDecode.h"
#include "model/messages/BstN2KFormAccessors.h"
#include "model/messages/MsgVariantToColour.h"
#include "model/messages/N2KMsg.h"
#include "model/messages/N2KMsgGridAdapter.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"
#include "runtime/protocol/view/BstFieldText.h"
#include "standards/tables/LibN2K.h"

namespace QuorKitLib {

namespace {

constexpr const char* kRowOutOfRange = "Row Out Of Range";
constexpr const char* kColumnOutOfRange = "Column Out Of Range";
constexpr std::uint32_t kSinglePacketColour = 0x008000;

std::string pgnName(const Bst95Frame& frame)
{
    // Covers both a PGN without a table row and a row without a name.
    return frame.pgn != nullptr && frame.pgn->name != nullptr ? frame.pgn->name : "PGN Unknown";
}

std::string timestampText(const Bst95Frame& frame)
{
    // The time of the recorded element takes precedence over the timestamp in the frame.
    return frame.recorded ? elementTimeText(frame.recorded->stamp()) : elapsedTimeText(frame.record.timestamp);
}

} // namespace

BST95MsgGridAdapter::BST95MsgGridAdapter(std::vector<std::uint8_t> bytes, const EBLElement* element, int)
    : Grid("CAN Packet Message")
    , m_frame(std::make_shared<Bst95Frame>())
{
    m_frame->bytes = std::move(bytes);
    // Has to precede build, which hands the recorded time to the inner adapter and finds it there
    // only if it is already set.
    if (element != nullptr)
        m_frame->recorded.emplace(element->timeStamp());
    build();
}

void BST95MsgGridAdapter::build()
{
    // Tables are added only once, so a repeated call changes nothing.
    if (tableCount() != 0)
        return;
    Bst95Frame& frame = *m_frame;
    const QuorZoz buffer(frame.bytes.data(), frame.bytes.size(), frame.bytes.size());
    const bool decoded = decodeCanFrame95(buffer.record(), &frame.record) == 0;
    // Resets the record after a failed decode, so that no partly decoded values reach the tables.
    if (!decoded)
        frame.record = N2KMsg_s {};
    frame.frameTime = canFrameTime16(buffer.record());
    // The row of PGN 0 is the tables' catch-all: it counts as not found.
    const LibN2KPGN_s* pgn = decoded ? LibN2K_findPGN(frame.record.PGN) : nullptr;
    frame.pgn = pgn != nullptr && pgn->pgn != 0 ? pgn : nullptr;
    // A PGN the tables do not know has no field list to show: its bytes are shown instead.
    frame.singlePacket = frame.pgn != nullptr && (frame.pgn->priorityAndKind & N2KKIND_FAST_PACKET) == 0;
    m_name = frame.singlePacket ? "NMEA 2000 Single-packet message" : "NMEA 2000 Fast-packet message";
    if (frame.singlePacket) {
        // Points into the shared frame, not to a copy, so it is valid only while the frame lives
        // and its recorded time is not replaced.
        IMessageCollection* cells = frame.recorded ? &*frame.recorded : nullptr;
        frame.inner = std::make_shared<N2KMsgGridAdapter>(N2KMsg(buffer), cells);
        // The fields table below mirrors this one; if it is null, that table falls back to showing
        // bytes.
        frame.innerFields = frame.inner->tableByName("fields");
    }
    // The tables come last because the fields table takes its rows and columns from the frame in
    // its constructor; built earlier, it would miss the decoded length and the inner fields.
    addTable(std::make_shared<BST95MsgListViewGridTable>(m_frame));
    addTable(std::make_shared<BST95MsgTitleGridTable>(m_frame));
    addTable(std::make_shared<BST95MsgFieldsGridTableAdapter>(m_frame));
}

BST95MsgListViewGridTable::BST95MsgListViewGridTable(std::shared_ptr<Bst95Frame> frame)
    : GridTable("list", "BST95 Message", true)
    , m_frame(std::move(frame))
{
    setRowCount(1);
    setColumnNames({ "Line", "Timestamp", "Type", "PGN", "Name", "Src", "Dest", "Pri", "Size", "Data" });
}

std::string BST95MsgListViewGridTable::cellText(std::size_t row, std::string column)
{
    if (row >= 1)
        return kRowOutOfRange;
    const N2KMsg_s& record = m_frame->record;
    if (column == "Type")
        return m_frame->singlePacket ? "SINGLE" : "FAST";
    // Pads with zeros to six digits: PGN 59904 reads 059904.
    if (column == "PGN")
        return formatString("%06d", static_cast<int>(record.PGN));
    if (column == "Src")
        return formatString("%3d", record.source);
    if (column == "Dest")
        return formatString("%3d", record.destination);
    if (column == "Pri")
        return formatString("%3d", record.priority);
    if (column == "Size")
        return formatString("%3d", static_cast<int>(record.length));
    if (column == "Name")
        return pgnName(*m_frame);
    if (column == "Timestamp")
        return timestampText(*m_frame);
    // Prints the payload as hex pairs, as many bytes as the decoded length says.
    if (column == "Data")
        return hexPairsText(record.data, record.length, " ");
    return kColumnOutOfRange;
}

bool BST95MsgListViewGridTable::cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits)
{
    // With a recorded time, that object decides the look of the timestamp cell; without one the
    // cell is coloured like the rest of the row.
    if (column == "Timestamp" && m_frame->recorded)
        return m_frame->recorded->cellTraits(row, column, traits);
    traits.setTextColour(m_frame->singlePacket ? kSinglePacketColour : MsgVariantToColour(kVariantCanFrame95));
    return true;
}

BST95MsgTitleGridTable::BST95MsgTitleGridTable(std::shared_ptr<Bst95Frame> frame)
    : GridTable("title", "N2K Message", true)
    , m_frame(std::move(frame))
{
    setRowCount(4);
    setColumnNames({ "" });
}

std::string BST95MsgTitleGridTable::cellText(std::size_t row, std::string)
{
    const N2KMsg_s& record = m_frame->record;
    switch (row) {
    case 0:
        // Decimal, then hexadecimal: PGN 129025 reads PGN 129025 / 1F801.
        return formatString("PGN %06u / %05X", record.PGN, record.PGN);
    case 1:
        return pgnName(*m_frame);
    case 2: {
        std::string text = formatString(
            "Source Address %u to %u", static_cast<unsigned>(record.source), static_cast<unsigned>(record.destination));
        // The suffix follows the destination at once, before the priority and size are appended.
        if (record.destination == kN2KGlobalAddress)
            text += " (Global)";
        return text
            + formatString(", Priority %u, %u data bytes", static_cast<unsigned>(record.priority), record.length);
    }
    case 3:
        // Uses the 16-bit time read from the frame bytes, even when the list table shows a
        // recorded time.
        return formatString("%s, Timestamp %u milliseconds", m_frame->singlePacket ? "Single-Packet" : "Fast-Packet",
            static_cast<unsigned>(m_frame->frameTime));
    default:
        return "Bad row";
    }
}

BST95MsgFieldsGridTableAdapter::BST95MsgFieldsGridTableAdapter(std::shared_ptr<Bst95Frame> frame)
    : GridTable("fields", "BST 95 data payload", true)
    , m_frame(std::move(frame))
{
    // Takes over the shape of the inner table, so that row numbers and column names can be passed
    // to it unchanged in cellText.
    if (const auto& inner = m_frame->innerFields) {
        setRowCount(inner->rowCount());
        std::vector<std::string> columns;
        for (std::size_t i = 0; i < inner->columnCount(); ++i)
            columns.push_back(inner->columnName(i));
        setColumnNames(columns);
    } else {
        // One row for each payload byte, which makes the row check in cellText also the bounds
        // check for the data.
        setRowCount(m_frame->record.length);
        setColumnNames({ "Offset", "Decimal", "Hex" });
    }
}

std::string BST95MsgFieldsGridTableAdapter::cellText(std::size_t row, std::string column)
{
    if (row >= rowCount())
        return kRowOutOfRange;
    if (m_frame->innerFields)
        return m_frame->innerFields->cellText(row, column);
    const unsigned byte = m_frame->record.data[row];
    // Offsets count from 1, so row 0 shows 1.
    if (column == "Offset")
        return formatString("%zu", row + 1);
    if (column == "Decimal")
        return formatString("%u", byte);
    // Two digits at least: a byte of 10 reads 0A.
    if (column == "Hex")
        return formatString("%02X", byte);
    return column + " Unknown";
}

std::string BST95MsgFieldsGridTableAdapter::cellMetaData(std::size_t row, std::size_t column)
{
    // Judges only whether the cell lies inside the table, not what it holds.
    return row < rowCount() && column < columnCount() ? "Valid" : "Error";
}

} // namespace QuorKitLib
