/*
 * Turns the texts and property-tree values of configuration data into what a selector, gauge or
 * typed field takes, or throws std::runtime_error. valueText first reduces a tree value to plain
 * text, the form itemNamedOrRefused and numberOrRefused work on. The functions share no state and
 * take their selector or field as const, so a refusal leaves it as it was. Offending values reach
 * a message through shownValue or shownJsonValue, which bound their length.
 */
#include "app/config/documents/SelectorValues.h"

#include "common/json/JsonMembers.h"
#include "common/support/HexDigits.h"
#include "common/support/ShownText.h"
#include "standards/database/selectors/DoubleFormatter.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiChoice.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>

std::string itemNamedOrRefused(
    const QuorKitLib::IUiClient& selector, const std::string& control, const std::string& text)
{
    std::optional<std::string> item = QuorKitLib::itemNamedBy(selector, text);
    // Tests the optional, not the string in it: an item whose text is empty still counts as found.
    if (!item)
        throw std::runtime_error(notAChoiceText(control, text));
    return *item;
}

std::string notAChoiceText(const std::string& control, const std::string& text)
{
    return "The value '" + shownValue(text) + "' given for " + control + " is none of its choices.";
}

std::vector<std::uint8_t> gaugeCurveOrRefused(const QuorKitLib::IUiClient& gauge, const std::string& control,
    const boost::property_tree::ptree& curve, const CommonLib::JsonTextObjects& objects, const std::string& key)
{
    if (!curve.empty())
        throw std::runtime_error("The gauge curve given for " + control + " is '" + shownJsonValue(curve, objects)
            + "', where a curve is written as a text of hexadecimal digits.");
    std::vector<std::uint8_t> block;
    // The order matters: bytesOfHexText fills block before isCurveOf judges it against key. The
    // cast only tests that the selector is a gauge, since isCurveOf is static.
    if (!bytesOfHexText(curve.data(), block) || dynamic_cast<const QuorKitLib::SelectGauge*>(&gauge) == nullptr
        || !QuorKitLib::SelectGauge::isCurveOf(block, key))
        throw std::runtime_error("The gauge curve given for " + control + " is damaged.");
    return block;
}

std::string valueText(
    const boost::property_tree::ptree& value, const std::string& control, const CommonLib::JsonTextObjects& objects)
{
    // A node without children is a scalar, but also an empty list or object, which therefore comes
    // back as an empty text.
    if (value.empty())
        return value.data();
    throw std::runtime_error(notAChoiceText(control, shownJsonValue(value, objects)));
}

std::string numberOrRefused(
    const QuorKitLib::DoubleFormatter& field, const std::string& control, const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    const std::string bare
        = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::size_t at = bare.empty() || bare[0] != '-' ? 0 : 1;
    const auto digitsFrom = [&bare](std::size_t& i) {
        const std::size_t start = i;
        while (i < bare.size() && bare[i] >= '0' && bare[i] <= '9')
            ++i;
        return i - start;
    };
    const std::size_t whole = digitsFrom(at);
    std::size_t decimals = 0;
    // digitsFrom moves at by reference, so at ends on the first character not taken: "12.5" gives
    // whole 2, decimals 1 and at 4, its size.
    if (at < bare.size() && bare[at] == '.')
        decimals = digitsFrom(++at);
    // "1e3" stops at the e and "-" has no digit, so both are refused; ".5" and "5." pass.
    const bool number = at == bare.size() && whole + decimals > 0;
    // Decimals count as written: "12.50" is refused by a field of one decimal, though it equals
    // 12.5.
    if (number && decimals <= static_cast<std::size_t>(field.decimals())) {
        const double value = std::strtod(bare.c_str(), nullptr);
        if (value >= field.minimum() && value <= field.maximum())
            return bare;
    }
    const int places = field.decimals();
    throw std::runtime_error("The value '" + shownValue(text) + "' given for " + control + " is not a "
        + (places == 0 ? "whole number" : "number") + " from " + field.format(field.minimum()) + " to "
        + field.format(field.maximum())
        + (places == 0        ? std::string()
                : places == 1 ? " with at most 1 decimal"
                              : " with at most " + std::to_string(places) + " decimals")
        + ".");
}

std::string shownValue(const std::string& text)
{
    std::string shown;
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = CommonLib::utf8CharacterLength(text, at);
        const std::string character = CommonLib::shownCharacter(text, at, length);
        const std::size_t count = CommonLib::shownWidth(character);
        // The limit counts written-out characters: after 58 plain ones, a control character shown
        // as \xNN would make 62, so it is left out whole.
        if (characters + count > kShownValueLength)
            break;
        shown += character;
        characters += count;
        // A byte that starts no character is shown, and stepped over, on its own.
        at += std::max<std::size_t>(length, 1);
    }
    // True only after the break above, so a text that fits gets no suffix.
    if (at < text.size())
        shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}

std::string withoutBlanksAround(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isJsonObject(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects)
{
    // An empty text passes both this and isJsonList, any other scalar neither; a value with
    // children passes exactly one.
    return value.empty() ? value.data().empty() : objects.isObject(value);
}

bool isJsonList(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects)
{
    return value.empty() ? value.data().empty() : !objects.isObject(value);
}

std::string shownJsonValue(const boost::property_tree::ptree& value, const CommonLib::JsonTextObjects& objects)
{
    if (value.empty())
        return shownValue(value.data());
    return objects.isObject(value) ? "{...}" : "[...]";
}
