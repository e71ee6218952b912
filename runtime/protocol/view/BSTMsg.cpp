/*
 * Reads one message buffer as a header, a library definition and a list of fields, and turns these
 * into the texts of a grid and a list. Each stage runs on first need and sets a flag: the text
 * methods go through definition() to parseHeader(), and for fields on through decodeFields().
 * Members such as m_form, m_messageId and m_payloadStart hold just their defaults until
 * parseHeader() has run, so a method must first call something that triggers it. Nothing clears
 * the flags, so the results stand for the life of the object.
 */
#include "runtime/protocol/view/BSTMsg.h"

#include "common/errors/QuorErr.h"
#include "common/format/SafeFormat.h"
#include "common/models/IdentifierNames.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/view/BstFieldText.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

constexpr const char* kUnknownName = "BST/BEM Unknown";
constexpr const char* kTruncatedName = "Message truncated/incomplete";

// The definition every truncated walk ends with; its name is carried by the entry, so views
// never share a changing record.
constexpr BstFieldDef kTruncationField = { 0, BSTK_NULL, 0, kTruncatedName };

bool isResponseBstId(std::uint8_t id)
{
    return id == 0xA0 || id == 0xA2 || id == 0xA3 || id == 0xA5 || id == 0xA7 || id == 0xA9;
}

// 0xA9 is in this list and in the response list. parseHeader() tests for a response first, so a
// complete 0xA9 message of 14 bytes or more is a response, and a shorter complete one of at least
// 3 bytes is a command.
bool isCommandBstId(std::uint8_t id)
{
    return id == 0xA1 || id == 0xA4 || id == 0xA6 || id == 0xA8 || id == 0xA9;
}

} // namespace

BSTMsg::BSTMsg(const QuorZoz& message)
    : m_message(message)
{
}

// Sorts the message into one of the three forms and finds where its payload starts and ends. A
// message that passes neither BEM test is treated as PLAIN_BST even with a BEM id: 0xA0 with 10
// bytes gets the message id 0xA0FF.
void BSTMsg::parseHeader()
{
    if (m_headerParsed)
        return;
    m_headerParsed = true;
    const std::uint8_t* b = m_message.data();
    const std::size_t length = this->length();
    // An empty message reads as id 0, and a one-byte message as store length 0.
    const std::uint8_t bstId = length > 0 ? b[0] : 0;
    const std::size_t storeLength = length > 1 ? b[1] : 0;
    // The store length counts what follows the first two bytes, so 3 bytes with a store length of
    // 1 are just complete.
    const bool complete = length >= storeLength + 2;
    std::size_t announced = 0;
    if (length > 13 && isResponseBstId(bstId) && complete) {
        BemHeader header {};
        bem_decodeResponseHeader(m_message.record(), &header);
        m_form = BEM_RESPONSE;
        m_messageId = header.messageId;
        m_part = static_cast<std::uint8_t>(header.sequence);
        m_modelId = static_cast<std::uint16_t>(header.modelId);
        m_serialId = header.serialId;
        m_errorCode = static_cast<std::uint32_t>(header.errorCode);
        m_payloadStart = kBemResponseHeaderSize;
        // Twelve of the bytes that the store length counts belong to the header, so 20 announces
        // 8. The result is kept to one byte: a store length of 5 wraps to 249, which the minimum
        // at the end cuts down to the bytes present.
        announced = (storeLength - 12) & 0xFF;
    } else if (length > 2 && isCommandBstId(bstId) && complete) {
        m_form = BEM_COMMAND;
        // The BST id is the high byte and the third byte of the message the low one: 0xA1 with
        // 0x10 gives 0xA110.
        m_messageId = std::uint32_t { bstId } << 8 | b[2];
        m_part = 1;
        m_payloadStart = 3;
        announced = (storeLength - 1) & 0xFF;
    } else {
        m_form = PLAIN_BST;
        // Other ids get 0xFF as low byte, so 0x93 becomes 0x93FF. For 0xC1 the third byte takes
        // that place, or 0 if there is none; it also stays the first byte of the payload, which
        // starts at 2.
        m_messageId = bstId == 0xC1 ? 0xC100u + (length > 2 ? b[2] : 0) : std::uint32_t { bstId } << 8 | 0xFF;
        m_part = 1;
        m_payloadStart = 2;
        announced = storeLength;
    }
    // A store length that announces more than arrived (or wraps below the header) must not
    // send any read past the message.
    const std::size_t present = length > m_payloadStart ? length - m_payloadStart : 0;
    m_payloadLength = std::min(announced, present);
}

BSTMsg::Form_e BSTMsg::form()
{
    parseHeader();
    return m_form;
}

std::uint32_t BSTMsg::messageId()
{
    parseHeader();
    return m_messageId;
}

std::uint8_t BSTMsg::part()
{
    parseHeader();
    return m_part;
}

std::uint16_t BSTMsg::modelId()
{
    parseHeader();
    return m_modelId;
}

std::uint32_t BSTMsg::serialId()
{
    parseHeader();
    return m_serialId;
}

std::int32_t BSTMsg::errorCode()
{
    parseHeader();
    // The code is stored unsigned and becomes signed again here, so 0xFFFFFFFF comes out as -1.
    return m_form == BEM_RESPONSE ? static_cast<std::int32_t>(m_errorCode) : 0;
}

const BstMessageDef* BSTMsg::definition()
{
    // Null is a valid result of the search, so a flag and not the pointer tells whether it was
    // done; otherwise an unknown message would be looked up again on each call.
    if (!m_definitionLooked) {
        parseHeader();
        m_definition = bstFindMessage(m_messageId, m_part);
        m_definitionLooked = true;
    }
    return m_definition;
}

std::size_t BSTMsg::payloadLength()
{
    parseHeader();
    return m_payloadLength;
}

std::uint8_t BSTMsg::payloadByte(std::size_t offset)
{
    // The length test must come first: payloadLength() parses the header, which sets
    // m_payloadStart.
    return offset < payloadLength() ? m_message.data()[m_payloadStart + offset] : 0xFF;
}

std::vector<std::uint8_t> BSTMsg::payload()
{
    const std::size_t n = payloadLength();
    if (n == 0)
        return {};
    const std::uint8_t* first = m_message.data() + m_payloadStart;
    return std::vector<std::uint8_t>(first, first + n);
}

// Walks the definitions and the payload side by side, one entry per field. A definition with a
// group size is a count: the definitions after it, as many as that size, are repeated that many
// times and then skipped. With a count of 2 at index 2 and a group size of 2, the indexes 3, 4, 3,
// 4 follow, and the walk goes on at 5.
void BSTMsg::decodeFields()
{
    if (m_fieldsDecoded)
        return;
    m_fieldsDecoded = true;
    const BstMessageDef* def = definition();
    if (def == nullptr)
        return;
    const std::size_t length = payloadLength();
    const std::uint8_t* data = length > 0 ? m_message.data() + m_payloadStart : nullptr;
    std::size_t offset = 0;

    // Adds the entry of definition index, or the truncation entry when the payload or the
    // definitions have run out; false once the walk must stop.
    const auto add = [&](std::uint32_t index, unsigned pass, unsigned position) {
        if (index >= def->fieldCount) {
            m_fields.push_back({ index + 1, offset, &kTruncationField, pass, position, kTruncatedName });
            return false;
        }
        const BstFieldDef& field = def->fields[index];
        if (offset >= length) {
            m_fields.push_back({ index + 1, offset, &kTruncationField, pass, position,
                field.name != nullptr ? field.name : kTruncatedName });
            return false;
        }
        m_fields.push_back({ index + 1, offset, &field, pass, position, field.name != nullptr ? field.name : "" });
        if (field.kind == BSTK_SIZED_ARRAY) {
            // The size is the single byte before the array: 4 at offset 5 moves the walk from 6 to
            // 10. An array at offset 0 has no such byte and counts as empty.
            const std::size_t size = offset > 0 ? data[offset - 1] : 0;
            if (size <= length - offset)
                offset += size;
        } else {
            offset += field.size;
        }
        return true;
    };

    for (std::uint32_t i = 0; i < def->fieldCount;) {
        // add() moves the offset on, so the place of a possible count is kept beforehand.
        const std::size_t countOffset = offset;
        if (!add(i, 0, 0))
            return;
        const std::uint32_t groupSize = def->fields[i].groupSize;
        ++i;
        if (groupSize == 0)
            continue;
        // add() returned true, so countOffset lies inside the payload. Just the first byte of the
        // count field is used, and a count of 0 skips the whole group.
        const unsigned passes = data[countOffset];
        for (unsigned pass = 1; pass <= passes; ++pass) {
            for (std::uint32_t j = 0; j < groupSize; ++j) {
                if (!add(i + j, pass, j + 1))
                    return;
            }
        }
        i += groupSize;
    }
}

// The pointer stays valid as long as this object, because m_fields no longer changes once decoded.
const BSTMsg::Field* BSTMsg::fieldAt(unsigned row)
{
    decodeFields();
    return row < m_fields.size() ? &m_fields[row] : nullptr;
}

unsigned BSTMsg::decodedFieldCount()
{
    decodeFields();
    return static_cast<unsigned>(m_fields.size());
}

// The field must come from this same message, since its offset refers to this payload. The model
// id passed along is 0 unless the message is a response.
std::string BSTMsg::fieldText(const Field& field)
{
    const std::size_t length = payloadLength();
    const std::uint8_t* data = length > 0 ? m_message.data() + m_payloadStart : nullptr;
    return bstFieldText(field.definition->kind, data, length, field.offset, modelId());
}

std::string BSTMsg::shortName()
{
    const BstMessageDef* def = definition();
    return def != nullptr && def->shortName != nullptr ? def->shortName : kUnknownName;
}

std::string BSTMsg::longName()
{
    const BstMessageDef* def = definition();
    return def != nullptr && def->longName != nullptr ? def->longName : "Not found in BST Message Library";
}

std::string BSTMsg::identityText()
{
    switch (form()) {
    case BEM_RESPONSE:
        return formatString("%s, Serial ID %u", CommonLib::modelName(m_modelId), m_serialId);
    case BEM_COMMAND:
        return "Application";
    default:
        return "Unknown Model ID";
    }
}

std::string BSTMsg::messageIdText()
{
    if (definition() == nullptr)
        return formatString("0x%04X::%u", m_messageId, static_cast<unsigned>(m_part));
    switch (m_form) {
    case BEM_RESPONSE:
        return formatString("BEM Response 0x%04X::%u", m_messageId, static_cast<unsigned>(m_part));
    case BEM_COMMAND:
        return formatString("BEM Command 0x%04X::%u", m_messageId, static_cast<unsigned>(m_part));
    default:
        return formatString("BST 0x%02X", m_messageId);
    }
}

std::string BSTMsg::title(unsigned line)
{
    const bool known = definition() != nullptr;
    // m_form and m_errorCode can be read directly because definition() has parsed the header by
    // now.
    const bool reportsError = known && m_form == BEM_RESPONSE && m_errorCode != 0;
    switch (line) {
    case 0:
        return shortName();
    case 1:
        return known ? messageIdText() : formatString("Invalid Message ID = 0x%X", m_messageId);
    case 2:
        return known ? longName() : std::string();
    case 3:
        return known ? identityText() : std::string();
    case 4:
        return reportsError ? formatString("Error code = %i", errorCode()) : std::string();
    case 5:
        return reportsError ? formatString("  => %s", CommonLib::errorCodeText(errorCode())) : std::string();
    default:
        return "Bad row";
    }
}

// Falls back to one row per payload byte when there is no definition or the definition has no
// fields. A known message with an empty payload still gets one row if its definition has fields,
// the truncation entry.
unsigned BSTMsg::rowCount()
{
    const unsigned decoded = decodedFieldCount();
    return definition() != nullptr && decoded > 0 ? decoded : static_cast<unsigned>(payloadLength());
}

std::string BSTMsg::rowName(unsigned row)
{
    return formatString("field = %d", static_cast<int>(row));
}

std::string BSTMsg::columnTitle(unsigned column)
{
    static constexpr const char* kTitles[] = { "Fld", "Name", "Data" };
    return column < 3 ? kTitles[column] : "None";
}

std::string BSTMsg::cellText(unsigned row, const std::string& heading)
{
    if (const Field* field = fieldAt(row)) {
        // The fifth definition shows "5" outside a group, and "5.2.1" as first member of its group
        // in the second pass.
        if (heading == "Fld")
            return field->pass == 0 ? formatString("%u", field->number)
                                    : formatString("%u.%u.%u", field->number, field->pass, field->position);
        if (heading == "Name")
            return field->name.empty() ? "Message exhausted" : field->name;
        if (heading == "Data")
            return fieldText(*field);
        return {};
    }
    if (row >= rowCount())
        return "Row Out Of Range";
    if (heading == "Index")
        return formatString("%u", row);
    const bool present = row < length();
    const unsigned byte = present ? m_message.data()[row] : 0;
    if (heading == "Hex")
        return present ? formatString("0x%X", byte) : std::string();
    if (heading == "Decimal")
        return present ? formatString("%u", byte) : std::string();
    if (heading == "Char")
        return present && byte > 31 ? std::string(1, static_cast<char>(byte)) : std::string();
    return {};
}

std::string BSTMsg::listText(const ListColumn& column)
{
    switch (column.kind) {
    case 5:
        return shortName();
    case 7:
        return "Interval??";
    case 8:
        // Length and bytes cover the whole message with its header, not just the payload.
        return formatString("%zu", length());
    case 9:
        return hexPairsText(bytes(), length(), " ");
    default:
        return {};
    }
}

} // namespace QuorKitLib
