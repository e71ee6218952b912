#pragma once
#include "app/config/files/LegacyCodePage.h"

#include <string>
#include <vector>

// What a configuration file's text says of the configuration it holds: its base model (the
// product family) and the translate type its base configuration was built with.
struct ConfigFileModel {
    int baseModelId = 0;
    int translateType = 0;
};

// Reads the text of a configuration file, keeping only its top members (TopLevelMembers.h): the
// document reads the rest as it takes the file's values. Before the JSON reader sees it, its
// shape is held to what a device can take (ConfigFile.h): QVN_ERR_CFG_FILE_TOO_DEEP, QVN_ERR_CFG_FILE_TOO_MANY_VALUES
// or QVN_ERR_CFG_FILE_TEXT_TOO_LONG beyond it. Then QVN_ERR_CFG_FILE_NOT_JSON for text that is no
// JSON object, QVN_ERR_CFG_FILE_BASE_MODEL for a "base_model_id" (or "model_id") that is not a
// whole number from 0 to 65535, QVN_ERR_CFG_FILE_NO_BASE_MODEL when the file has neither,
// QVN_ERR_CFG_FILE_FAMILY for one of a device that has no configuration documents, and
// QVN_ERR_CFG_FILE_TRANSLATE_TYPE for a "translate_type" that is absent, no whole number or no
// base configuration of that family (translateTypeFitsFamily); why then tells what was found, for
// configFileErrorText.
// The base model is "base_model_id" when present; else the family of "model_id". The translate
// type is the family's default, replaced by "translate_type" when that is greater than 1 (the
// document takes 0 and 1 from the file's values).
int readConfigFileModel(const std::string& text, ConfigFileModel& model, std::string* why = nullptr);

// A configuration file read for opening: its text and model, or the code of readConfigFile, else
// of readConfigFileModel, with what the reading found; and what its text held that is no
// character (noCharactersText tells it).
struct ConfigFileRead_s {
    int code = 0;
    std::string text;
    ConfigFileModel model;
    std::string why;
    std::vector<NoCharacter_s> noCharacters;
};
ConfigFileRead_s readConfigFileWhole(const std::string& path);
