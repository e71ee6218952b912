#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CommonLib {
class JsonTextObjects;
} // namespace CommonLib

namespace QuorKitLib {
class DoubleFormatter;
class IUiClient;
} // namespace QuorKitLib

// The values a configuration's data (a file, or another document's) give its selectors: a
// value is the item its text names (itemNamedBy, UiChoice.h); one that names no item refuses the
// data, so that no other item takes its place unseen. A refusal names the control as its page
// labels it (control, "G1 Gauge") and shows the value as readable text (shownValue).

// The item the text names; std::runtime_error (notAChoiceText) when it names none.
std::string itemNamedOrRefused(
    const QuorKitLib::IUiClient& selector, const std::string& control, const std::string& text);

// "The value '<shown value>' given for <control> is none of its choices."
std::string notAChoiceText(const std::string& control, const std::string& text);

// The curve (hexadecimal text) the data give with a gauge's value: one a device's record gives
// under that text (SelectGauge::isCurveOf), whatever its fields, as the file of a device's read
// holds it; otherwise (a list or an object in its place too) std::runtime_error naming the
// control and what is wrong.
std::vector<std::uint8_t> gaugeCurveOrRefused(const QuorKitLib::IUiClient& gauge, const std::string& control,
    const boost::property_tree::ptree& curve, const CommonLib::JsonTextObjects& objects, const std::string& key);

// The text of a value in the data; a list or an object in its place refuses the data
// (std::runtime_error, notAChoiceText with "[...]" or "{...}" as the value). objects: what the
// text the data were read from tells of them (JsonTextObjects), here and below.
std::string valueText(
    const boost::property_tree::ptree& value, const std::string& control, const CommonLib::JsonTextObjects& objects);

// The text a typed field takes from the data: a decimal number ("12.5"; blanks around it aside)
// within the field's range and with no more decimals than the field shows, as it stands. Anything
// else (words, a number with more after it, an exponent, a number the field would bring into its
// range or round) refuses the data: std::runtime_error naming the control, the value and what the
// field takes.
std::string numberOrRefused(
    const QuorKitLib::DoubleFormatter& field, const std::string& control, const std::string& text);

// The text without the blanks (spaces and tabs) around it.
std::string withoutBlanksAround(const std::string& text);

// A JSON object, whatever its members are named, or a list; an empty one of either is written as
// an empty text.
bool isJsonObject(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects);
bool isJsonList(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects);

// A value as a refusal shows it: its text as shownValue gives it, or "[...]" for a list and
// "{...}" for an object.
std::string shownJsonValue(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects);

// A value as a box shows it, each character on its line and in its place: every character as
// CommonLib::shownCharacter gives it (a control character as \xNN, a line separator or direction
// control as \uNNNN), cut after kShownValueLength characters of that written-out text, a
// written-out character kept whole, with "..." and the value's length in bytes.
inline constexpr std::size_t kShownValueLength = 60;
std::string shownValue(const std::string& text);
