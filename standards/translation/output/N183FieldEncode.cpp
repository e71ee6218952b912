/*
 * Turns one repository value into the text of a sentence field. N183Field_encode first writes the
 * companion fields, such as unit and validity letters, then converts the value to the unit of the
 * field and lets the data type choose the format. The result goes straight into the controller's
 * sentence builder, and some types also fill the following positions. The repository is consulted
 * only for the datum correction of positions and altitude. The return value tells the controller
 * whether the field was written, empty or impossible to write.
 */
#include "standards/translation/output/N183FieldEncode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/FieldDateTime.h"
#include "standards/tables/generated/N0183Vocabulary.h"
#include "standards/tables/generated/N2KRepositoryTypes.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/engine/LetterCodeList.h"
#include "standards/translation/input/N183FieldConvert.h"
#include "standards/translation/output/N183Controller.h"

namespace {

constexpr double kMaxNumber = 1e10;

int setData(N183Controller* c, std::uint32_t position, const char* text)
{
    return SentenceBuilder_setData(&c->builder, position, text);
}

int setLetter(N183Controller* c, std::uint32_t position, char letter)
{
    const char text[2] = { letter, '\0' };
    return setData(c, position, text);
}

// The byte is signed: 0 and up is a number of decimals, while a negative value asks for a whole
// number padded to that many digits.
std::int32_t decimalsOf(const std::uint8_t* f)
{
    return static_cast<std::int8_t>(f[N183F_DECIMALS]);
}

// Degrees and decimal minutes, "ddmm.mmmm" or "dddmm.mmmm".
void formatAngle(double degrees, int degreeDigits, std::int32_t decimals, char* out, std::size_t size)
{
    if (decimals < 0)
        decimals = 0;
    // Working in whole steps avoids minutes of 60. For 48.5125 degrees with 4 decimals there are
    // 29107500 steps and 600000 in a degree, so 48 degrees and 307500 steps, or 30.75 minutes,
    // remain: "4830.7500". The sign is dropped; the caller writes it as a hemisphere letter.
    const double scale = std::pow(10.0, decimals);
    // Whole units of the last decimal of a minute, so that 59.99995 rounds into the next degree.
    const auto steps = static_cast<long long>(std::llround(std::fabs(degrees) * 60.0 * scale));
    const long long perDegree = static_cast<long long>(60 * scale);
    const long long whole = steps / perDegree;
    const double minutes = static_cast<double>(steps % perDegree) / scale;
    // The minutes are padded to two digits, the point and the decimals, or to two digits when
    // there are no decimals.
    std::snprintf(out, size, "%0*lld%0*.*f", degreeDigits, whole, decimals > 0 ? 3 + decimals : 2, decimals, minutes);
}

// The datum code text stored for a type (reference 0, instance 0): its first three bytes.
bool datumCodeOf(N183Controller* c, std::int32_t type, char code[4])
{
    RepositoryCursor cursor;
    if (RepositoryCursor_open(&cursor, c->repos, type, false) != 0 || !RepositoryCursor_find(&cursor, 0, 0, false)
        || !FieldStatus_isUsable(RepositoryCursor_status(&cursor)))
        return false;
    RepositoryCursor_resetRead(&cursor);
    // One byte outside 32 to 125 makes the whole code unusable. The array may then be partly
    // filled and without its NUL, so callers must test the result before reading it.
    for (int i = 0; i < 3; ++i) {
        code[i] = static_cast<char>(RepositoryCursor_readByte(&cursor, 0));
        if (code[i] < 32 || code[i] > 125)
            return false;
    }
    code[3] = '\0';
    return true;
}

// Positions held in a local datum are written in WGS-84: the datum's offsets are added when
// the local datum is not WGS-84 and the reference datum is.
double datumCorrected(N183Controller* c, std::int32_t deltaType, double number)
{
    char local[4];
    char reference[4];
    if (!datumCodeOf(c, RD_DatumLocalCode, local) || std::strcmp(local, "W84") == 0
        || !datumCodeOf(c, RD_DatumReferenceCode, reference) || std::strcmp(reference, "W84") != 0)
        return number;
    FieldValue delta {};
    if (Repos_fetch(c->repos, deltaType, 0, 0, false, &delta) != 0 || !FieldValue_isUsable(&delta))
        return number;
    return number + DictionaryValue_number(&delta);
}

void formatDays(std::int64_t days, N2KCalendarDate* date)
{
    daysToDate(static_cast<std::int32_t>(days), FIELD_VALID, date);
}

} // namespace

// Writes a number without exponent or needless zeros; false means that nothing was written to out.
bool N183Text_formatNumber(double number, std::int32_t decimals, char* out, std::uint32_t size)
{
    // The test is negated so that a NaN, which fails every comparison, is refused along with
    // numbers of 1e10 and more.
    if (!(std::fabs(number) < kMaxNumber))
        return false;
    // Negative decimals give a zero-padded whole number with the sign outside the width: with -3,
    // 7 becomes "007" and -7 becomes "-007".
    if (decimals < 0) {
        const long long n = std::llround(number);
        std::snprintf(out, size, n < 0 ? "-%0*lld" : "%0*lld", -decimals, n < 0 ? -n : n);
        return true;
    }
    // Rounded half away from zero at the last decimal, then written without trailing zeros.
    decimals = decimals > 9 ? 9 : decimals;
    const long long scale = static_cast<long long>(std::llround(std::pow(10.0, decimals)));
    // Rounding once to whole steps lets a carry reach the integer part: 9.996 with 2 decimals is
    // 1000 steps, hence "10.00" and finally "10". The remainder is zero-padded, or 0.05 would come
    // out as "0.5".
    const long long steps = std::llround(number * static_cast<double>(scale));
    const long long magnitude = steps < 0 ? -steps : steps;
    if (decimals == 0)
        std::snprintf(out, size, "%s%lld", steps < 0 ? "-" : "", magnitude);
    else
        std::snprintf(out, size, "%s%lld.%0*lld", steps < 0 ? "-" : "", magnitude / scale, static_cast<int>(decimals),
            magnitude % scale);
    // Only text with a point is trimmed; otherwise a whole number such as 100 would lose its own
    // zeros.
    if (std::strchr(out, '.') != nullptr) {
        std::size_t n = std::strlen(out);
        while (n > 0 && out[n - 1] == '0')
            out[--n] = '\0';
        if (n > 0 && out[n - 1] == '.')
            out[--n] = '\0';
    }
    if (std::strcmp(out, "-0") == 0)
        std::strcpy(out, "0");
    return true;
}

int N183Field_encode(
    N183Controller* c, const std::uint8_t* f, std::uint32_t position, std::uint32_t unitRow, const FieldValue* value)
{
    const std::uint32_t dataType = f[N183F_DATA_TYPE];
    const CN183UnitLetter_s* unit = CN183Lib_unitLetter(static_cast<int>(unitRow));
    // The unit letter is written even when the value turns out unusable; '?' stands in for row 0,
    // an unknown row or a unit without a letter.
    if (f[N183F_UNIT_FIELD] != kN183FieldNone) {
        const char letter = unitRow == 0 || unit == nullptr || unit->letter == 255 ? '?' : static_cast<char>(unit->letter);
        setLetter(c, f[N183F_UNIT_FIELD], letter);
    }
    // The low three flag bits choose how validity is shown: 2 writes A or V in one field, 3 writes
    // the same letter in that field and the next.
    const std::uint32_t validityKind = f[N183F_FLAGS] & 7u;
    const bool usable = FieldValue_isUsable(value);
    if (f[N183F_VALIDITY_FIELD] != kN183FieldNone && (validityKind == 2 || validityKind == 3)) {
        setLetter(c, f[N183F_VALIDITY_FIELD], usable ? 'A' : 'V');
        if (validityKind == 3)
            setLetter(c, f[N183F_VALIDITY_FIELD] + 1u, usable ? 'A' : 'V');
    }
    // Two types state the absence of data with a letter of their own, N or V. The result is still
    // QVN_TR_FIELD_EMPTY, as no value was written.
    if (!usable) {
        if (dataType == DT0183_PosModeIndicator)
            setData(c, position, "N");
        else if (dataType == DT0183_Status)
            setData(c, position, "V");
        return QVN_TR_FIELD_EMPTY;
    }
    // Below, standard is the value in the dictionary's unit and number the same value in the unit
    // of the field; each case must use the right one.
    const double standard = DictionaryValue_number(value);
    const double number = N183Unit_fromStandard(unit != nullptr ? unit->conversion : 0, standard);
    const std::int32_t decimals = decimalsOf(f);
    char text[64];
    const auto integer = static_cast<std::int64_t>(std::llround(number));
    switch (dataType) {
    case DT0183_Status:
        return setData(c, position, integer == 1 ? "A" : "V");
    case DT0183_Latitude:
    case DT0183_Longitude: {
        const bool latitude = dataType == DT0183_Latitude;
        const double limit = latitude ? 90.0 : 180.0;
        // The datum offset is added before the limit is applied, so a shift past a pole or the 180
        // degree meridian is held at the limit. The hemisphere goes into the next position, with
        // zero counted as N or E.
        const double corrected = datumCorrected(c, latitude ? RD_DatumLatitudeDelta : RD_DatumLongitudeDelta, standard);
        const double degrees = corrected > limit ? limit : (corrected < -limit ? -limit : corrected);
        formatAngle(degrees, latitude ? 2 : 3, decimals, text, sizeof(text));
        setData(c, position, text);
        return setLetter(c, position + 1, degrees < 0 ? (latitude ? 'S' : 'W') : (latitude ? 'N' : 'E'));
    }
    case DT0183_Time:
    case DT0183_TimeAndTalkerID: {
        const std::int32_t places = decimals < 0 ? 0 : (decimals > 6 ? 6 : decimals);
        const double scale = std::pow(10.0, places);
        // The time is reduced to one day before rounding. Rounding can still reach the full day,
        // which the hour's remainder by 24 catches: 86399.7 without decimals gives 86400 and is
        // written "000000".
        const auto steps = static_cast<long long>(std::llround(std::fmod(std::fabs(standard), 86400.0) * scale));
        const long long seconds = steps / static_cast<long long>(scale);
        char fraction[32] = "";
        if (places > 0) {
            std::snprintf(fraction, sizeof(fraction), ".%0*d", static_cast<int>(places),
                static_cast<int>(steps % static_cast<long long>(scale)));
            std::size_t n = std::strlen(fraction);
            // Trailing zeros go, and then a point left alone: 45296.5 with 2 places has the
            // fraction ".50" and becomes "123456.5".
            while (n > 1 && fraction[n - 1] == '0')
                fraction[--n] = '\0';
            if (n == 1)
                fraction[0] = '\0';
        }
        std::snprintf(text, sizeof(text), "%02lld%02lld%02lld%s", (seconds / 3600) % 24, (seconds / 60) % 60,
            seconds % 60, fraction);
        return setData(c, position, text);
    }
    // One hexadecimal digit, so only the low four bits are written: 10 gives "A", 18 gives "2".
    case DT0183_FixedHex:
        std::snprintf(text, sizeof(text), "%X", static_cast<unsigned>(integer & 0xF));
        return setData(c, position, text);
    case DT0183_HeadingCorrection:
    case DT0183_XTE:
    case DT0183_LatitudeDelta:
    case DT0183_LongitudeDelta: {
        // The magnitude, with the direction in the next field; a negative cross-track error is
        // written at its own value.
        double magnitude = std::fabs(number);
        // Position deltas are held in degrees and written in minutes: -0.01 becomes "0.6" with S
        // or W after it. They start from standard, so the unit conversion does not touch them.
        if (dataType == DT0183_LatitudeDelta || dataType == DT0183_LongitudeDelta)
            magnitude = std::fabs(standard) * 60.0;
        if (!N183Text_formatNumber(magnitude, decimals, text, sizeof(text)))
            return QVN_ERR_TR_MALFORMED_FIELD;
        setData(c, position, text);
        char letter = 'E';
        if (dataType == DT0183_HeadingCorrection)
            letter = number < 0 ? 'W' : 'E';
        else if (dataType == DT0183_XTE)
            letter = number < 0 ? 'R' : 'L';
        else if (dataType == DT0183_LatitudeDelta)
            letter = standard < 0 ? 'S' : 'N';
        else
            letter = standard < 0 ? 'W' : 'E';
        return setLetter(c, position + 1, letter);
    }
    // Day, month and four-digit year take three consecutive positions, starting at that of the
    // field.
    case DT0183_Date: {
        N2KCalendarDate date {};
        formatDays(integer, &date);
        std::snprintf(text, sizeof(text), "%02u", date.day);
        setData(c, position, text);
        std::snprintf(text, sizeof(text), "%02u", date.month);
        setData(c, position + 1, text);
        std::snprintf(text, sizeof(text), "%04u", date.year);
        return setData(c, position + 2, text);
    }
    case DT0183_DateDDMMYY: {
        N2KCalendarDate date {};
        formatDays(integer, &date);
        std::snprintf(text, sizeof(text), "%02u%02u%02u", date.day, date.month, date.year % 100);
        return setData(c, position, text);
    }
    // The offset is in minutes and is written with the opposite sign, as hours and minutes in two
    // fields: 330 gives "-05" and "30", -60 gives "01" and "00". Both parts come from the
    // magnitude, so the minutes never carry a sign.
    case DT0183_TimeOffset: {
        const std::int64_t magnitude = integer < 0 ? -integer : integer;
        std::snprintf(text, sizeof(text), "%s%02lld", integer > 0 ? "-" : "", static_cast<long long>(magnitude / 60));
        setData(c, position, text);
        std::snprintf(text, sizeof(text), "%02lld", static_cast<long long>(magnitude % 60));
        return setData(c, position + 1, text);
    }
    // For the letter-coded types from here on, the stored number is a code that the named list
    // turns into a letter. It is narrowed to a byte first.
    case DT0183_PosModeIndicator:
        return setLetter(c, position, LetterCode_toLetter(LCL_POSITION_MODE, static_cast<std::uint8_t>(integer)));
    case DT0183_GNSSStatus:
        return setLetter(c, position, LetterCode_toLetter(LCL_GNSS_STATUS, static_cast<std::uint8_t>(integer)));
    case DT0183_GNSSPosModeIndicator:
        return setLetter(c, position, LetterCode_toLetter(LCL_GNSS_POSITION_MODE, static_cast<std::uint8_t>(integer)));
    case DT0183_HeadingModeIndicator:
        return setLetter(c, position, LetterCode_toLetter(LCL_HEADING_MODE, static_cast<std::uint8_t>(integer)));
    case DT0183_GNSSOpMode:
        return setLetter(c, position, LetterCode_toLetter(LCL_GNSS_OPERATING_MODE, static_cast<std::uint8_t>(integer)));
    case DT0183_GNSSIntegrity:
        return setLetter(c, position, LetterCode_toLetter(LCL_GNSS_INTEGRITY, static_cast<std::uint8_t>(integer)));
    case DT0183_GNSSModeQualityIndicator:
        return setLetter(c, position, LetterCode_toLetter(LCL_GNSS_QUALITY, static_cast<std::uint8_t>(integer)));
    case DT0183_DSC_Acknowledgement:
        return setLetter(c, position, LetterCode_toLetter(LCL_DSC_ACKNOWLEDGEMENT, static_cast<std::uint8_t>(integer)));
    case DT0183_WaypointID:
        std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(integer));
        return setData(c, position, text);
    case DT0183_AngleLR: {
        // The angle uses conversion 1 whatever the unit row says, since the comparisons below need
        // degrees.
        const double degrees = N183Unit_fromStandard(1, standard);
        if (degrees > 360.0)
            return QVN_ERR_TR_ANGLE_RANGE;
        // Angles past half a circle are measured from the other side: 270 gives "90" and L, while
        // exactly 180 stays "180" and R.
        const bool left = degrees > 180.0;
        if (!N183Text_formatNumber(left ? 360.0 - degrees : degrees, decimals, text, sizeof(text)))
            return QVN_ERR_TR_MALFORMED_FIELD;
        setData(c, position, text);
        return setLetter(c, position + 1, left ? 'L' : 'R');
    }
    case DT0183_GNSSSetMode:
        return setData(c, position, integer == 3 ? "A" : "M");
    case DT0183_DSC_Symbol:
    case DT0183_DSE_ExpansionSymbol:
        // Symbols from 100 to 127 are sent without their hundred, so 112 becomes "12". Anything
        // else writes nothing and still returns 0.
        if (integer < 100 || integer > 127)
            return 0;
        std::snprintf(text, sizeof(text), "%02lld", static_cast<long long>(integer - 100));
        return setData(c, position, text);
    case DT0183_DSC_ExpansionIndicator:
        // The absence of an expansion is shown by leaving the field unwritten, which is not a
        // failure.
        return integer != 0 ? setData(c, position, "E") : 0;
    case DT0183_VN_SatRangeResidual:
        // Precision falls as the residual grows: 12.34 is written "12.3", 123.4 becomes "123", and
        // from 1000 on it is held at "999".
        if (number >= 1000.0)
            std::strcpy(text, "999");
        else
            N183Text_formatNumber(number, number < 100.0 ? 1 : 0, text, sizeof(text));
        return setData(c, position, text);
    case DT0183_VN_Altitude:
        if (!N183Text_formatNumber(datumCorrected(c, RD_DatumAltitudeDelta, number), decimals, text, sizeof(text)))
            return QVN_ERR_TR_MALFORMED_FIELD;
        return setData(c, position, text);
    case DT0183_VariableNumber:
    case DT0183_VN_SatInSolution:
        if (!N183Text_formatNumber(number, decimals, text, sizeof(text)))
            return QVN_ERR_TR_MALFORMED_FIELD;
        return setData(c, position, text);
    // A data type without a case writes nothing and is not reported, so a new type needs its own
    // case above.
    default:
        return 0;
    }
}
