#include "app/config/files/ConfigFileModel.h"

#include "app/config/documents/DocumentJson.h"
#include "app/config/families/ModelFamilies.h"
#include "common/kit/ProductDatabase.h"

#include <cstdint>

ConfigFileModel readConfigFileModel(const std::string& text)
{
    const boost::property_tree::ptree tree = readDocumentJson(text);
    ConfigFileModel model;
    if (const auto base = tree.get_optional<std::uint16_t>("base_model_id"))
        model.baseModelId = *base;
    else if (const auto modelId = tree.get_optional<std::uint16_t>("model_id"))
        model.baseModelId = QuorKitLib::modelFamilyOf(*modelId);
    model.translateType = QuorKitLib::productDatabaseIndex(model.baseModelId);
    if (const auto translate = tree.get_optional<unsigned>("translate_type"); translate && *translate > 1)
        model.translateType = static_cast<int>(*translate);
    return model;
}
