/*
 * Turns a device's product information into typed members, either field by field from a received
 * message, with the PGN table giving each field's place, or from the runtime's ready-made record.
 * Both ways end alike: updateDerived() reads the version codes and serial number out of the texts
 * just stored, then the aged state is marked fresh. Anything that changes the texts has to go
 * through the same two steps, or the derived numbers and the state no longer match them. No lock
 * is taken here.
 */
#include "model/devices/NMEAProductInfo.h"

#include "common/kit/NumberTexts.h"
#include "model/messages/N2KMsg.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kProductInformationPgn = 126996;

// atoi's reading (blanks, a sign, digits up to the first other character, 0 for none), held
// to the int32 range instead of overflowing.
std::int32_t leadingInteger(const std::string& text)
{
    // strtoll itself stops at the long long limits, so even a very long digit string reaches the
    // range checks as a large value. "1234567-A" gives 1234567, "3000000000" gives 2147483647 and
    // "SN12" gives 0.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

// Integer fields, and the whole-byte bit fields that the tables use for coded integers such as
// the certification level.
bool isIntegerField(const LibN2KPGNField_s& field, const LibN2KDD_s& dd)
{
    // Relies on the order of the enumerators: whatever lies between N2KDT_INT8 and N2KDT_UINT64
    // counts as an integer.
    if (dd.dataType >= N2KDT_INT8 && dd.dataType <= N2KDT_UINT64)
        return true;
    // An 8-bit field starting at bit 16 passes; a 4-bit field, or one starting at bit 12, does
    // not.
    return (dd.dataType == N2KDT_BITS || dd.dataType == N2KDT_BITS0) && field.bitLength % 8 == 0
        && field.bitLength <= 64 && field.bitOffset % 8 == 0;
}

std::string recordText(char* text, std::size_t size)
{
    // The cut is written into the caller's buffer, which is why the record is passed as non-const.
    // strnlen then bounds the read, so a text that fills its array with neither a NUL nor 0xFF
    // still ends at size.
    char* cut = static_cast<char*>(std::memchr(text, 0xFF, size));
    if (cut != nullptr)
        *cut = '\0';
    return std::string(text, strnlen(text, size));
}

} // namespace

NMEAProductInfo::NMEAProductInfo() = default;

NMEAProductInfo::NMEAProductInfo(const NMEAProductInfo& other) = default;

NMEAProductInfo& NMEAProductInfo::operator=(const NMEAProductInfo& other) = default;

void NMEAProductInfo::setState(std::uint8_t state)
{
    AgedState_copy(&m_state, state);
}

std::uint8_t NMEAProductInfo::currentState()
{
    // Not const, unlike storedState(), because asking for the state can itself age it.
    return AgedState_get(&m_state);
}

bool NMEAProductInfo::setFromMessage(const N2KMsg& message)
{
    bool complete = false;
    const LibN2KPGN_s* pgn = LibN2K_findPGN(kProductInformationPgn);
    if (pgn != nullptr && pgn->firstField != nullptr) {
        m_format = kProductInfoCompleteFormat;
        // The table places fields in bits while the message counts bytes, so the length is
        // converted once for the check below.
        const std::uint32_t lengthBits = message.length() * 8;
        for (unsigned i = 0; i < pgn->fieldCount; ++i) {
            const LibN2KPGNField_s& field = pgn->firstField[i];
            const LibN2KDD_s* dd = LibN2K_dd(field.ddIndex);
            // A field the message is too short to hold is not there: its old value stays.
            if (dd == nullptr || field.bitOffset == 0xFFFF || field.bitLength == 0xFFFF
                || static_cast<std::uint32_t>(field.bitOffset) + field.bitLength > lengthBits)
                continue;
            if (isIntegerField(field, *dd)) {
                FieldValue v;
                Repos_decodeIntegerField(&v, dd, message.data(), field.bitLength, field.bitOffset);
                // A field without a valid value leaves the member as it was, so data from an
                // earlier message survives. For the load field it also means the result stays
                // false.
                if (v.status != FIELD_VALID)
                    continue;
                // The cases are positions in the PGN table's field list, so a change of order
                // there must be followed here and in the text switch below.
                switch (i) {
                case 0:
                    m_n2kVersion = static_cast<std::uint16_t>(v.value);
                    break;
                case 1:
                    m_productCode = static_cast<std::uint16_t>(v.value);
                    break;
                case 6:
                    m_certificationLevel = static_cast<std::uint8_t>(v.value);
                    break;
                case 7:
                    m_loadEquivalency = static_cast<std::uint8_t>(v.value);
                    // A message that ends before this field returns false, although the fields
                    // ahead of it have already been stored.
                    complete = true;
                    break;
                default:
                    break;
                }
            } else if (dd->dataType == N2KDT_CHAR8) {
                std::string text;
                LibN2K_appendFixedText(text, message.data() + field.bitOffset / 8, field.bitLength / 8u);
                switch (i) {
                case 2:
                    m_modelId = text;
                    break;
                case 3:
                    m_softwareVersion = text;
                    break;
                case 4:
                    m_modelVersion = text;
                    break;
                case 5:
                    m_modelSerialCode = text;
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Also when the load field was missing: the texts may have changed, and the numbers read
    // from them must follow.
    updateDerived();
    AgedState_setFresh(&m_state);
    return complete;
}

void NMEAProductInfo::setFromRecord(ProductInfoRecord& record)
{
    m_modelId = recordText(record.modelId, sizeof record.modelId);
    m_softwareVersion = recordText(record.softwareVersion, sizeof record.softwareVersion);
    m_modelVersion = recordText(record.modelVersion, sizeof record.modelVersion);
    m_modelSerialCode = recordText(record.modelSerialCode, sizeof record.modelSerialCode);
    m_format = record.format;
    m_n2kVersion = record.n2kVersion;
    m_productCode = record.productCode;
    m_certificationLevel = record.certificationLevel;
    m_loadEquivalency = record.loadEquivalency;
    // Must come after the texts are assigned, since it parses m_softwareVersion and
    // m_modelSerialCode.
    updateDerived();
    AgedState_setFresh(&m_state);
}

void NMEAProductInfo::updateDerived()
{
    // A device's text must not stop the caller: a number beyond a double counts as none.
    try {
        m_firstVersionCode = pairFirstNumber(m_softwareVersion);
        m_firmwareVersionCode = pairSecondNumber(m_softwareVersion);
    } catch (const std::out_of_range&) {
        // Both codes are cleared together: if the second number throws, the first has already been
        // assigned and would otherwise remain beside a zero.
        m_firstVersionCode = 0;
        m_firmwareVersionCode = 0;
    }
    // Stays outside the try block because leadingInteger() clamps instead of throwing, so a bad
    // version text does not cost the serial number.
    m_serialNumber = leadingInteger(m_modelSerialCode);
}

std::string NMEAProductInfo::certificationText() const
{
    switch (m_certificationLevel) {
    case 0:
        return "A";
    case 1:
        return "B";
    case 2:
        return "Mandatory";
    // 255 is also the member's initial value, so an object that was never filled gives this text,
    // while 3, for example, gives "Undefined".
    case 255:
        return "Not Available";
    default:
        return "Undefined";
    }
}

} // namespace QuorKitLib
