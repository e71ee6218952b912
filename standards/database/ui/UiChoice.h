#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace QuorKitLib {

class IUiClient;

// The item text of a list client that a text names: the item of that very text, else the first
// item whose text differs from it only by blanks before or after (" 38400" for "38400", as a hand
// edit or another program writes a value). None when the text names no item.
std::optional<std::string> itemNamedBy(const IUiClient& client, const std::string& text);

// The text without the blanks (spaces and tabs) before and after it, as a configuration's reader
// reads a value.
std::string_view withoutBlanksAround(std::string_view text);

// True when both texts are the same but for the blanks before or after them, and not empty.
bool sameValueText(const std::string& first, const std::string& second);

// True when the client's text is the text of one of its items: something is chosen.
bool showsAnItem(const IUiClient& client);

} // namespace QuorKitLib
