/*
 * Holds one NMEA 0183 sentence and serves it to lists, grids and senders. The constructors store
 * the sentence, and parse then cuts a second copy into fields, looks up the definition by
 * formatter and lists the values. The stored copy stays whole, because the splitter overwrites
 * separators and sending or copying needs the original characters. The split result and the field
 * list point into this very object, which is why copying parses again instead of copying members.
 */
#include "model/messages/N183Msg.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/format/SafeFormat.h"
#include "model/messages/N183MsgGridAdapter.h"
#include "model/messages/QuorZoz.h"
#include "standards/tables/CN183Lib.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kBstN183Id = 157;
constexpr std::uint32_t kBstN183MaxText = 250;
// Leaves room for the id byte, the length byte and 250 characters, 252 bytes in all.
constexpr std::uint64_t kBstN183Capacity = 255;
constexpr unsigned kFieldTextLimit = 100;
constexpr std::size_t kN183FieldsReserved = 20;
// Means that no repeating group has been met. It differs from 0, which means that the group is
// finished.
constexpr std::uint32_t kN183NoGroupYet = 255;

// List column kinds of the message lists.
constexpr std::uint32_t kColumnTalker = 3;
constexpr std::uint32_t kColumnFormatter = 4;
constexpr std::uint32_t kN183ColumnSize = 8;
constexpr std::uint32_t kN183ColumnData = 9;

} // namespace

N183Msg::N183Msg(const N183SentenceView& view)
{
    // Starts from an empty record, so that a rejected sentence still leaves length 0 and a
    // terminated text for parse.
    take(0, nullptr, 0);
    if (view.text != nullptr && view.length >= 1 && view.length <= kN183MaxSentence)
        take(view.timestamp, view.text, view.length);
    parse();
}

N183Msg::N183Msg(const N183SentenceRecord& record)
{
    take(0, nullptr, 0);
    if (record.length >= 1 && record.length <= kN183MaxSentence)
        take(record.timestamp, record.text, record.length);
    parse();
}

// Member-wise copying would leave the view, the split fields and the list entries pointing into
// the other message. The grid stays empty too, so a grid adapter can copy a message without making
// another adapter.
N183Msg::N183Msg(const N183Msg& other)
    : IGridRender()
    , RenderBaseProps()
    , IListRender()
    , IMessageObject()
{
    take(other.m_sentence.timestamp, other.m_sentence.text, other.m_sentence.length);
    parse();
}

N183Msg::~N183Msg() = default;

// The length may be at most 399, since the NUL goes to text[length] in a 400-character block; the
// callers check this. A length of 0 allows a null text.
void N183Msg::take(std::uint32_t timestamp, const char* text, std::uint64_t length)
{
    m_sentence.timestamp = timestamp;
    m_sentence.length = static_cast<std::uint32_t>(length);
    if (length > 0)
        std::memcpy(m_sentence.text, text, length);
    m_sentence.text[length] = 0;
}

void N183Msg::parse()
{
    if (m_parsed)
        return;
    m_working.timestamp = m_sentence.timestamp;
    m_working.length = m_sentence.length;
    // The extra character is the NUL; a sentence of 399 characters fills the block exactly.
    std::memcpy(m_working.text, m_sentence.text, m_sentence.length + 1);
    n183_sentence_buffer(&m_working, &m_view);
    // The tokenizer must run before the splitter, which starts at the position it finds. An empty
    // sentence passes through all the steps and ends with no fields.
    n183_tokenize_record(&m_split, &m_view);
    n183_split_fields(&m_split);
    m_definition = CN183Lib_findSentence(static_cast<std::int32_t>(n183_formatter_code(&m_split)));
    m_parsed = true;
    buildFieldList();
}

// Walks the table rows and steps back to the start of the first repeating group while repeats
// remain. With three rows, a group of two starting at row 1, a maximum of 3 and five fields
// received, the quotient (5 - 1) / 2 gives two rounds: rows 0, 1, 2, 1, 2 at positions 1 to 5 if
// each spans one field.
void N183Msg::buildFieldList()
{
    m_fields.clear();
    m_fields.reserve(kN183FieldsReserved);
    if (m_definition == nullptr || m_definition->firstField == nullptr)
        return;
    const CN183Field_s* rows = m_definition->firstField;
    const std::uint32_t k = m_definition->fieldCount;
    std::uint32_t d = 0;
    std::uint32_t position = 1;
    std::uint32_t repeats = kN183NoGroupYet;
    std::uint32_t groupSize = 0;
    std::uint32_t groupStart = 0;
    while (d < k) {
        const CN183Field_s& row = rows[d];
        N183FieldInfo field(this);
        field.assign(position, &row);
        // Only the first group is set up, because repeats never returns to its start mark. The
        // test for a nonzero size also keeps the division below valid.
        if (row.repeatSize != 0 && repeats == kN183NoGroupYet) {
            groupSize = row.repeatSize;
            groupStart = d;
            // Unsigned on purpose: fewer fields than the group's start gives a huge quotient,
            // which the repeat maximum then bounds.
            repeats = std::min<std::uint32_t>(row.repeatMaximum, (m_split.fieldCount - d) / groupSize);
        }
        ++d;
        // A count of 0 from the start skips this block, so the group's rows are still listed once,
        // with empty values where the sentence has no fields.
        if (repeats != 0 && repeats != kN183NoGroupYet && d == groupStart + groupSize) {
            --repeats;
            if (repeats != 0)
                d = groupStart;
        }
        // Moves past companion fields as well, so the next row starts on its own data.
        position += N183FieldInfo::span(row);
        m_fields.push_back(field);
    }
}

std::string N183Msg::sentenceName() const
{
    if (m_definition == nullptr || m_definition->name == nullptr)
        return "No name available";
    return m_definition->name;
}

std::string N183Msg::lengthText() const
{
    return formatString("%u", m_sentence.length);
}

std::string N183Msg::fieldText(int i) const
{
    if (i < 0)
        return std::string();
    return n183_field_text(&m_split, static_cast<std::uint32_t>(i));
}

// Joins the split fields again, as the working copy has NULs in place of its commas. A sentence
// "$GPABC,1,2*5A" gives "1,2", without address or checksum.
std::string N183Msg::dataText() const
{
    SafeFormat text;
    text.append("", 0);
    for (std::uint32_t i = 0; i < m_split.fieldCount; ++i) {
        if (i > 0)
            text.append(",", 1);
        text.append(n183_field_text(&m_split, i), kFieldTextLimit);
    }
    return text.str();
}

// The pointer goes into the field vector and is valid until the list is built again or the message
// ends.
const N183FieldInfo* N183Msg::fieldAt(unsigned index) const
{
    return index < m_fields.size() ? &m_fields[index] : nullptr;
}

std::string N183Msg::key()
{
    return formatString("%s_%s", m_split.talker, m_split.formatter);
}

std::shared_ptr<QuorZoz> N183Msg::toZoz()
{
    // The limit also guarantees that the length fits the single byte written below.
    if (m_sentence.length > kBstN183MaxText)
        throw CommonLib::QuorErr(QVN_ERR_BUFFER_DID_NOT_FIT,
            formatString("NMEA 0183 sentence of %u characters does not fit a BST message", m_sentence.length),
            "N183Msg::toZoz");
    auto zoz = std::make_shared<QuorZoz>(kBstN183Capacity);
    zoz->appendByte(kBstN183Id);
    zoz->appendByte(static_cast<std::uint8_t>(m_sentence.length));
    // Sends the uncut copy, so commas and checksum go out as they were received.
    zoz->append(m_sentence.text, m_sentence.length);
    return zoz;
}

// Made on first use. The adapter works on its own copy of the message, so there is no ownership
// cycle and a grid that a caller keeps may outlive this message.
std::shared_ptr<CommonLib::IGrid> N183Msg::grid()
{
    if (!m_grid)
        m_grid = std::make_shared<N183MsgGridAdapter>(*this);
    return m_grid;
}

std::string N183Msg::title(unsigned line)
{
    switch (line) {
    case 0:
        return "Formatter " + formatter();
    case 1:
        return sentenceName();
    case 2:
        return formatString("Length = %d", static_cast<int>(m_sentence.length));
    case 3:
        return formatString("Number of fields = %u", rowCount());
    default:
        return "Error in title row";
    }
}

// Counts list rows from 0, whereas the "Field" cell shows the sentence field number, which starts
// at 1 and can jump by more than one.
std::string N183Msg::rowName(unsigned row)
{
    return formatString("Field = %d", static_cast<int>(row));
}

std::string N183Msg::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return "Field";
    case 1:
        return "Name";
    case 2:
        return "Data";
    case 3:
        return "Units";
    default:
        return "Error";
    }
}

// Cells are chosen by heading text, so these strings must stay equal to those of columnTitle.
std::string N183Msg::cellText(unsigned row, const std::string& heading)
{
    const N183FieldInfo* field = fieldAt(row);
    if (field == nullptr)
        return "Row out of range";
    if (heading == "Field")
        return field->numberText();
    if (heading == "Name")
        return field->name();
    if (heading == "Data")
        return field->valueText();
    if (heading == "Units")
        return field->unitsInValue() ? std::string() : field->unitsText();
    return "Column out of range";
}

std::string N183Msg::listText(const ListColumn& column)
{
    switch (column.kind) {
    case kColumnTalker:
        return talker();
    case kColumnFormatter:
        return formatter();
    case kN183ColumnSize:
        return lengthText();
    case kN183ColumnData:
        return dataText();
    default:
        return std::string();
    }
}
