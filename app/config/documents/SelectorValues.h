#pragma once
#include <string>

namespace QuorKitLib {
class IUiClient;
}

// The values a configuration's data (a file, or another document's) give its selectors: a
// value is the item its text names (itemNamedBy, UiChoice.h); one that names no item refuses the
// data, so that no other item takes its place unseen.

// The item the text names; std::runtime_error (notAChoiceText) when it names none.
std::string itemNamedOrRefused(const QuorKitLib::IUiClient& selector, const std::string& text);

// "The value '<text>' given for <selector's name> is none of its choices."
std::string notAChoiceText(const QuorKitLib::IUiClient& selector, const std::string& text);
