/*
 * Compares texts with the items of a client, exactly or without regard to surrounding blanks.
 * itemNamedBy finishes the exact pass over all items before the loose one, so an exact match wins
 * over an earlier item that differs in blanks.
 */
#include "standards/database/ui/UiChoice.h"

#include "standards/database/ui/IUiClient.h"

#include <string_view>

namespace QuorKitLib {

std::string_view withoutBlanksAround(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // For "  a b " first is 2 and the last non-blank is 4, giving a length of 3. The view points
    // into the caller's text, which must outlive it.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::string> itemNamedBy(const IUiClient& client, const std::string& text)
{
    const std::uint64_t count = client.itemCount();
    for (std::uint64_t i = 0; i < count; ++i)
        if (client.itemText(i) == text)
            return text;
    const std::string_view bare = withoutBlanksAround(text);
    // A blank text would otherwise match a blank item.
    if (bare.empty())
        return std::nullopt;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string item = client.itemText(i);
        if (withoutBlanksAround(item) == bare)
            return item;
    }
    return std::nullopt;
}

bool sameValueText(const std::string& first, const std::string& second)
{
    const std::string_view bare = withoutBlanksAround(first);
    return !bare.empty() && bare == withoutBlanksAround(second);
}

bool showsAnItem(const IUiClient& client)
{
    const std::string& text = client.getText();
    const std::uint64_t count = client.itemCount();
    for (std::uint64_t i = 0; i < count; ++i)
        if (client.itemText(i) == text)
            return true;
    return false;
}

} // namespace QuorKitLib
