/*
 * Turns one value of an NMEA 0183 sentence into display text and tells how many sentence fields
 * that value takes up. While a message builds its field list it calls span to find where the next
 * value starts; valueText later reads the same fields back through the message. The two must
 * agree: a value whose text joins three fields needs a span of three, or the rows after it show
 * the wrong data. The object owns neither the message nor the table row it points to.
 */
#include "model/messages/N183FieldInfo.h"

#include "common/format/SafeFormat.h"
#include "model/messages/N183Msg.h"
#include "standards/tables/generated/N0183Vocabulary.h"

namespace {

// Stands in a table row's unitSymbolField or validityField for "this value has no such field".
constexpr std::uint8_t kNoField = 0xFF;
const char* const kNull = "(null)";
const char kDegree = '\xB0'; // code page 1252

// Puts `insert` in after the `first`-th and then after the `second`-th character (second below
// first, or 0 for none). A text too short for the insertions is shown as it is.
std::string inserted(std::string text, std::size_t first, const std::string& insert, std::size_t second = 0)
{
    // Only the larger position needs the length test, because the second lies below it. A text of
    // exactly that length gets the insertion at its end.
    if (text.size() < first)
        return text;
    // The later position is filled first, so that the earlier one still counts from the unchanged
    // start. With positions 4 and 2, "123519" becomes "1235:19" and then "12:35:19".
    text.insert(first, insert);
    if (second != 0)
        text.insert(second, insert);
    return text;
}

} // namespace

// The first matching rule wins: data types that come as a pair, then a side or an angle with a
// companion field, then units that carry a symbol field. What is left takes one field, or three
// for a date.
std::uint32_t N183FieldInfo::span(const CN183Field_s& row)
{
    switch (row.dataType) {
    case DT0183_Latitude:
    case DT0183_Longitude:
    case DT0183_HeadingCorrection:
    case DT0183_AngleLR:
    case DT0183_LatitudeDelta:
    case DT0183_LongitudeDelta:
        return 2;
    default:
        break;
    }
    if (row.dataType == DT0183_LR && row.unitSymbolField != kNoField)
        return 2;
    if (row.validityField != kNoField && (row.unitType == UT183_AngleDeg || row.unitType == UT183_DegPerMin))
        return 2;
    // A DT0183_Date value is spread over three fields, which valueText joins with dashes.
    const std::uint32_t plain = row.dataType == DT0183_Date ? 3 : 1;
    if (row.unitSymbolField == kNoField)
        return plain;
    const std::uint32_t u = row.unitType;
    // Units are compared by number here but by enumerator in valueText, so renumbering the UT183
    // values would change the spans without any build error.
    if (u == 2 || u == 3 || u == 10 || u == 11 || u == 13 || (u >= 27 && u <= 30))
        return 2;
    // A DT0183_XTE row does not count its unit symbol, so the next table row starts on the
    // symbol's field.
    if (u == UT183_DistanceNm)
        return row.dataType == DT0183_XTE ? plain : 2;
    if ((u >= 4 && u <= 7) || u == 12 || (u >= 18 && u <= 26) || (u >= 31 && u <= 35))
        return 2;
    return plain;
}

std::string N183FieldInfo::numberText() const
{
    return formatString("%u", m_number);
}

std::string N183FieldInfo::name() const
{
    return m_definition != nullptr && m_definition->name != nullptr ? m_definition->name : "";
}

std::string N183FieldInfo::valueText() const
{
    // Number 0 is the state before assign; real numbers start at 1.
    if (m_definition == nullptr || m_number == 0)
        return kNull;
    // Field numbers start at 1 and fieldText counts from 0, so number 3 reads index 2 as the value
    // and index 3 as its companion. Past the last field the companion is simply empty.
    const std::string value = m_message->fieldText(static_cast<int>(m_number - 1));
    const std::string next = m_message->fieldText(static_cast<int>(m_number));
    // An empty value shows "(null)" without a unit, so a missing reading never looks like a bare
    // unit.
    const auto withUnits = [&value](const std::string& units) { return value.empty() ? kNull : value + units; };
    const std::string degree(1, kDegree);

    switch (m_definition->dataType) {
    case DT0183_Latitude:
    case DT0183_Longitude: {
        if (value.empty())
            return kNull;
        // Latitude has two degree digits and longitude three; the rest is minutes. "4807.038" with
        // "N" gives 48, the degree sign, then "07.038' N".
        const std::size_t degreeDigits = m_definition->dataType == DT0183_Latitude ? 2 : 3;
        return inserted(value, degreeDigits, degree + " ") + "' " + next;
    }
    case DT0183_LatitudeDelta:
    case DT0183_LongitudeDelta:
        return value.empty() ? kNull : value + "' " + next;
    case DT0183_TimeAndTalkerID:
        return value.empty() ? kNull : inserted(value, 4, ":", 2);
    case DT0183_Date:
        return value.empty() ? kNull : value + "-" + next + "-" + m_message->fieldText(static_cast<int>(m_number + 1));
    case DT0183_DateDDMMYY:
        // Day, month and year share one field here, so "230394" becomes "23-03-94" and the span
        // stays one.
        return value.empty() ? kNull : inserted(value, 4, "-", 2);
    case DT0183_HeadingCorrection:
        return value.empty() ? kNull : value + degree + " " + next;
    case DT0183_AngleLR:
        return value.empty() ? kNull : value + degree + " " + (next == "L" ? "Left" : "Right");
    case DT0183_LR:
        return value == "L" ? "Left" : value == "R" ? "Right" : kNull;
    default:
        break;
    }

    // Reached by data types without a layout of their own; from here the unit alone decides the
    // text.
    switch (m_definition->unitType) {
    case UT183_AngleDeg:
        return withUnits(degree);
    case UT183_AngleDegMag:
    case UT183_WindDirMag:
        return withUnits(degree + " Magnetic");
    case UT183_AngleDegTrue:
    case UT183_WindDirTrue:
        // The companion field picks the reference: "M" reads as Magnetic, other text as True.
        return withUnits(degree + (next == "M" ? " Magnetic" : " True"));
    case UT183_DegC:
        return withUnits(" " + degree + "C");
    case UT183_DegCDewPoint:
        return withUnits(" " + degree + "C Dew Point");
    case UT183_DegCOutside:
        return withUnits(" " + degree + "C Outside");
    case UT183_DegCSea:
        return withUnits(" " + degree + "C Sea");
    case UT183_DegPerMin:
        return withUnits(degree + "/Minute");
    case UT183_DistanceFathoms:
        return withUnits(" Fathoms");
    case UT183_DistanceFeet:
        return withUnits(" Feet");
    case UT183_DistanceInch:
        return withUnits(" Inches");
    case UT183_DistanceMetres:
        return withUnits(" Metres");
    case UT183_DistanceNm:
        return withUnits(" NM");
    case UT183_EngineValidate:
        return withUnits(" Revs/Minute");
    case UT183_PressureBar:
        return withUnits(" Bar");
    case UT183_PressureInchesHg:
        return withUnits(" Inches Hg");
    case UT183_PressurePascal:
        return withUnits(" Pascals");
    case UT183_SpeedKnots:
        return withUnits(" Knots");
    case UT183_SpeedKnotsWindRefTrue:
        return withUnits(" Knots True");
    case UT183_SpeedKph:
        return withUnits(" KPH");
    case UT183_SpeedMetresPerSec:
        return withUnits(" Metre/Sec");
    case UT183_SpeedMetresPerSecWindRefTrue:
        return withUnits(" Metre/Sec True");
    case UT183_SpeedMph:
        return withUnits(" MPH");
    case UT183_WindDirApparent:
        return withUnits(degree + (next == "R" ? " Relative/Apparent" : " Theoretical/True"));
    case UT183_WindDirTheoretical:
        return "!! Undefined !!";
    case UT183_WindSpdKnotsMag:
        return withUnits(" Knots Magnetic");
    case UT183_WindSpdKnotsRel:
        return withUnits(" Knots Relative");
    case UT183_WindSpdKphRel:
        return withUnits(" KPH Relative");
    case UT183_WindSpdMetrePerSecRel:
        return withUnits(" Metre/Sec Relative");
    case UT183_WindSpdMetresPerSecMag:
        return withUnits(" Metre/Sec Magnetic");
    default:
        return value.empty() ? kNull : value;
    }
}
