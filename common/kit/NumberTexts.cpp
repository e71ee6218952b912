/*
 * Turns version texts into numbers, with 0 for text that holds none. The pair functions split at
 * the comma with splitNonEmpty and pass one item to parseThousandths, which trims it before
 * reading.
 */
#include "common/kit/NumberTexts.h"

#include <cmath>
#include <stdexcept>

namespace QuorKitLib {

namespace {

const char* const kBlanks = " \t\n\r\f\v";

bool isPlaceholder(const std::string& text)
{
    // Compared untrimmed; "x.xxx " gets past this but still ends as 0, since the number parser
    // refuses it.
    return text.empty() || text == "x.xxx" || text == " x.xxx";
}

} // namespace

std::string trimBlanks(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::string> splitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            items.push_back(text.substr(start, end - start));
        // After the last item start becomes size + 1, which ends the loop. "a,,b" gives "a" and
        // "b": the empty stretch at 2 is passed over.
        start = end + 1;
    }
    return items;
}

float parseFloatOrZero(const std::string& text)
{
    if (isPlaceholder(text))
        return 0.0f;
    float value = 0.0f;
    try {
        // Reading stops at the first character that does not fit, so "1.2b" gives 1.2.
        value = std::stof(trimBlanks(text));
    } catch (const std::invalid_argument&) {
        return 0.0f;
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stof argument out of range");
    }
    return value + 0.000499f;
}

std::uint32_t parseThousandths(const std::string& text)
{
    if (isPlaceholder(text))
        return 0;
    double value = 0.0;
    try {
        value = std::stod(trimBlanks(text));
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        throw std::out_of_range("stod argument out of range");
    }
    // "1.234" becomes 1234.5 and is cut to 1234; without the added half, a product just below 1234
    // would give 1233.
    const double thousandths = std::trunc((value + 0.0005) * 1000.0);
    // Converting a double that no integer type holds is undefined; such texts are not versions.
    if (!std::isfinite(thousandths) || thousandths <= -9.2e18 || thousandths >= 9.2e18)
        return 0;
    // Going through the signed type keeps negatives defined: "-1" gives -999, which wraps to
    // 4294966297.
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(thousandths));
}

namespace {

std::uint16_t pairNumber(const std::string& text, std::size_t index)
{
    if (text.find(',') == std::string::npos)
        return 0;
    const std::vector<std::string> items = splitNonEmpty(text, ',');
    // ",1.2" has one item and gives 0, while "1.2,,3.4" has two and is accepted.
    if (items.size() != 2)
        return 0;
    // Only the low 16 bits are kept, so "65.536" gives 0.
    return static_cast<std::uint16_t>(parseThousandths(items[index]));
}

} // namespace

std::uint16_t pairFirstNumber(const std::string& text)
{
    return pairNumber(text, 0);
}

std::uint16_t pairSecondNumber(const std::string& text)
{
    return pairNumber(text, 1);
}

} // namespace QuorKitLib
