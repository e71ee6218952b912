/*
 * Builds message objects from frames, views or BST records and answers the windows' and the wire's
 * questions about them. The constructors copy the payload into the inherited record. The name,
 * field, grid cell and key calls go through ensureDecoded, which looks up the PGN definition and
 * builds the field list once. The plain column texts skip that step and format a view of the frame
 * instead. Comparing two messages needs the field list too, since it tells which differing bits
 * may be ignored.
 */
#include "model/messages/N2KMsg.h"

#include "common/format/SafeFormat.h"
#include "common/ticks/TickCounter.h"
#include "model/messages/BstN2KDecode.h"
#include "model/messages/N2KMsgGridAdapter.h"
#include "model/messages/QuorZoz.h"
#include "standards/tables/LibN2K.h"

#include <cstring>

namespace {

constexpr std::uint32_t kIsoAcknowledgementPgn = 59392;
// Rows compared with a field's ddIndex; sameContent tolerates differences in fields of these two
// kinds.
constexpr std::uint16_t kReservedFieldRow = 1;
constexpr std::uint16_t kSequenceIdRow = 56;
constexpr std::uint8_t kNoInstanceField = 0xFF;
constexpr std::uint8_t kBstN2KSendId = 148;
// Room for the 9 header bytes that toZoz writes plus the longest payload, 223 bytes.
constexpr std::uint64_t kBstN2KCapacity = 232;

// List column kinds of the message lists.
constexpr std::uint32_t kColumnPgnTitle = 5;
constexpr std::uint32_t kColumnSize = 8;
constexpr std::uint32_t kColumnData = 9;
constexpr std::uint32_t kColumnPgn = 10;
constexpr std::uint32_t kColumnSource = 11;
constexpr std::uint32_t kColumnDestination = 12;
constexpr std::uint32_t kColumnPriority = 13;

} // namespace

N2KMsg::N2KMsg(const N2KMsgView& view)
    : N2KMsg_s {}
{
    // A length equal to the capacity is refused too. The early return leaves the zeroed record
    // from the initialiser, so PGN and length read 0.
    if (view.length == 0 || view.data == nullptr || view.length >= kN2KMsgCapacity)
        return;
    timestamp = view.timestamp;
    PGN = view.PGN;
    priority = view.priority;
    source = view.source;
    destination = view.destination;
    N2KMsg_s::length = view.length;
    std::memcpy(N2KMsg_s::data, view.data, view.length);
}

N2KMsg::N2KMsg(const N2KMsg_s& frame)
    : N2KMsg_s {}
{
    // Unlike the view constructor, this one lets length 0 through, so a frame without payload
    // keeps its PGN and addresses.
    if (frame.length >= kN2KMsgCapacity)
        return;
    timestamp = frame.timestamp;
    PGN = frame.PGN;
    priority = frame.priority;
    source = frame.source;
    destination = frame.destination;
    N2KMsg_s::length = frame.length;
    std::memcpy(N2KMsg_s::data, frame.data, frame.length);
}

// The field list and grid are left out because each N2KFieldInfo points back to the message it was
// decoded from; copied entries would refer to the other object.
N2KMsg::N2KMsg(const N2KMsg& other)
    : N2KMsg_s(static_cast<const N2KMsg_s&>(other))
    , IGridRender()
    , RenderBaseProps()
    , IListRender()
    , IMessageObject()
    , m_valid(other.m_valid)
{
}

N2KMsg::N2KMsg(const QuorZoz& bst)
    : N2KMsg_s {}
{
    // The decoder writes straight into this record and returns 0 on success. The length is checked
    // as well, because later reads rely on it staying below the capacity.
    if (bst_decodeN2KMessage(bst.record(), this) == 0 && N2KMsg_s::length < kN2KMsgCapacity) {
        m_valid = 1;
        return;
    }
    N2KMsg_s::length = 0;
    timestamp = 0;
}

N2KMsg::~N2KMsg() = default;

N2KMsgView N2KMsg::frame() const
{
    N2KMsgView view;
    N2KMsg_fillDecodeView(this, &view);
    return view;
}

void N2KMsg::stampNow()
{
    timestamp = tickCount();
}

void N2KMsg::ensureDecoded()
{
    if (m_decoded)
        return;
    // The lookup must come first: decodeFields reads m_pgnDefinition and, for a group function,
    // replaces it with that function's layout. The flag is set last, so an exception leaves the
    // message to be decoded again on the next call.
    m_pgnDefinition = LibN2K_findPGN(PGN);
    decodeFields();
    m_decoded = true;
}

const LibN2KPGN_s* N2KMsg::pgnDefinition()
{
    ensureDecoded();
    return m_pgnDefinition;
}

unsigned N2KMsg::fieldCount()
{
    ensureDecoded();
    return m_pgnDefinition != nullptr ? static_cast<unsigned>(m_fields.size()) : 0;
}

N2KFieldInfo* N2KMsg::fieldAt(unsigned index)
{
    // fieldCount decodes on demand, so m_fields is filled before it is indexed. The pointer refers
    // into that vector and must not outlive the message.
    return index < fieldCount() ? &m_fields[index] : nullptr;
}

std::string N2KMsg::name()
{
    const LibN2KPGN_s* definition = pgnDefinition();
    if (definition == nullptr || definition->name == nullptr)
        return formatString("Unknown PGN (%u)", PGN);
    return definition->name;
}

bool N2KMsg::sameContent(const N2KMsg& other)
{
    // Asking for fields may decode, which a const message cannot do, so a copy is queried in place
    // of other.
    N2KMsg copy(other);
    if (copy.PGN != PGN)
        return false;
    ensureDecoded();
    const std::uint32_t n = N2KMsg_s::length;
    const std::uint32_t m = copy.N2KMsg_s::length;
    // Only other may be the longer one, and its last decoded field must be a sequence field. With
    // 8 bytes here and 9 there, the loop below compares the first 8.
    if (m == n + 1) {
        const unsigned count = copy.fieldCount();
        const N2KFieldInfo* last = count > 0 ? copy.fieldAt(count - 1) : nullptr;
        if (last == nullptr || last->fieldRow() == nullptr || last->fieldRow()->ddIndex != kSequenceIdRow)
            return false;
    } else if (m != n) {
        return false;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t mine = N2KMsg_s::data[i];
        const std::uint8_t theirs = copy.N2KMsg_s::data[i];
        if (mine == theirs)
            continue;
        bool excused = false;
        for (const N2KFieldInfo& field : m_fields) {
            const LibN2KPGNField_s* row = field.fieldRow();
            if (row == nullptr || (row->ddIndex != kReservedFieldRow && row->ddIndex != kSequenceIdRow))
                continue;
            // Only a field of 1 to 8 bits that starts in this byte can excuse the difference.
            if (row->bitOffset / 8u != i || row->bitLength > 8 || row->bitLength == 0)
                continue;
            // For bitOffset 11 and bitLength 3, the byte is 1, 0xFF >> 5 gives 0x07, shifted left
            // by 3 gives 0x38, and the mask keeps 0xC7 for the comparison.
            const unsigned fieldBits = (0xFFu >> (8 - row->bitLength)) << (row->bitOffset % 8);
            const auto mask = static_cast<std::uint8_t>(~fieldBits);
            // One field has to account for the whole difference; the masks of several fields are
            // not combined.
            if ((mine & mask) == (theirs & mask)) {
                excused = true;
                break;
            }
        }
        if (!excused)
            return false;
    }
    return true;
}

std::uint32_t N2KMsg::rejectedPgn() const
{
    // A first byte of 0 is a positive acknowledgement, so nothing was refused.
    if (PGN != kIsoAcknowledgementPgn || N2KMsg_s::length != 8 || N2KMsg_s::data[0] == 0)
        return 0;
    const std::uint8_t* d = N2KMsg_s::data;
    // The PGN is stored low byte first: 00 EE 00 in bytes 5 to 7 gives 0xEE00, which is 60928.
    return static_cast<std::uint32_t>(d[5]) | static_cast<std::uint32_t>(d[6]) << 8
        | static_cast<std::uint32_t>(d[7]) << 16;
}

std::string N2KMsg::oneLineText() const
{
    const N2KMsgView view = frame();
    return N2KView_oneLineText(&view);
}

std::string N2KMsg::pgnText(bool hex) const
{
    const N2KMsgView view = frame();
    return N2KView_pgnText(&view, hex);
}

std::string N2KMsg::sourceText(bool hex) const
{
    const N2KMsgView view = frame();
    return N2KView_sourceText(&view, hex);
}

std::string N2KMsg::destinationText(bool hex) const
{
    const N2KMsgView view = frame();
    return N2KView_destinationText(&view, hex);
}

std::string N2KMsg::priorityText(bool hex) const
{
    const N2KMsgView view = frame();
    return N2KView_priorityText(&view, hex);
}

std::string N2KMsg::sizeText(bool hex) const
{
    const N2KMsgView view = frame();
    return N2KView_sizeText(&view, hex);
}

std::string N2KMsg::dataText(bool hex, bool comma) const
{
    const N2KMsgView view = frame();
    return N2KView_dataText(&view, hex, comma);
}

std::string N2KMsg::key()
{
    const LibN2KPGN_s* definition = pgnDefinition();
    unsigned instance = 0;
    // The instance byte is read only where the payload holds it.
    if (definition != nullptr && definition->instanceField != kNoInstanceField
        && definition->instanceField < N2KMsg_s::length)
        instance = N2KMsg_s::data[definition->instanceField];
    // PGN 127250 with instance 0 from source 0x23 to 0xFF gives "p127250_i000_s23_dFF". Messages
    // without an instance byte also use 000.
    return formatString(
        "p%06u_i%03u_s%02X_d%02X", PGN, instance, static_cast<unsigned>(source), static_cast<unsigned>(destination));
}

std::shared_ptr<QuorZoz> N2KMsg::toZoz()
{
    auto zoz = std::make_shared<QuorZoz>(kBstN2KCapacity);
    // The second byte counts what follows it: 7 more header bytes and the payload, so 8 data bytes
    // give 15. The PGN goes low byte first, 127250 (0x1F112) as 12 F1 01. The timestamp is not
    // sent.
    const std::uint8_t header[9] = {
        kBstN2KSendId,
        static_cast<std::uint8_t>(N2KMsg_s::length + 7),
        static_cast<std::uint8_t>(priority & 7),
        static_cast<std::uint8_t>(PGN),
        static_cast<std::uint8_t>(PGN >> 8),
        static_cast<std::uint8_t>((PGN >> 16) & 3),
        destination,
        source,
        static_cast<std::uint8_t>(N2KMsg_s::length),
    };
    zoz->append(header, sizeof header);
    zoz->append(N2KMsg_s::data, N2KMsg_s::length);
    return zoz;
}

std::shared_ptr<CommonLib::IGrid> N2KMsg::grid()
{
    if (!m_grid)
        m_grid = std::make_shared<N2KMsgGridAdapter>(*this, nullptr);
    return m_grid;
}

std::string N2KMsg::title(unsigned line)
{
    switch (line) {
    case 0:
        return formatString("PGN %u (%05X)", PGN, PGN);
    case 1:
        return name();
    case 2:
        if (destination == kN2KGlobalAddress)
            return formatString("Source address %u to Global, at priority %u", static_cast<unsigned>(source),
                static_cast<unsigned>(priority));
        return formatString("Source address %u to %u, at priority %u", static_cast<unsigned>(source),
            static_cast<unsigned>(destination), static_cast<unsigned>(priority));
    case 3:
        return formatString("Number of fields = %u", rowCount());
    default:
        return "Bad row";
    }
}

std::string N2KMsg::rowName(unsigned row)
{
    return formatString("field = %d", static_cast<int>(row));
}

std::string N2KMsg::columnTitle(unsigned column)
{
    switch (column) {
    case 0:
        return "Fld";
    case 1:
        return "Name";
    case 2:
        return "Value";
    case 3:
        return "Units";
    default:
        return "None";
    }
}

// Columns are found by heading text, so these strings must match those columnTitle returns. Units
// stay blank when the value text already carries them.
std::string N2KMsg::cellText(unsigned row, const std::string& heading)
{
    const N2KFieldInfo* field = fieldAt(row);
    if (field == nullptr)
        return "Row Out Of Range";
    if (heading == "Fld")
        return field->numberText();
    if (heading == "Name")
        return field->name();
    if (heading == "Value")
        return field->valueText(false);
    if (heading == "Units")
        return field->unitsInValue() ? std::string() : field->unitsText(false);
    return "Column Out Of Range";
}

std::string N2KMsg::listText(const ListColumn& column)
{
    switch (column.kind) {
    case kColumnPgnTitle:
        return formatString("PGN %u (%05X)", PGN, PGN);
    case kColumnSize:
        return sizeText(false);
    case kColumnData:
        return dataText(true, false);
    case kColumnPgn:
        return pgnText(false);
    case kColumnSource:
        return sourceText(false);
    case kColumnDestination:
        return destinationText(false);
    case kColumnPriority:
        return priorityText(false);
    default:
        return std::string();
    }
}
