#pragma once
#include <string>

// What a configuration file's text says of the configuration it holds: its base model (the
// product family) and the translate type its base configuration was built with.
struct ConfigFileModel {
    int baseModelId = 0;
    int translateType = 0;
};

// "base_model_id" when present; else the family of "model_id"; else 0. The translate type is
// the family's default, replaced by "translate_type" when that is greater than 1. Raises the
// property-tree error of text that is not JSON or a value that is no number of its range.
ConfigFileModel readConfigFileModel(const std::string& text);
