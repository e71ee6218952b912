#pragma once
#include "common/errors/QVNErrorCode.h"

// The configuration files' own failures, beside the file codes of QVNErrorCode_e
// (QVN_ERR_FILE_CANNOT_OPEN, QVN_ERR_FILE_TOO_BIG) that they share with the other readers.
enum ConfigFileErrorCode_e {
    QVN_ERR_CFG_FILE_NOT_QUOC = -2073,    // the name does not end in ".quoc"
    QVN_ERR_CFG_FILE_TRUNCATED = -2074,   // ends before the length its prefix announces
    QVN_ERR_CFG_FILE_NOT_WRITTEN = -2075, // the new file could not be written or put in place
    QVN_ERR_CFG_FILE_NOT_REGULAR = -2076, // the path names a folder or a device, not a file
};
