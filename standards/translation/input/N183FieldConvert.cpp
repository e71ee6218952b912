/*
 * Turns the text of one sentence field into a typed value for the repository. N183Field_convert
 * works in a fixed order: it settles the unit row, sets the reference that goes with the unit
 * letter, derives a status from the companion status field, deals with an empty text and then
 * parses by data type. Helpers report errors as negative codes, and some return 1 when the answer
 * is already in out->status. The parser is shared state: its sentence is read, while its reference
 * keys, its last DSC symbol and a few derived repository values are written on the way.
 */
#include "standards/translation/input/N183FieldConvert.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "standards/repository/Repository.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/FieldDateTime.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/engine/LetterCodeList.h"
#include "standards/translation/input/N183Parser.h"

namespace {

// A unit row with this value as its reference selects a unit without touching the reference keys.
constexpr std::uint8_t kNoUnitLetter = 255;
// The quality method for which storeGnssType replaces the type given by the talker.
constexpr std::int32_t kQualityDifferential = 2;

// Compares with the digit characters directly, so the result does not depend on the locale and a
// negative char is simply not a digit.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Callers read the first character at once and also ask for position + 1 and + 2, so a position
// past the last field must still yield a readable text.
const char* fieldText(const N183Parser* p, std::uint32_t position)
{
    return SentenceFields_at(&p->sentence, position);
}

// A number that cannot be set for the type turns the status into FIELD_ERROR; callers get no
// return code and must look at the status.
void setNumber(FieldValue* out, std::int32_t type, double number, std::int32_t status)
{
    out->status = status;
    if (!DictionaryValue_set(out, type, number))
        out->status = FIELD_ERROR;
}

// A decimal text as a plain number; the text must be a number throughout.
int parseDecimal(const char* text, double* number)
{
    FieldValue v;
    const int rc = FieldValue_parse(text, &v);
    if (rc != 0)
        return rc;
    // *number is written for a valid value alone, so on failure the caller's start value stays as
    // it was.
    if (v.status == FIELD_NOT_AVAILABLE)
        return QVN_ERR_TR_SHORT_FIELD;
    if (v.status != FIELD_VALID)
        return QVN_ERR_TR_MALFORMED_FIELD;
    *number = DictionaryValue_number(&v);
    return 0;
}

// Degrees (2 or 3 digits) followed by decimal minutes.
int parseAngle(const char* text, std::uint32_t degreeDigits, double* degrees)
{
    // With this length the character at degreeDigits + 2 is at worst the terminator, so the test
    // below stays inside the text.
    const std::size_t length = std::strlen(text);
    if (length < degreeDigits + 2)
        return QVN_ERR_TR_SHORT_FIELD;
    // Two minute digits must end right here. This catches a wrong number of degree digits: 12311.5
    // read with two of them has a 1 at this place and is refused.
    if (text[degreeDigits + 2] != '.' && text[degreeDigits + 2] != '\0')
        return QVN_ERR_TR_MALFORMED_FIELD;
    std::int32_t whole = 0;
    for (std::uint32_t i = 0; i < degreeDigits; ++i) {
        if (!isDigit(text[i]))
            return QVN_ERR_TR_MALFORMED_FIELD;
        whole = whole * 10 + (text[i] - '0');
    }
    double minutes = 0;
    // The minutes run from the last degree digit to the end of the text: 4807.038 with two degree
    // digits splits into 48 and 7.038, which gives 48 + 7.038 / 60 = 48.1173.
    const int rc = parseDecimal(text + degreeDigits, &minutes);
    if (rc != 0)
        return rc;
    if (minutes < 0 || minutes >= 60)
        return QVN_ERR_TR_MALFORMED_FIELD;
    *degrees = whole + minutes / 60.0;
    return 0;
}

// hhmmss.ss to seconds since midnight.
int parseTimeOfDay(const char* text, double* seconds)
{
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    bool valid = true;
    // Six characters must exist before text[0] to text[3] are copied and text + 4 is parsed.
    if (std::strlen(text) < 6)
        return QVN_ERR_TR_SHORT_FIELD;
    // N183Text_parseInteger reads up to the terminator, so the two digits are copied out and
    // terminated; the same buffer then serves the minutes.
    char part[3] = { text[0], text[1], '\0' };
    int rc = N183Text_parseInteger(part, 2, &hours, &valid);
    if (rc != 0 || !valid)
        return QVN_ERR_TR_MALFORMED_FIELD;
    part[0] = text[2];
    part[1] = text[3];
    rc = N183Text_parseInteger(part, 2, &minutes, &valid);
    if (rc != 0 || !valid)
        return QVN_ERR_TR_MALFORMED_FIELD;
    double secs = 0;
    rc = parseDecimal(text + 4, &secs);
    if (rc != 0)
        return rc;
    // Seconds from 60 up to 61 are let through for a leap second, so 235960 gives 86400. An
    // ordinary 123519.5 gives 43200 + 2100 + 19.5 = 45319.5.
    if (hours > 23 || minutes > 59 || secs < 0 || secs >= 61)
        return QVN_ERR_TR_MALFORMED_FIELD;
    *seconds = hours * 3600.0 + minutes * 60.0 + secs;
    return 0;
}

// The two talker letters give the type. With quality method 2, type 0 becomes 3 and type 2 becomes
// 4; other types and other methods leave it unchanged. It is written straight to the repository,
// beside the field being converted.
void storeGnssType(N183Parser* p, std::int32_t qualityMethod, std::uint8_t group)
{
    std::uint8_t type = TalkerCode_toValue(TCL_GNSS_TYPE, p->sentence.talker[0], p->sentence.talker[1]);
    if (qualityMethod == kQualityDifferential) {
        if (type == 0)
            type = 3;
        else if (type == 2)
            type = 4;
    }
    FieldValue v {};
    v.multiplier = 1;
    setNumber(&v, RD_GNSSSystemType, type, FIELD_VALID);
    Repos_store(p->repos, RD_GNSSSystemType, 0, 0, &v, group);
}

// Reads the current set and not the shadow set. The -1 for an unusable value matches no quality
// method, so storeGnssType then keeps the talker's type.
std::int32_t storedQualityMethod(N183Parser* p)
{
    FieldValue v {};
    if (Repos_fetch(p->repos, RD_GNSSQualityMethod, 0, 0, false, &v) != 0 || !FieldValue_isUsable(&v))
        return -1;
    return static_cast<std::int32_t>(v.value);
}

// The unit row for the letter received, or the field's own row without a unit field.
int chooseUnitRow(N183Parser* p, const std::uint8_t* f, int* row, FieldValue* out)
{
    *row = f[N183F_UNIT_ROW];
    if (f[N183F_UNIT_FIELD] == kN183FieldNone)
        return 0;
    const char* letter = fieldText(p, f[N183F_UNIT_FIELD]);
    // Returns 1 and not an error code: the caller then answers 0 and leaves this status in place,
    // so a missing letter does not fail the field.
    if (letter[0] == '\0') {
        out->status = FIELD_N183_UNITS_MISSING;
        return 1;
    }
    const auto wanted = static_cast<std::uint8_t>(letter[0]);
    // With chained units the record's row is where the lookup of the letter starts; without them
    // that one row must carry exactly the letter received.
    if ((f[N183F_FLAGS] & kN183FlagChainedUnits) != 0) {
        *row = CN183Lib_unitWithLetter(*row, wanted);
    } else {
        const CN183UnitLetter_s* unit = CN183Lib_unitLetter(*row);
        if (unit == nullptr || unit->letter != wanted)
            *row = -1;
    }
    if (*row < 0) {
        out->status = FIELD_N183_UNITS_INCORRECT;
        return QVN_ERR_TR_UNIT_LETTER;
    }
    return 0;
}

// A number followed by a direction letter that gives its sign. An empty letter gives no value:
// a magnitude without its direction would be stored in the wrong sense.
int parseSigned(const char* text, const char* letterText, char negative, double* number, FieldValue* out)
{
    const int rc = parseDecimal(text, number);
    if (rc != 0)
        return rc;
    if (letterText[0] == '\0') {
        out->status = FIELD_N183_UNITS_MISSING;
        return 1;
    }
    // Any other letter leaves the number as it is: when negative is R, 0.5 with R becomes -0.5 and
    // 0.5 with L stays 0.5.
    if (letterText[0] == negative)
        *number = -*number;
    return 0;
}

// Looks at the first character alone, so callers must have ruled out an empty text.
std::uint8_t listValue(LetterCodeList_e list, const char* text)
{
    return LetterCode_toValue(list, text[0]);
}

} // namespace

int N183Text_parseInteger(const char* text, std::uint32_t width, std::int32_t* value, bool* valid)
{
    *valid = false;
    *value = 0;
    if (text == nullptr || text[0] == '\0')
        return QVN_ERR_TR_SHORT_FIELD;
    const std::size_t length = std::strlen(text);
    // The width also keeps the sum below in range: the calls here allow at most 4 characters,
    // while a width of 10 or more could overflow 32 bits.
    if (length > width)
        return QVN_ERR_TR_MALFORMED_FIELD;
    const bool negative = text[0] == '-';
    std::int32_t n = 0;
    for (std::size_t i = negative ? 1 : 0; i < length; ++i) {
        if (!isDigit(text[i]))
            return QVN_ERR_TR_MALFORMED_FIELD;
        n = n * 10 + (text[i] - '0');
    }
    // The code is 0 although no digit was read, so a caller that needs a number has to test valid
    // too.
    if (negative && length == 1)
        return 0;
    *value = negative ? -n : n;
    *valid = true;
    return 0;
}

// A type without a row gives 0, which both functions below treat as having no reference.
std::uint32_t N183_referenceKind(std::uint32_t repositoryType)
{
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(static_cast<int>(repositoryType));
    return row != nullptr ? row->referenceKind : 0;
}

// Kinds and values are parallel arrays, filled up to count. The keys are cleared for each
// sentence, so a reference from an earlier one is not found here.
std::uint8_t N183Parser_reference(const N183Parser* parser, std::uint32_t kind)
{
    if (kind == 0)
        return 0;
    for (std::uint32_t i = 0; i < parser->keys.count; ++i) {
        if (parser->keys.kinds[i] == kind)
            return parser->keys.values[i];
    }
    return kNoReference;
}

// A known kind is overwritten in place, so the last unit letter wins and no kind is entered twice.
void N183Parser_setReference(N183Parser* parser, std::uint32_t kind, std::uint8_t value)
{
    if (kind == 0)
        return;
    for (std::uint32_t i = 0; i < parser->keys.count; ++i) {
        if (parser->keys.kinds[i] == kind) {
            parser->keys.values[i] = value;
            return;
        }
    }
    // The kind is dropped silently, and N183Parser_reference will answer kNoReference for it.
    if (parser->keys.count >= kParserKeyKinds)
        return; // a fifth kind is not tracked
    parser->keys.kinds[parser->keys.count] = static_cast<std::uint8_t>(kind);
    parser->keys.values[parser->keys.count] = value;
    ++parser->keys.count;
}

// This is more than a conversion: depending on the data type it also stores the GNSS type or time
// source in the repository, so p->repos must be ready and p->group set before the call.
int N183Field_convert(N183Parser* p, const std::uint8_t* f, std::uint32_t position, FieldValue* out)
{
    // Several returns below leave out untouched, so it has to be a complete empty value from the
    // start.
    out->value = 0;
    out->decimalExponent = 0;
    out->multiplier = 1;
    out->status = FIELD_NOT_AVAILABLE;
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const auto repoType = static_cast<std::int32_t>(f[N183F_REPOSITORY_TYPE]);

    int unitRow = 0;
    // Runs before the text is looked at, so a missing unit letter gives FIELD_N183_UNITS_MISSING
    // even when the number is empty as well.
    int rc = chooseUnitRow(p, f, &unitRow, out);
    if (rc != 0)
        return rc < 0 ? rc : 0;
    const CN183UnitLetter_s* unit = CN183Lib_unitLetter(unitRow);
    const std::uint32_t conversion = unit != nullptr ? unit->conversion : 0;
    // Set before the number is parsed. storeField asks for the reference after this call and so
    // sees the letter of this very field.
    if (unit != nullptr && unit->reference != kNoUnitLetter)
        N183Parser_setReference(p, N183_referenceKind(repoType), static_cast<std::uint8_t>(unit->reference));

    // -1 means that the record names no status field, which is different from a status field that
    // says invalid.
    std::int32_t validity = -1;
    const std::uint32_t validityKind = f[N183F_FLAGS] & 7u;
    // An empty status field is not "A" either and so gives FIELD_INVALID.
    if (f[N183F_VALIDITY_FIELD] != kN183FieldNone && validityKind >= 1 && validityKind <= 3)
        validity = fieldText(p, f[N183F_VALIDITY_FIELD])[0] == 'A' ? FIELD_VALID : FIELD_INVALID;
    if (validity >= 0)
        out->status = validity;
    // A number under a bad status is still converted and kept; its status alone tells that it is
    // invalid.
    const std::int32_t okStatus = validity >= 0 ? validity : FIELD_VALID;

    const char* text = fieldText(p, position);
    const char* next = fieldText(p, position + 1);
    if (text[0] == '\0') {
        switch (dataType) {
        // An empty mode indicator is stored as a valid 0, unless the status field has already made
        // it FIELD_INVALID.
        case DT0183_PosModeIndicator:
        case DT0183_HeadingModeIndicator:
            if (validity == FIELD_INVALID)
                return 0;
            setNumber(out, repoType, 0, FIELD_VALID);
            return 0;
        case DT0183_GNSSIntegrity:
        case DT0183_DSC_ExpansionIndicator:
            setNumber(out, repoType, 0, FIELD_VALID);
            return 0;
        // No default value exists for this indicator, so an empty one is an error and not a
        // status.
        case DT0183_GNSSPosModeIndicator:
            return QVN_ERR_TR_MALFORMED_FIELD;
        default:
            out->status = FIELD_NOT_AVAILABLE;
            return 0;
        }
    }
    // Checked after the empty case, so an empty field of a type without a dictionary entry still
    // ends with a status.
    if (LibN2K_ddOfRepositoryType(LibN2K_repositoryType(repoType)) == nullptr)
        return QVN_ERR_TR_MALFORMED_FIELD;

    double number = 0;
    switch (dataType) {
    case DT0183_Status:
        setNumber(out, repoType, text[0] == 'A' ? 1 : 0, okStatus);
        return 0;
    case DT0183_Latitude:
    case DT0183_Longitude: {
        const bool latitude = dataType == DT0183_Latitude;
        rc = parseAngle(text, latitude ? 2 : 3, &number);
        if (rc != 0)
            return rc;
        if (next[0] == (latitude ? 'S' : 'W'))
            number = -number;
        setNumber(out, repoType, number, okStatus);
        // Done with the latitude and not repeated for the longitude. This field carries no
        // quality, so the last stored one is used.
        if (latitude)
            storeGnssType(p, storedQualityMethod(p), p->group);
        return 0;
    }
    case DT0183_Time:
    case DT0183_TimeAndTalkerID:
        rc = parseTimeOfDay(text, &number);
        if (rc != 0)
            return rc;
        setNumber(out, repoType, number, okStatus);
        // The talker that sent the time is recorded as its source, as a value of its own beside
        // the time.
        if (dataType == DT0183_TimeAndTalkerID) {
            FieldValue source {};
            setNumber(&source, RD_TimeSource,
                TalkerCode_toValue(TCL_TIME_SOURCE, p->sentence.talker[0], p->sentence.talker[1]), FIELD_VALID);
            Repos_store(p->repos, RD_TimeSource, 0, 0, &source, p->group);
        }
        return 0;
    case DT0183_VariableNumber:
    case DT0183_WaypointID:
    case DT0183_EngineInstance:
    case DT0183_VN_SatRangeResidual:
    case DT0183_VN_SatInSolution:
    case DT0183_VN_Altitude:
        rc = parseDecimal(text, &number);
        if (rc != 0)
            return rc;
        setNumber(out, repoType, N183Unit_toStandard(conversion, number), okStatus);
        return 0;
    case DT0183_FixedHex: {
        // Reads one hex digit, the first character: B and b both give 11. Another character is no
        // error but gives FIELD_INVALID.
        const char c = text[0];
        int digit = -1;
        if (isDigit(c))
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        if (digit < 0) {
            out->status = FIELD_INVALID;
            return 0;
        }
        setNumber(out, repoType, digit, okStatus);
        return 0;
    }
    case DT0183_HeadingCorrection:
    case DT0183_XTE: {
        rc = parseSigned(text, next, dataType == DT0183_XTE ? 'R' : 'W', &number, out);
        // A positive code means that parseSigned has already set the status for a missing letter.
        if (rc != 0)
            return rc < 0 ? rc : 0;
        setNumber(out, repoType, N183Unit_toStandard(conversion, number), okStatus);
        return 0;
    }
    case DT0183_AngleLR:
        rc = parseDecimal(text, &number);
        if (rc != 0)
            return rc;
        if (next[0] == '\0') {
            out->status = FIELD_N183_UNITS_MISSING;
            return 0;
        }
        // Brings left and right onto one full circle: 10 with L becomes 350, and 10 with R stays
        // 10.
        if (next[0] == 'L')
            number = 360.0 - number;
        setNumber(out, repoType, N183Unit_toStandard(conversion, number), okStatus);
        return 0;
    case DT0183_Date: {
        std::int32_t day = 0;
        std::int32_t month = 0;
        std::int32_t year = 0;
        bool valid = false;
        // The date spans three fields, this one and the next two. valid is shared, so it must be
        // tested after each call before the next one resets it.
        if (N183Text_parseInteger(text, 2, &day, &valid) != 0 || !valid
            || N183Text_parseInteger(next, 2, &month, &valid) != 0 || !valid
            || N183Text_parseInteger(fieldText(p, position + 2), 4, &year, &valid) != 0 || !valid)
            return QVN_ERR_TR_MALFORMED_FIELD;
        const N2KCalendarDate date { static_cast<std::uint32_t>(day), static_cast<std::uint32_t>(month),
            static_cast<std::uint32_t>(year) };
        FieldValue days {};
        FieldValue_fromDate(&date, &days);
        // The parts have not been checked against the calendar here; a date that
        // FieldValue_fromDate does not mark valid is refused.
        if (days.status != FIELD_VALID)
            return QVN_ERR_TR_MALFORMED_FIELD;
        setNumber(out, repoType, static_cast<double>(days.value), okStatus);
        return 0;
    }
    case DT0183_DateDDMMYY: {
        // The loop below reads exactly six characters in pairs.
        if (std::strlen(text) != 6)
            return QVN_ERR_TR_MALFORMED_FIELD;
        std::int32_t parts[3] = {};
        for (int i = 0; i < 3; ++i) {
            const char two[3] = { text[2 * i], text[2 * i + 1], '\0' };
            bool valid = false;
            if (N183Text_parseInteger(two, 2, &parts[i], &valid) != 0 || !valid || parts[i] < 0)
                return QVN_ERR_TR_MALFORMED_FIELD;
        }
        // Two-digit years turn over at 70: 94 becomes 1994, 70 becomes 1970 and 25 becomes 2025.
        const std::int32_t year = parts[2] >= 70 ? 1900 + parts[2] : 2000 + parts[2];
        const N2KCalendarDate date { static_cast<std::uint32_t>(parts[0]), static_cast<std::uint32_t>(parts[1]),
            static_cast<std::uint32_t>(year) };
        FieldValue days {};
        FieldValue_fromDate(&date, &days);
        if (days.status != FIELD_VALID)
            return QVN_ERR_TR_MALFORMED_FIELD;
        setNumber(out, repoType, static_cast<double>(days.value), okStatus);
        return 0;
    }
    case DT0183_TimeOffset: {
        std::int32_t hours = 0;
        std::int32_t minutes = 0;
        bool valid = false;
        rc = N183Text_parseInteger(text, 3, &hours, &valid);
        if (rc != 0)
            return rc;
        bool minutesValid = false;
        rc = N183Text_parseInteger(next, 2, &minutes, &minutesValid);
        // An empty minutes field counts as whole hours and is not an error.
        if (rc == QVN_ERR_TR_SHORT_FIELD)
            minutes = 0;
        else if (rc != 0 || !minutesValid || minutes < 0)
            return QVN_ERR_TR_MALFORMED_FIELD;
        // Minutes of 60 or more are no offset at all.
        if (minutes >= 60 || hours > 23 || hours < -23)
            return QVN_ERR_TR_MALFORMED_FIELD;
        // Taken from the text because hours of -00 parse to 0 and lose their sign.
        const bool negative = text[0] == '-';
        const std::int32_t magnitude = (negative ? -hours : hours) * 60 + minutes;
        // The stored offset has the opposite sign of the one received: -03 and 30 give +210
        // minutes, 05 and 30 give -330.
        setNumber(out, repoType, negative ? magnitude : -magnitude, okStatus);
        return 0;
    }
    case DT0183_PosModeIndicator:
        setNumber(out, repoType, listValue(LCL_POSITION_MODE, text), FIELD_VALID);
        return 0;
    case DT0183_HeadingModeIndicator:
        setNumber(out, repoType, listValue(LCL_HEADING_MODE, text), FIELD_VALID);
        return 0;
    case DT0183_GNSSStatus:
        setNumber(out, repoType, listValue(LCL_GNSS_STATUS, text), okStatus);
        return 0;
    case DT0183_GNSSPosModeIndicator:
        setNumber(out, repoType, listValue(LCL_GNSS_POSITION_MODE, text), okStatus);
        return 0;
    case DT0183_GNSSOpMode:
        setNumber(out, repoType, listValue(LCL_GNSS_OPERATING_MODE, text), okStatus);
        return 0;
    case DT0183_GNSSSetMode:
        // A needs no second field, while M takes the mode from the next one. In other cases out
        // keeps what was set before the switch.
        if (text[0] == 'A') {
            setNumber(out, repoType, 3, okStatus);
        } else if (text[0] == 'M' && next[0] != '\0') {
            setNumber(out, repoType, listValue(LCL_GNSS_OPERATING_MODE, next), okStatus);
        }
        return 0;
    case DT0183_GNSSIntegrity:
        setNumber(out, repoType, listValue(LCL_GNSS_INTEGRITY, text), FIELD_VALID);
        return 0;
    case DT0183_GNSSModeQualityIndicator: {
        const std::uint8_t quality = listValue(LCL_GNSS_QUALITY, text);
        setNumber(out, repoType, quality, okStatus);
        // Passes on the quality just read, because storeField writes it to the repository after
        // this function returns and a fetch would find the earlier one.
        storeGnssType(p, quality, p->group);
        return 0;
    }
    case DT0183_LatitudeDelta:
    case DT0183_LongitudeDelta:
        // A shift without its direction is an error here, unlike in DT0183_AngleLR, where it is
        // just a status.
        if (next[0] == '\0') {
            out->status = FIELD_ERROR;
            return QVN_ERR_TR_SHORT_FIELD;
        }
        rc = parseDecimal(text, &number);
        if (rc != 0)
            return rc;
        if (next[0] == (dataType == DT0183_LatitudeDelta ? 'S' : 'W'))
            number = -number;
        // Minutes become degrees: 1.5 with S gives -1.5 / 60 = -0.025.
        setNumber(out, repoType, number / 60.0, okStatus);
        return 0;
    case DT0183_DSC_Acknowledgement:
        setNumber(out, repoType, listValue(LCL_DSC_ACKNOWLEDGEMENT, text), okStatus);
        return 0;
    case DT0183_DSC_Symbol:
    case DT0183_DSE_ExpansionSymbol: {
        std::int32_t symbol = 0;
        bool valid = false;
        rc = N183Text_parseInteger(text, 3, &symbol, &valid);
        if (rc != 0 || !valid)
            return rc != 0 ? rc : QVN_ERR_TR_MALFORMED_FIELD;
        // Short symbols are moved to the three-digit range, so 12 and 112 both end up as 112.
        if (symbol >= 0 && symbol <= 27)
            symbol += 100;
        p->dsc.lastSymbol = symbol;
        setNumber(out, repoType, symbol, okStatus);
        return 0;
    }
    case DT0183_DSC_ExpansionIndicator:
        setNumber(out, repoType, text[0] == 'E' ? 1 : 0, FIELD_VALID);
        return 0;
    case DT0183_LR:
        setNumber(out, repoType, listValue(LCL_STEERING_DIRECTION, text), okStatus);
        return 0;
    // Text types have no case here; storeField sends them to storeText before it would call this
    // function.
    default:
        return QVN_ERR_TR_MALFORMED_FIELD;
    }
}
