#pragma once
#include "common/errors/QVNErrorCode.h"

// The configuration files' own failures, beside the file codes of QVNErrorCode_e
// (QVN_ERR_FILE_CANNOT_OPEN, QVN_ERR_FILE_TOO_BIG) that they share with the other readers.
enum ConfigFileErrorCode_e {
    QVN_ERR_CFG_FILE_NOT_QUOC = -2073, // the name does not end in ".quoc"
    QVN_ERR_CFG_FILE_TRUNCATED = -2074, // ends before the length its prefix announces
    QVN_ERR_CFG_FILE_NOT_WRITTEN = -2075, // the new file could not be written or put in place
    QVN_ERR_CFG_FILE_NOT_REGULAR = -2076, // the path names a folder or a device, not a file
    QVN_ERR_CFG_FILE_NOT_JSON = -2078, // no JSON object of named values: damaged, or another file
    QVN_ERR_CFG_FILE_TOO_DEEP = -2079, // nests deeper than any configuration
    QVN_ERR_CFG_FILE_TOO_MANY_VALUES = -2080, // more values (members, rows) than any device takes
    QVN_ERR_CFG_FILE_TEXT_TOO_LONG = -2081, // a text longer than any device takes
    QVN_ERR_CFG_FILE_BASE_MODEL = -2082, // a base model that is not a whole number from 0 to 65535
    QVN_ERR_CFG_FILE_TRANSLATE_TYPE = -2083, // no translate type, or one that is no base configuration of the family
    QVN_ERR_CFG_FILE_FAMILY = -2084, // a base model (or model id) of a device with no configuration documents
    QVN_ERR_CFG_FILE_NO_BASE_MODEL = -2085, // neither "base_model_id" nor "model_id"
};
