/*
 * Turns one field of an event sentence into items on the parser's sink. EventFields_emit chooses
 * by the field's data type: the special DSC and DSE layouts have their own helpers, plain text
 * goes out as it stands, and the rest passes through the general field conversion. State in p->dsc
 * links separate calls: the category decides the type under which a later nature of distress is
 * sent, and minute fractions found in expansion data refine the next position. The order in which
 * fields arrive therefore matters.
 */
#include "standards/translation/input/EventFields.h"

#include <cmath>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/input/N183Parser.h"

namespace {

constexpr std::int32_t kDistressCategory = 112;
constexpr std::int32_t kEnhancedPositionSymbol = 100;
constexpr std::uint32_t kAddressBytes = 5;
constexpr std::uint32_t kTelephoneBytes = 16;
constexpr std::uint32_t kFrequencyCharacters = 6;

// Also copes with text shorter than n: the terminator is not a digit, so the scan ends there and
// does not read past it.
bool allDigits(const char* text, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    return true;
}

// Relies on the characters having been checked as digits. The callers pass two to four of them,
// far from overflowing 32 bits.
std::int32_t digitsValue(const char* text, std::size_t n)
{
    std::int32_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v = v * 10 + (text[i] - '0');
    return v;
}

void emitBytes(N183Parser* p, std::uint32_t type, const void* bytes, std::uint64_t n)
{
    ByteZoz view;
    byteZozInitView(&view, bytes, n);
    Sink_emitItem(p->sink, SINK_EVENT_BYTES, type, &view);
}

// An item goes out even when the number cannot be set for the type; its status is then
// FIELD_ERROR.
void emitNumber(N183Parser* p, std::int32_t type, double number, std::int32_t status)
{
    FieldValue v {};
    v.multiplier = 1;
    v.status = status;
    if (!DictionaryValue_set(&v, type, number))
        v.status = FIELD_ERROR;
    Sink_emitValue(p->sink, static_cast<std::uint32_t>(type), &v);
}

// Packs the address as decimal pairs: 123456789 becomes 12, 34, 56, 78, 90. Digits after the tenth
// are neither checked nor used. A short or malformed address still emits its item, five bytes of
// 0xFF, along with the error code.
int emitAddress(N183Parser* p, std::uint32_t type, const char* text)
{
    std::uint8_t bytes[kAddressBytes];
    std::memset(bytes, 0xFF, sizeof(bytes));
    const std::size_t length = std::strlen(text);
    int rc = 0;
    if (length < 9)
        rc = QVN_ERR_TR_SHORT_FIELD;
    else if (!allDigits(text, length > 10 ? 10 : length))
        rc = QVN_ERR_TR_MALFORMED_FIELD;
    if (rc == 0) {
        // Two digits a byte; a ninth digit without its pair stands alone.
        for (std::uint32_t i = 0; i < kAddressBytes && 2 * i < length && 2 * i < 10; ++i) {
            const int high = text[2 * i] - '0';
            const int low = 2 * i + 1 < length ? text[2 * i + 1] - '0' : 0;
            bytes[i] = static_cast<std::uint8_t>(high * 10 + low);
        }
    }
    emitBytes(p, type, bytes, sizeof(bytes));
    return rc;
}

// Emits a time and a telephone item whatever the length, so the one that does not apply goes out
// as invalid or as 0xFF bytes. The text 1230 gives 12 x 3600 + 30 x 60 = 45000 seconds and an
// empty telephone number.
int emitTimeOrTelephone(N183Parser* p, const char* text)
{
    const std::size_t length = std::strlen(text);
    int rc = 0;
    double seconds = 0;
    std::int32_t status = FIELD_VALID;
    // The digit test has to come before the range tests, since digitsValue would make a number out
    // of other characters too. 2359 is the latest time accepted.
    if (length != 4) {
        rc = QVN_ERR_TR_SHORT_FIELD;
        status = FIELD_INVALID;
    } else if (!allDigits(text, 4) || digitsValue(text + 2, 2) >= 60 || digitsValue(text, 2) > 23) {
        rc = QVN_ERR_TR_MALFORMED_FIELD;
        status = FIELD_INVALID;
    } else {
        seconds = digitsValue(text, 2) * 3600.0 + digitsValue(text + 2, 2) * 60.0;
    }
    emitNumber(p, RD_DSC_UTCTimeOfPosition, seconds, status);
    std::uint8_t telephone[kTelephoneBytes];
    std::memset(telephone, 0xFF, sizeof(telephone));
    // Text beyond 16 characters is cut, and a shorter number keeps 0xFF in the bytes after it; no
    // terminator is stored.
    if (length > 4)
        std::memcpy(telephone, text, length < kTelephoneBytes ? length : kTelephoneBytes);
    emitBytes(p, RD_DSC_TelephoneNumber, telephone, sizeof(telephone));
    return rc;
}

// The four fraction digits are ten-thousandths of a minute: minutes 30 with fraction 5000 give
// 30.5.
double minutesWithFraction(const char* minutes, const char* fraction, bool haveFraction)
{
    double m = digitsValue(minutes, 2);
    if (haveFraction)
        m += digitsValue(fraction, 4) / 10000.0;
    return m;
}

int emitPositionOrFrequency(N183Parser* p, const char* text)
{
    const std::size_t length = std::strlen(text);
    // The length alone tells a frequency from a position. Six characters serve for both receiving
    // and transmitting; of twelve, the first six are the receive part and the last six the
    // transmit part. Fractions being held are left for a later position.
    if (length == 6 || length == 12) {
        emitBytes(p, RD_DSC_CallingRxFrequencyOrChannel, text, kFrequencyCharacters);
        emitBytes(p, RD_DSC_CallingTxFrequencyOrChannel, text + (length == 12 ? 6 : 0), kFrequencyCharacters);
        return 0;
    }
    if (length < 10)
        return QVN_ERR_TR_SHORT_FIELD;
    if (!allDigits(text, 10) || text[0] > '3')
        return QVN_ERR_TR_MALFORMED_FIELD;
    const int quadrant = text[0] - '0';
    DscParseState& dsc = p->dsc;
    // The ten digits are quadrant, two of latitude degrees, two of minutes, three of longitude
    // degrees, two of minutes. 1522300430 without fractions reads as quadrant 1, 52 + 23/60 =
    // 52.3833 and 4 + 30/60 = 4.5, the longitude then turning to -4.5.
    double latitude = digitsValue(text + 1, 2) + minutesWithFraction(text + 3, dsc.latitudeFraction, dsc.haveFractions) / 60.0;
    double longitude = digitsValue(text + 5, 3) + minutesWithFraction(text + 8, dsc.longitudeFraction, dsc.haveFractions) / 60.0;
    // The fractions serve one position; left set, they would also be added to the next one.
    dsc.haveFractions = false;
    // Signs are applied last so that the minutes and fractions enlarge the magnitude on either
    // side of zero. Quadrant 0 leaves both positive, 1 negates the longitude, 2 the latitude, 3
    // both.
    if (quadrant >= 2)
        latitude = -latitude;
    if (quadrant == 1 || quadrant == 3)
        longitude = -longitude;
    emitNumber(p, RD_DSC_LatitudeOfVesselReported, latitude, FIELD_VALID);
    emitNumber(p, RD_DSC_LongitudeOfVesselReported, longitude, FIELD_VALID);
    return 0;
}

// The raw text goes out in any case. After symbol 100 its first eight digits are also kept for the
// next position: 50002500 holds 0.5 minutes of latitude and 0.25 of longitude. Text that does not
// fit this form is no error and leaves the held fractions as they were.
int emitExpansionData(N183Parser* p, std::uint32_t type, const char* text)
{
    const std::size_t length = std::strlen(text);
    emitBytes(p, type, text, length);
    if (p->dsc.lastSymbol == kEnhancedPositionSymbol && length >= 8 && allDigits(text, 8)) {
        std::memcpy(p->dsc.latitudeFraction, text, 4);
        std::memcpy(p->dsc.longitudeFraction, text + 4, 4);
        p->dsc.latitudeFraction[4] = p->dsc.longitudeFraction[4] = '\0';
        p->dsc.haveFractions = true;
    }
    return 0;
}

} // namespace

int EventFields_emit(N183Parser* p, const std::uint8_t* f, std::uint32_t position)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    std::uint32_t type = f[N183F_REPOSITORY_TYPE];
    const char* text = SentenceFields_at(&p->sentence, position);
    switch (dataType) {
    case DT0183_DSC_MessageAddress:
        return emitAddress(p, type, text);
    case DT0183_DSC_TimeOrTelephoneNumber:
        return emitTimeOrTelephone(p, text);
    case DT0183_DSC_PositionOrChannelFrequency:
        return emitPositionOrFrequency(p, text);
    case DT0183_DSE_ExpansionData:
        return emitExpansionData(p, type, text);
    case DT0183_FixedAlpha:
    case DT0183_FixedText:
    case DT0183_VarText:
        // Empty text produces no item, whereas an address or time field emits one even when empty.
        if (text[0] != '\0')
            emitBytes(p, type, text, std::strlen(text));
        return 0;
    default:
        break;
    }
    FieldValue v;
    const int rc = N183Field_convert(p, f, position, &v);
    if (rc != 0)
        return rc;
    // Remembered for fields that come later, so the category has to be emitted before the nature
    // of distress. An unusable value leaves the previous category in place.
    if (type == RD_DSC_CategorySymbol && FieldValue_isUsable(&v))
        p->dsc.category = static_cast<std::int32_t>(std::llround(DictionaryValue_number(&v)));
    // Under category 112 the nature of distress goes out under the same type as the second
    // telecommand; under other categories it keeps its own type.
    if (type == RD_DSC_CommunicationTypeOrSecondTelecommand
        || (type == RD_DSC_NatureOfDistress && p->dsc.category == kDistressCategory))
        type = RD_DSC_SubsequentCommunicationOrSecondTelecommand;
    Sink_emitValue(p->sink, type, &v);
    return 0;
}
