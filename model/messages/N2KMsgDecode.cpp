// Building the field list of an NMEA 2000 message from its PGN's field definitions.

#include "model/messages/N2KMsg.h"

#include <array>

#include "standards/tables/LibN2K.h"
#include "standards/tables/generated/N2KTableSizes.h"

namespace {

constexpr std::uint32_t kFieldsReserved = 30;
constexpr std::uint16_t kDscSymbolStringRow = 15;
constexpr std::uint16_t kBinaryBitFieldRow = 141;
constexpr std::uint16_t kVariableBits = 0xFFFF;
constexpr std::uint8_t kNoCountField = 0xFF;
constexpr std::uint32_t kNoGroupYet = 255;
constexpr std::uint32_t kUntilPayloadEnds = 254;
constexpr std::uint32_t kProprietaryAddressedFastPacket = 126720;
constexpr std::uint32_t kPgnListGroupFunction = 126464;
constexpr std::uint32_t kGroupFunction = 126208;
constexpr std::uint8_t kFirstReadWriteFunction = 3; // Read Fields .. Write Fields Reply
// Fields 2-4 of the read and write group functions (manufacturer, reserved bits, industry)
// are sent only for a proprietary PGN.
constexpr std::uint32_t kFirstMakerField = 2;
constexpr std::uint32_t kLastMakerField = 4;
constexpr std::uint32_t kNotMet = 0xFFFFFFFF;
// Manufacturer code, reserved bits and industry group lead every proprietary PGN.
constexpr std::uint32_t kProprietaryHeaderFields = 3;

// The value of a group-function pair whose type cannot be known (a proprietary PGN's field):
// the rest of the message as bytes.
const LibN2KPGNField_s kUnknownPairValue
    = { 0, kVariableBits, kVariableBits, kBinaryBitFieldRow, kNoCountField, 0, 0, kGroupFunction, 0, "Value" };
// The maker's manufacturer code with both reserved bits set and industry group 4 (marine), as
// the first two bytes of its proprietary messages hold it.
constexpr std::uint16_t kMakerProprietaryHeader = N2K_MAKER_MANUFACTURER_CODE | 3u << 11 | 4u << 13;

std::uint32_t bitLengthOf(const LibN2KPGNField_s& row)
{
    return row.bitLength; // 0xFFFF (variable) counts as 65535 bits and ends the list
}

// Bits a length-prefixed string takes: its length byte counts the whole field, prefix included.
std::uint32_t stringBits(const LibN2KPGNField_s& row, std::uint8_t lengthByte)
{
    if (lengthByte == 0xFF)
        return bitLengthOf(row);
    if (row.ddIndex == kDscSymbolStringRow && lengthByte == 20 && row.bitLength == 144)
        return 144;
    return 8u * lengthByte;
}

bool isLengthPrefixedString(const LibN2KPGNField_s& row)
{
    const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
    return dd != nullptr && dd->dataType == N2KDT_CH8OR16;
}

bool isProprietary(std::uint32_t pgn)
{
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    return row != nullptr && (LibN2K_pgnKind(*row) & N2KKIND_PROPRIETARY) != 0;
}

// The field of the commanded PGN that a group-function pair's value holds: parameter is the
// field's 1-based number. Null when the PGN or the field is not defined here, or when the
// field's width cannot be told from the value (variable fields other than strings, which say
// their own length). Of a proprietary PGN only the header every maker shares is known
// (manufacturer code, reserved bits, industry group); its other fields are the maker's own.
const LibN2KPGNField_s* pairValueField(std::uint32_t pgn, std::uint32_t parameter)
{
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    if (row == nullptr || parameter == 0)
        return nullptr;
    const std::uint8_t kind = LibN2K_pgnKind(*row);
    if ((kind & N2KKIND_PROPRIETARY) != 0) {
        if (parameter > kProprietaryHeaderFields)
            return nullptr;
    } else if (row->pgn != pgn || (kind & N2KKIND_PLACEHOLDER) != 0) {
        return nullptr;
    }
    const LibN2KPGNField_s* field = LibN2K_findPGNField(row, parameter - 1);
    if (field == nullptr || field->typedByField || field->bitLength == 0)
        return nullptr;
    if (field->bitLength == kVariableBits && !isLengthPrefixedString(*field))
        return nullptr;
    return field;
}

} // namespace

void N2KMsg::decodeFields()
{
    m_fields.clear();
    if (m_fields.capacity() < kFieldsReserved)
        m_fields.reserve(kFieldsReserved);
    const LibN2KPGN_s* definition = m_pgnDefinition;
    if (definition == nullptr || definition->firstField == nullptr)
        return;

    const std::uint8_t* payload = N2KMsg_s::data;
    // A group function's layout follows its function code; the PGN it acts on is bytes 1-3.
    bool groupFunction = false;
    bool makerFields = true;
    std::uint32_t commandedPgn = 0;
    if (PGN == kGroupFunction && N2KMsg_s::length > 0) {
        const LibN2KPGN_s* layout = LibN2K_groupFunction(payload[0]);
        if (layout != nullptr) {
            definition = layout;
            m_pgnDefinition = layout; // its name says which function the message is
            groupFunction = true;
            if (N2KMsg_s::length >= 4)
                commandedPgn = payload[1] | payload[2] << 8 | static_cast<std::uint32_t>(payload[3]) << 16;
            makerFields = payload[0] < kFirstReadWriteFunction || isProprietary(commandedPgn);
        }
    }
    // Where each field number was met: counts of groups after a variable field are read there.
    std::array<std::uint32_t, 256> metAt;
    metAt.fill(kNotMet);
    std::uint32_t lastParameter = 0;
    const std::uint32_t payloadBits = N2KMsg_s::length * 8u;
    std::uint32_t bitPosition = 0;
    std::uint32_t index = 0;
    std::uint32_t number = 1;
    std::uint32_t repeats = kNoGroupYet;
    std::uint32_t groupStart = 0;
    std::uint32_t groupSize = 0;
    bool stop = false;

    // Repetitions of the group that starts at a row: the count its count field holds, or as many
    // as the payload holds when it has none.
    const auto groupCount = [&](const LibN2KPGNField_s& row) -> std::uint32_t {
        const LibN2KPGNField_s* countRow
            = row.repeatCountField != kNoCountField ? LibN2K_findPGNField(definition, row.repeatCountField) : nullptr;
        if (countRow == nullptr)
            return kUntilPayloadEnds;
        // A count the payload does not hold reads as 0: the group is absent.
        const std::uint32_t countBit
            = metAt[countRow->fieldNumber] != kNotMet ? metAt[countRow->fieldNumber] : countRow->bitOffset;
        const std::uint32_t countByte = countBit / 8u;
        return countByte < N2KMsg_s::length ? payload[countByte] : 0;
    };

    do {
        const LibN2KPGNField_s& row = definition->firstField[index];
        const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
        if (groupFunction && !makerFields && row.fieldNumber >= kFirstMakerField
            && row.fieldNumber <= kLastMakerField) {
            ++index;
            continue;
        }
        if (groupFunction && repeats == kNoGroupYet && row.repeatGroupSize != 0 && groupCount(row) == 0) {
            // An empty group (a read or write without selection pairs) is left out: the next follows.
            index += row.repeatGroupSize;
            continue;
        }
        if (bitPosition >= payloadBits || dd == nullptr) {
            stop = true;
            break;
        }
        if (metAt[row.fieldNumber] == kNotMet)
            metAt[row.fieldNumber] = bitPosition;
        N2KFieldInfo field(this);
        field.assign(number++, bitPosition, &row, dd);

        // bitPosition / 8 is inside the payload here.
        const std::uint8_t lengthByte = payload[bitPosition / 8];
        if (row.typedByField && groupFunction) {
            // A pair's value is shaped like the commanded PGN's field, padded to whole bytes.
            const LibN2KPGNField_s* target = pairValueField(commandedPgn, lastParameter);
            const LibN2KDD_s* targetDd = target != nullptr ? LibN2K_dd(target->ddIndex) : nullptr;
            if (targetDd != nullptr) {
                field.assign(field.number(), bitPosition, target, targetDd);
                if (targetDd->dataType == N2KDT_CH8OR16)
                    bitPosition += stringBits(*target, lengthByte);
                else
                    bitPosition += (target->bitLength + 7u) / 8u * 8u;
            } else {
                field.assign(field.number(), bitPosition, &kUnknownPairValue, LibN2K_dd(kBinaryBitFieldRow));
                bitPosition = payloadBits; // the rest cannot be told apart
            }
        } else if (row.typedByField) {
            if (dd->dataType == N2KDT_CH8OR16)
                bitPosition += 8u * lengthByte;
        } else if (dd->dataType == N2KDT_CHAR8) {
            bitPosition += bitLengthOf(row);
        } else if (dd->dataType == N2KDT_CH8OR16) {
            bitPosition += stringBits(row, lengthByte);
        } else if (row.ddIndex == kBinaryBitFieldRow) {
            // Raw data takes the rest of the message only behind the maker's own proprietary
            // header; elsewhere it does not advance.
            const bool makersOwn = PGN == kProprietaryAddressedFastPacket && bitPosition == 16
                && (payload[0] | payload[1] << 8) == kMakerProprietaryHeader;
            if (makersOwn)
                bitPosition = payloadBits;
        } else {
            if (groupFunction && bitLengthOf(row) <= 8 && bitPosition + bitLengthOf(row) <= payloadBits)
                lastParameter = payload[bitPosition / 8] >> (bitPosition % 8) & ((1u << bitLengthOf(row)) - 1u);
            bitPosition += bitLengthOf(row);
        }

        if (repeats == kNoGroupYet) {
            if (row.repeatGroupSize != 0) {
                groupStart = index;
                groupSize = row.repeatGroupSize;
                repeats = groupCount(row);
                if (repeats == 0 || repeats == 255)
                    stop = true;
            } else if (PGN == kPgnListGroupFunction && index == 1) {
                // One 24-bit PGN per repetition after the leading function byte.
                repeats = (N2KMsg_s::length - 1) / 3;
                groupStart = 1;
                groupSize = 1;
            }
        }

        ++index;
        if (repeats != 0 && repeats != kNoGroupYet && index == groupStart + groupSize) {
            --repeats;
            if (repeats != 0)
                index = groupStart;
            else if (groupFunction)
                repeats = kNoGroupYet; // the read and write functions have a second group
        }
        if (!stop)
            m_fields.push_back(field);
    } while (index < definition->fieldCount && !stop);
}
