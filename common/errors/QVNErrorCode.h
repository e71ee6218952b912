#pragma once

// The system's int result codes: 0 is success, negative values are failures. Positive values
// are not failures; loggers take them as row kinds. Each code is defined beside the code that
// produces it; this enumeration gathers their names so callers can compare by name.
enum QVNErrorCode_e : int {
    QVN_SUCCESS = 0,

    // Bounded byte buffers.
    QVN_ERR_BUFFER_NONE_OR_FULL = -1398,   // no buffer, or no room for a single byte
    QVN_ERR_BUFFER_DID_NOT_FIT = -1389,    // a write did not fit

    // Loggers.
    QVN_ERR_TEST_FAILED = -2199,           // a test verdict of "failed"
    QVN_ERR_EXPORT_FILE = -2198,           // an export file could not be opened or written

    // New codes go above this line, grouped by the module that produces them.
};
