/*
 * Presents one BEM message as a grid of three tables that share a single BSTMsg. The constructors
 * wrap the bytes in that view and hand it to each table, and the tables ask it for their texts
 * cell by cell. Header, definition and fields are therefore decoded once for all three. This
 * already happens while the grid is built, because the fields table needs its row count in its
 * constructor.
 */
#include "runtime/protocol/view/BemMsgGridAdapter.h"

#include "common/errors/QuorErr.h"
#include "common/format/SafeFormat.h"
#include "model/messages/QuorZoz.h"
#include "runtime/protocol/view/BSTMsg.h"
#include "runtime/protocol/view/BstFieldText.h"
#include "runtime/protocol/view/ElementTime.h"

namespace QuorKitLib {

namespace {

constexpr const char* kBemRowOutOfRange = "Row Out Of Range";
constexpr const char* kBemColumnOutOfRange = "Column Out Of Range";
constexpr std::size_t kMaxErrorText = 100;

// The byte vector ends with the grid's constructor, so the view must not depend on it afterwards.
std::shared_ptr<BSTMsg> viewOf(const std::vector<std::uint8_t>& bytes)
{
    return std::make_shared<BSTMsg>(QuorZoz(bytes.data(), bytes.size(), bytes.size()));
}

// An empty time stamp makes the list show the message's own stamp instead of a time from a log.
void addTables(CommonLib::Grid& grid, const std::shared_ptr<BSTMsg>& message, std::optional<EBLTimeStamp> recorded)
{
    grid.addTable(std::make_shared<BemListViewGridTable>(message, recorded));
    grid.addTable(std::make_shared<BemTitleGridTable>(message));
    grid.addTable(std::make_shared<BemFieldsGridTableAdapter>(message));
}

} // namespace

BemMsgGridAdapter::BemMsgGridAdapter(std::vector<std::uint8_t> bytes, int)
    : Grid("BemMsg")
    , m_message(viewOf(bytes))
{
    // m_message is initialised before this body runs, so the tables get a finished view.
    addTables(*this, m_message, std::nullopt);
}

BemMsgGridAdapter::BemMsgGridAdapter(std::vector<std::uint8_t> bytes, const EBLTimeStamp& recorded, int)
    : Grid("BemMsg")
    , m_message(viewOf(bytes))
{
    addTables(*this, m_message, recorded);
}

BemListViewGridTable::BemListViewGridTable(std::shared_ptr<BSTMsg> message, std::optional<EBLTimeStamp> recorded)
    : GridTable("list", "BEM Message", true)
    , m_message(std::move(message))
    , m_recorded(recorded)
{
    setRowCount(1);
    setColumnNames({ "Line", "Timestamp", "PGN", "Name", "Src", "Dest", "Pri", "Size", "Data" });
}

std::string BemListViewGridTable::cellText(std::size_t row, std::string column)
{
    if (row >= 1)
        return kBemRowOutOfRange;
    if (column == "Name")
        return m_message->shortName();
    // The two sources differ in kind: a recorded time comes from the log element, while stamp() is
    // a millisecond count of the runtime's time base.
    if (column == "Timestamp")
        return m_recorded ? elementTimeText(*m_recorded) : elapsedTimeText(m_message->stamp());
    // Counts the payload without the header, padded to three places so that 7 and 120 line up.
    if (column == "Size")
        return formatString("%3d", static_cast<int>(m_message->payloadLength()));
    if (column == "Data") {
        const std::vector<std::uint8_t> payload = m_message->payload();
        return hexPairsText(payload.data(), payload.size(), " ");
    }
    return {};
}

bool BemListViewGridTable::cellTraits(std::size_t, std::string, CommonLib::GridCellTraits&)
{
    return false;
}

BemTitleGridTable::BemTitleGridTable(std::shared_ptr<BSTMsg> message)
    : GridTable("title", "BEM Message", true)
    , m_message(std::move(message))
{
    setRowCount(4);
    setColumnNames({ "" });
}

std::string BemTitleGridTable::cellText(std::size_t row, std::string)
{
    switch (row) {
    case 0:
        return formatString("%s (%s)", m_message->shortName().c_str(), m_message->messageIdText().c_str());
    case 1:
        return m_message->longName();
    case 2:
        return formatString("%s, %u data fields", m_message->identityText().c_str(), m_message->decodedFieldCount());
    case 3: {
        // The code is 0 for anything but a response, so commands and plain messages leave this row
        // blank. The sign picks the wording: -5 starts with "Error code -5 = " and 5 with "Warning
        // code 5 = ".
        const std::int32_t code = m_message->errorCode();
        if (code == 0)
            return {};
        std::string text = formatString(code < 0 ? "Error code %i = " : "Warning code %i = ", code);
        // The limit of 100 characters applies to the description alone, not to the prefix; a
        // shorter description is kept whole.
        return text + std::string(CommonLib::errorCodeText(code)).substr(0, kMaxErrorText);
    }
    default:
        return "Bad row";
    }
}

BemFieldsGridTableAdapter::BemFieldsGridTableAdapter(std::shared_ptr<BSTMsg> message)
    : GridTable("fields", "BEM data payload", true)
    , m_message(std::move(message))
{
    // The row count is taken once, which holds because the message and its decoded fields do not
    // change afterwards.
    setRowCount(m_message->rowCount());
    setColumnNames({ "Field", "Name", "Data", "Units" });
}

std::string BemFieldsGridTableAdapter::cellText(std::size_t row, std::string column)
{
    if (row >= rowCount())
        return kBemRowOutOfRange;
    const auto index = static_cast<unsigned>(row);
    // Without decoded fields each row is one payload byte, numbered from 0, whereas decoded fields
    // are numbered from 1. Repeated fields show the same number in each pass here.
    if (const BSTMsg::Field* field = m_message->fieldAt(index)) {
        if (column == "Field")
            return formatString("%u", field->number);
        if (column == "Name")
            return field->name.empty() ? "Message exhausted" : field->name;
        if (column == "Data")
            return m_message->fieldText(*field);
        if (column == "Units")
            return {};
        return kBemColumnOutOfRange;
    }
    if (column == "Field")
        return formatString("%u", index);
    if (column == "Name" || column == "Units")
        return {};
    // Two digits at least, so a byte of 10 shows as 0x0A.
    if (column == "Data")
        return formatString("0x%02X", static_cast<unsigned>(m_message->payloadByte(row)));
    return kBemColumnOutOfRange;
}

// Judges the position alone; a cell of the truncation entry is "Valid" too.
std::string BemFieldsGridTableAdapter::cellMetaData(std::size_t row, std::size_t column)
{
    return row < rowCount() && column < columnCount() ? "Valid" : "Error";
}

} // namespace QuorKitLib
