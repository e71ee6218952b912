#include "app/config/documents/SelectorValues.h"

#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiChoice.h"

#include <optional>
#include <stdexcept>

std::string itemNamedOrRefused(const QuorKitLib::IUiClient& selector, const std::string& text)
{
    std::optional<std::string> item = QuorKitLib::itemNamedBy(selector, text);
    if (!item)
        throw std::runtime_error(notAChoiceText(selector, text));
    return *item;
}

std::string notAChoiceText(const QuorKitLib::IUiClient& selector, const std::string& text)
{
    return "The value '" + text + "' given for " + selector.name() + " is none of its choices.";
}
