// Building the field list of an NMEA 2000 message from its PGN's field definitions.

#include "model/messages/N2KMsg.h"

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
// The maker's manufacturer code with both reserved bits set and industry group 4 (marine), as
// the first two bytes of its proprietary messages hold it.
constexpr std::uint16_t kMakerProprietaryHeader = N2K_MAKER_MANUFACTURER_CODE | 3u << 11 | 4u << 13;

std::uint32_t bitLengthOf(const LibN2KPGNField_s& row)
{
    return row.bitLength; // 0xFFFF (variable) counts as 65535 bits and ends the list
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
    const std::uint32_t payloadBits = N2KMsg_s::length * 8u;
    std::uint32_t bitPosition = 0;
    std::uint32_t index = 0;
    std::uint32_t number = 1;
    std::uint32_t repeats = kNoGroupYet;
    std::uint32_t groupStart = 0;
    std::uint32_t groupSize = 0;
    bool stop = false;

    do {
        const LibN2KPGNField_s& row = definition->firstField[index];
        const LibN2KDD_s* dd = LibN2K_dd(row.ddIndex);
        if (bitPosition >= payloadBits || dd == nullptr) {
            stop = true;
            break;
        }
        N2KFieldInfo field(this);
        field.assign(number++, bitPosition, &row, dd);

        // bitPosition / 8 is inside the payload here.
        const std::uint8_t lengthByte = payload[bitPosition / 8];
        if (row.typedByField) {
            if (dd->dataType == N2KDT_CH8OR16)
                bitPosition += 8u * lengthByte;
        } else if (dd->dataType == N2KDT_CHAR8) {
            bitPosition += bitLengthOf(row);
        } else if (dd->dataType == N2KDT_CH8OR16) {
            if (lengthByte == 0xFF)
                bitPosition += bitLengthOf(row);
            else if (row.ddIndex == kDscSymbolStringRow && lengthByte == 20 && row.bitLength == 144)
                bitPosition += 144;
            else
                bitPosition += 8u * lengthByte;
        } else if (row.ddIndex == kBinaryBitFieldRow) {
            // Raw data takes the rest of the message only behind the maker's own proprietary
            // header; elsewhere it does not advance.
            const bool makersOwn = PGN == kProprietaryAddressedFastPacket && bitPosition == 16
                && (payload[0] | payload[1] << 8) == kMakerProprietaryHeader;
            if (makersOwn)
                bitPosition = payloadBits;
        } else {
            bitPosition += bitLengthOf(row);
        }

        if (repeats == kNoGroupYet) {
            if (row.repeatGroupSize != 0) {
                groupStart = index;
                groupSize = row.repeatGroupSize;
                repeats = kUntilPayloadEnds;
                if (row.repeatCountField != kNoCountField) {
                    const LibN2KPGNField_s* countRow = LibN2K_findPGNField(definition, row.repeatCountField);
                    if (countRow != nullptr) {
                        // A count the payload does not hold reads as 0: the group is absent.
                        const std::uint32_t countByte = countRow->bitOffset / 8u;
                        repeats = countByte < N2KMsg_s::length ? payload[countByte] : 0;
                        if (repeats == 0 || repeats == 255)
                            stop = true;
                    }
                }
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
        }
        if (!stop)
            m_fields.push_back(field);
    } while (index < definition->fieldCount && !stop);
}
