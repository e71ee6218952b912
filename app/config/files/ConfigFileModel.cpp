#include "app/config/files/ConfigFileModel.h"

#include "app/config/families/ModelFamilies.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileErrors.h"
#include "app/config/files/TopLevelMembers.h"
#include "common/json/JsonShape.h"
#include "common/kit/ProductDatabase.h"
#include "common/models/IdentifierNames.h"
#include "common/support/ShownText.h"

#include <boost/property_tree/json_parser/error.hpp>

#include <cstdint>
#include <optional>

namespace {

namespace pt = boost::property_tree;

// A model id as the files write it: decimal digits, blanks around them allowed, at most 65535.
std::optional<std::uint16_t> modelIdOf(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos || last - first >= 5)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    }
    if (value > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// A translate type as the files write it: decimal digits, blanks around them allowed.
std::optional<long long> translateTypeOf(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    if (first == std::string::npos || last - first >= 9)
        return std::nullopt;
    long long value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// A value as the error text quotes it, written out and cut as a box shows it; a list or an
// object in its place named so.
std::string givenText(const TopLevelValue_s& value)
{
    constexpr std::size_t kShown = 60;
    if (value.nested == 0)
        return CommonLib::shownShortened(value.text, kShown);
    return value.nested == '[' ? "[...]" : "{...}";
}

int shapeOf(const std::string& text)
{
    switch (CommonLib::measureJson(text, configJsonLimits())) {
    case CommonLib::JsonBound_e::Depth:
        return QVN_ERR_CFG_FILE_TOO_DEEP;
    case CommonLib::JsonBound_e::Values:
        return QVN_ERR_CFG_FILE_TOO_MANY_VALUES;
    case CommonLib::JsonBound_e::StringBytes:
        return QVN_ERR_CFG_FILE_TEXT_TOO_LONG;
    default:
        return QVN_SUCCESS;
    }
}

} // namespace

int readConfigFileModel(const std::string& text, ConfigFileModel& model, std::string* why)
{
    const int shape = shapeOf(text);
    if (shape != QVN_SUCCESS)
        return shape;
    TopLevelMembers_s file;
    try {
        file = readTopLevelMembers(text);
    } catch (const pt::json_parser::json_parser_error& error) {
        if (why != nullptr)
            *why = "line " + std::to_string(error.line()) + ": " + error.message();
        return QVN_ERR_CFG_FILE_NOT_JSON;
    }
    // The reader takes any JSON value; a configuration is an object of named values.
    if (!file.object) {
        if (why != nullptr)
            *why = "it holds no named values";
        return QVN_ERR_CFG_FILE_NOT_JSON;
    }
    ConfigFileModel read;
    const auto tell = [why](const std::string& found) {
        if (why != nullptr)
            *why = found;
    };
    const auto member = [&file](const char* name) -> const TopLevelValue_s* {
        const auto found = file.members.find(name);
        return found != file.members.end() ? &found->second : nullptr;
    };
    bool named = false;
    for (const char* name : { "base_model_id", "model_id" }) {
        const TopLevelValue_s* value = member(name);
        if (value == nullptr)
            continue;
        const std::optional<std::uint16_t> id = value->nested == 0 ? modelIdOf(value->text) : std::nullopt;
        if (!id) {
            tell(givenText(*value));
            return QVN_ERR_CFG_FILE_BASE_MODEL;
        }
        read.baseModelId = name == std::string("base_model_id") ? *id : QuorKitLib::modelFamilyOf(*id);
        if (!QuorKitLib::isConfiguredFamily(read.baseModelId)) {
            tell(std::string(name == std::string("base_model_id") ? "base model" : "model id") + " \""
                + givenText(*value) + "\"");
            return QVN_ERR_CFG_FILE_FAMILY;
        }
        named = true;
        break;
    }
    if (!named)
        return QVN_ERR_CFG_FILE_NO_BASE_MODEL;
    const TopLevelValue_s* translate = member("translate_type");
    const std::optional<long long> type
        = translate != nullptr && translate->nested == 0 ? translateTypeOf(translate->text) : std::nullopt;
    if (!type || !QuorKitLib::translateTypeFitsFamily(read.baseModelId, *type)) {
        tell(translate != nullptr
                ? "its \"translate_type\" \"" + givenText(*translate) + "\" is no base configuration of a "
                    + CommonLib::baseModelName(static_cast<std::uint16_t>(read.baseModelId))
                : std::string("it does not say which base configuration it starts from (no \"translate_type\")"));
        return QVN_ERR_CFG_FILE_TRANSLATE_TYPE;
    }
    read.translateType = QuorKitLib::productDatabaseIndex(read.baseModelId);
    if (*type > 1)
        read.translateType = static_cast<int>(*type);
    model = read;
    return QVN_SUCCESS;
}

ConfigFileRead_s readConfigFileWhole(const std::string& path)
{
    ConfigFileRead_s read;
    read.code = readConfigFile(path, read.text, &read.noCharacters);
    if (read.code == QVN_SUCCESS)
        read.code = readConfigFileModel(read.text, read.model, &read.why);
    if (read.code != QVN_SUCCESS) {
        read.text.clear();
        read.noCharacters.clear();
    }
    return read;
}
