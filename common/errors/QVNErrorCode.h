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

    // State machines, network utilities and ping (common/fsm, common/net, common/kit).
    QVN_ERR_FSM_NO_INITIAL_STATE = -2393,
    QVN_ERR_FSM_UNKNOWN_STATE = -2392,
    QVN_ERR_FSM_NO_FINAL_STATE = -2391,
    QVN_ERR_PING_NO_REPLY_BUFFER = -1394,
    QVN_ERR_HOST_NOT_RESOLVED = -3591,
    QVN_ERR_PING_WAIT_INTERVAL = -3589,
    QVN_ERR_PING_NOT_IPV4 = -3583,
    QVN_ERR_PING_NO_HANDLE = -3582,
    QVN_ERR_PING_INVALID_PARAMETER = -3581,
    QVN_ERR_PING_OUT_OF_MEMORY = -3580,
    QVN_ERR_PING_NOT_SUPPORTED = -3579,
    QVN_ERR_PING_HOST_NOT_FOUND = -3578,
    QVN_ERR_PING_ECHO_ERROR = -3577,
    QVN_ERR_PING_TIMED_OUT = -3576,
    QVN_ERR_NO_OBJECT = -1998,              // codec: missing message or output record
    QVN_ERR_BEM_PAYLOAD_TOO_LONG = -1076,   // codec: request payload does not fit one BST message
    QVN_ERR_BEM_RESPONSE_SHORT = -1387,     // codec: shorter than the 14-byte response header
    QVN_ERR_BUFFER_INDEX = -1396,           // codec: index or read past the bytes in use
    QVN_ERR_BEM_NOT_RESPONSE = -1137,       // codec: not a BEM response, or its lengths disagree
    QVN_ERR_BEM_BAD_ID = -1139,             // codec: structure, list or message id not accepted
    QVN_ERR_BEM_PAYLOAD_MISMATCH = -1140,   // codec: payload not consumed exactly or over a limit
    QVN_ERR_BEM_TEXT_TOO_LONG = -1095,      // codec: device text over 70 characters
    QVN_ERR_BEM_ECHO_TOO_LONG = -1386,      // codec: echo or JSON-RPC request over 222 bytes
    QVN_ERR_BEM_BLOCK_TOO_LONG = -2240,     // codec: bootloader data block over 128 bytes
    QVN_ERR_BOOT_MAIN_APP_STRUCTURE = -1202, // codec: connect answer with a main application structure id not 2
    QVN_ERR_N2K_FORM_LENGTH = -1097,        // codec: NMEA 2000 form's lengths disagree
    QVN_ERR_N2K_NOT_N2K_FORM = -1099,       // codec: BST id not of the NMEA 2000 family
    QVN_ERR_N2K_SEND_TOO_LONG = -959,       // codec: NMEA 2000 send request over 224 data bytes
    QVN_ERR_PORT_NOT_SUPPORTED = -3,        // ports: the port kind has no such operation
    QVN_ERR_FRAMING = -89,                  // framing: a byte out of place between or inside frames
    QVN_ERR_BAD_CHECKSUM = -91,             // framing: frame or sentence checksum wrong
    QVN_ERR_FRAME_EXTENSION = -92,          // framing: IP frame extension malformed
    QVN_ERR_TIME_TEXT = -496,               // framing: time text of a line not digits
    QVN_ERR_PQVNB_CHECKSUM = -878,          // framing: BST sentence payload does not sum to zero
    QVN_ERR_SENTENCE_START = -881,          // framing: outgoing sentence not starting with $ or !
    QVN_ERR_LINE_REJECTED = -1140,          // framing: text line not of its form
    QVN_ERR_EBL_WRITE_FAILED = -1146,       // traffic log: bytes lost (buffer full or write failed)
    QVN_ERR_EBL_OPEN_FAILED = -1147,        // traffic log: file cannot be opened
    QVN_ERR_EBL_NAME_TOO_LONG = -1148,      // traffic log: name over 250 characters
    QVN_ERR_EBL_NAME_EMPTY = -1149,         // traffic log: empty name
    QVN_ERR_CHECKSUM_NOT_ZERO = -1168,      // framing: bytes do not sum to zero
    QVN_ERR_FRAME_TOO_LONG = -1170,         // framing: frame or sentence too long to hold or deliver
    QVN_ERR_NO_LINE_FORM = -1391,           // framing: message has no text line form
    QVN_ERR_OBSERVER_TABLE_FULL = -2994,    // observers: every slot of a fixed table is taken
    QVN_ERR_OBSERVER_REGISTERED = -2997,    // observers: already registered
    QVN_ERR_PARSE_NO_TEXT = -893,           // field values: no text to parse
    QVN_ERR_PARSE_BAD_CHARACTER = -890,     // field values: not a digit, point or leading minus
    QVN_ERR_REPOS_TYPE_NONE = -1797,        // repository: data type 0
    QVN_ERR_REPOS_TYPE_UNKNOWN = -1798,     // repository: data type not held or without a row
    QVN_ERR_REPOS_BAD_REFERENCE = -1786,    // repository: reference not valid for the type
    QVN_ERR_REPOS_NO_SLOT = -1796,          // repository: no matching or free slot
    QVN_ERR_REPOS_NO_STORAGE = -1795,       // repository: the slot storage could not be allocated
    QVN_FIELD_LEFT_NOT_AVAILABLE = 1701,    // field values: a field left not available (not a failure)
    QVN_ERR_BOOTINFO_NOT_VALID = -2299,     // device model: bootloader information record not valid
    QVN_ERR_CMD_TRANSPORT_CLOSED = -2987,   // commands: link closed before or while waiting
    QVN_ERR_CMD_TIMEOUT = -2990,            // commands: no answer after the last attempt
    QVN_ERR_CMD_EXCEPTION = -2991,          // commands: exception while waiting for the answer
    QVN_ERR_CMD_DEFERRED = -2992,           // commands: the wait reported a deferred value
    QVN_ERR_GROUP_FUNCTION_FAILED = -999,   // commands: group-function reply refused or not understood
    QVN_ERR_CMD_DATA_TOO_LONG = -2986,      // commands: data does not fit one request message
    QVN_ERR_MDT_TRANSFER_NOT_OPEN = -2596,  // transfers: no open transfer with that id
    QVN_ERR_MDT_CHANNEL_MISMATCH = -2597,   // transfers: channel differs from the start's
    QVN_ERR_MDT_TOTAL_MISMATCH = -2594,     // transfers: end announces another total length
    QVN_ERR_MDT_INCOMPLETE = -2599,         // transfers: bytes received differ from the total
    QVN_ERR_MDT_TOO_LARGE = -2595,          // transfers: announced length or sample count over the limit
    QVN_ERR_MDT_TOO_MANY_OPEN = -2593,      // transfers: too many transfers open at once
    QVN_ERR_FILE_CANNOT_OPEN = -198,        // files: cannot be opened or read
    QVN_ERR_FILE_SIZE_ZERO = -186,          // files: size is zero
    QVN_ERR_FILE_TOO_BIG = -180,            // files: at or above the reader's size limit
    QVN_ERR_MULTICAST_SOCKET = -3598,       // multicast socket: not open, or open/close failed
    QVN_ERR_OBSERVER_NOT_REGISTERED = -2996, // observers: removing one that is not registered
    QVN_ERR_NO_FRONTEND = -2993,            // link modes: the protocol has no message front ends
    QVN_ERR_PORT_OPEN_FAILED = -98,         // serial port: not opened after three attempts (lastOpenError says why)
    QVN_ERR_PORT_SYSTEM_ERROR = -2995,      // ports: the system refused an operation, or the link was lost
    QVN_ERR_PORT_NOT_OPEN = -1998,          // ports: no open port (bytes refused, close of a closed port)
    QVN_ERR_TCP_SOCKET = -3598,             // TCP client: not open; resolve, connect (or its time-out), shutdown failed
    QVN_ERR_TCP_WRITE = -3593,              // TCP client: a write could not be queued
    QVN_ERR_IP_DISCOVERY_STOPPING = -485,   // IP discovery: device query cut short because discovery is stopping
    QVN_ERR_IP_LINK_BLOCKED = -1998,        // IP discovery: link check failed; address blocked until discovery restarts
    QVN_ERR_LOCAL_DEVICE_CHANGED = -3314,   // local discovery: another unit answered while the device on the port was read
    QVN_ERR_HW_INFO_NOT_SUPPORTED = -1098,  // device: hardware information not supported
    QVN_ERR_NO_REMEMBERED_PORT = -97,       // serial connection: baud change with no port opened before
    QVN_ERR_CMD_NOT_SUPPORTED = -2297,     // device: the device does not know the command
    QVN_ERR_ISO_DESTINATION = -2988,       // runtime: ISO request to a refused destination
    QVN_ERR_NOT_IP_RUNTIME = -4,           // runtime: IP device operation on another kind of runtime
    QVN_ERR_PORT_WRITE_BACKLOG = -2985,    // ports: the peer does not take its bytes; the write queue is full
    // Program folders, files and settings (app/routes).
    QVN_ERR_RENAME_FAILED = -151,          // files: a rename failed
    QVN_ERR_NOTHING_REMOVED = -174,        // files: a removal took nothing away
    QVN_ERR_FOLDER_NOT_CREATED = -175,     // folders: a folder could not be created
    QVN_ERR_SETTINGS_WRITE = -176,         // settings: the settings file could not be written
    QVN_ERR_FOLDER_LOOKUP = -177,          // folders: a user folder could not be found
    // Group-function requests and the AES wrapper (standards/requests, common/checksums).
    QVN_ERR_GROUP_FUNCTION_FIELD = -1385,  // group-function request: field number 0 or beyond the PGN's fields, or no such PGN
    QVN_ERR_AES_REFUSED = -1386,           // AES: key size not 128, 192 or 256 bits, no key, or bad input data
    QVN_ERR_AES_LENGTH = -1,               // AES: length not a multiple of 16, or another cipher error
    QVN_ERR_RANDOM_UNAVAILABLE = -1383,    // random: the system's cryptographic source failed
    // Configuration database (standards/database).
    QVN_ERR_DB_IMAGE_RANGE = -1396,        // database image: a write, move or serialised form beyond its room
    QVN_ERR_DB_BLOCK_NOT_FOUND = -3196,    // database image: database or block missing, or its bounds not kept
    QVN_ERR_DB_INCONSISTENT_FIELD = -3197, // database: a field's repository binding contradicts its instance flag
    QVN_ERR_DB_NO_DATABASE = -3199,        // database: the bytes hold no database of a known type
    QVN_ERR_DB_IMAGE_CORRUPT = -3198,      // database: CRC word or database size do not match the bytes
    QVN_ERR_DB_WRONG_PRODUCT = -3195,      // database: an image of another product kind than the builder's
    QVN_ERR_DB_NO_COMPONENT = -1998,       // database: the builder's component tree was destroyed
    QVN_ERR_DB_UNKNOWN_PGN = -2897,        // database: no element of that PGN
    QVN_ERR_DB_UNKNOWN_SENTENCE = -898,    // database: no element of that sentence formatter
    QVN_ERR_DB_UNKNOWN_TRANSLATE_TYPE = -3, // database: no builder for that translate type
    // Programming-file meta header (app/firmware/quop).
    QVN_ERR_QUOP_NO_META_END = -583,       // programming file: no "</quopmeta>" ends the meta header
    QVN_ERR_QUOP_NO_ENCRYPT_ID = -581,     // programming file: standard meta header without a numeric encrypt_id
    QVN_ERR_QUOP_META_VALUE = -582,        // programming file: a meta header value not a number of its field's range
    // Programming-file container, opening and catalogue (model/firmware/files, app/firmware/quop, catalogue).
    QVN_ERR_FILE_BAD_CRC = -179,           // programming file: container CRC, or image CRC against the meta header, differs
    QVN_ERR_FILE_NOT_CONTAINER = -185,     // programming file: a container write for a plain kind of path, or no data
    QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID = -184, // programming file: container of an encrypt id without a container cipher
    QVN_ERR_FILE_CONTAINER_SHORT = -178,   // programming file: container too short for its encrypt id and CRC word
    QVN_ERR_QUOP_FIRMWARE_FORMAT = -599,   // programming file: firmware format names no body decoder
    QVN_ERR_QUOP_NOT_MAIN_APPLICATION = -3, // programming file: ELF2 image needing a stamp is not a main application
    QVN_ERR_QUOP_NO_FOLDER = -173,         // programming-file catalogue: the folder of programming files is missing
    QVN_ERR_QUOP_NO_FILES = -186,          // programming-file catalogue: no programming file could be opened
    QVN_ERR_QUOP_MAPPING_JSON = -32700,    // programming-file catalogue: the web-file index is not the expected JSON
    QVN_ERR_QUOP_WEB_FILE_NAME = -187,     // programming-file catalogue: a web-file entry that would leave the web folder
    QVN_ERR_OVERLAY_DEVICE_INVALID = -1498, // overlay programming file: model id above 66 or sub-model unknown
    // Firmware programming engine (app/firmware/programming).
    QVN_ERR_PRG_CRC_FAILED = -90,            // programming: a verify pass found a range whose CRC differs (customer log)
    QVN_ERR_PRG_CANNOT_CONNECT = -485,       // programming: the run was terminated before a bootloader answered
    QVN_ERR_PRG_RESTARTS_EXHAUSTED = -1151,  // programming: the bootloader connection was restarted too often
    QVN_ERR_PRG_ERASE_NOT_COVERED = -1154,   // programming: an erase reply does not cover the range asked for
    QVN_ERR_PRG_BAD_BOOT_INFO = -1155,       // programming: block capacity 0 or over 128, or no erase block size
    QVN_ERR_PRG_READ_RANGE = -1156,          // programming: a read reply for other addresses or length than asked
    QVN_ERR_PRG_EMPTY_IMAGE = -1157,         // programming: a pass asked for over an image without bytes
    QVN_ERR_PRG_TIMEOUT = -1158,             // programming: an operation waited too long without progress
    QVN_ERR_PRG_FINALISE_FAILED = -1159,     // programming: the bootloader refused to finalise
    QVN_ERR_PRG_JOB_FAILED = -1160,          // programming: a job was refused, a check failed or it was aborted
    QVN_ERR_PRG_NO_RANGE = -1391,            // programming: a block step found no range left
    QVN_ERR_PRG_CRC_MISMATCH = -1685,        // programming: device and local CRCs differ after a verify pass
    QVN_ERR_PRG_OVERLAPS_BOOTLOADER = -1692, // programming: the image reaches below the main application address
    QVN_ERR_PRG_CHARACTERISATION = -2299,    // programming: a characterisation value cannot be set or does not match
    QVN_ERR_PRG_NOT_LINKED = -1998,          // programming: no protocol linked to an end point
    // Firmware memory image (app/firmware/images).
    QVN_ERR_MEM_DUPLICATE_BLOCK = -2,      // memory image: a block at a held start with another length
    QVN_ERR_MEM_ACCESS = -1384,            // memory image: a byte asked of a block that does not hold it
    QVN_ERR_MEM_RANGE_REVERSED = -1396,    // memory image: an address range ending before it starts
    QVN_ERR_MEM_NO_BLOCK = -1993,          // memory image: a write where no block holds every byte
    QVN_ERR_MEM_OVERLAP = -1994,           // memory image: a block overlapping a held one, or holding address 0xFFFFFFFF
    QVN_ERR_MEM_PAGE_SIZE = -1995,         // memory image: page size 0 or not a power of two
    // Firmware ciphers (model/firmware/ciphers).
    QVN_ERR_CIPHER_TEXT_SHORT = -1996,     // cipher: AES text shorter than its header or than the length it announces
    QVN_ERR_CIPHER_PADDING = -1997,        // cipher: AES padding not as written (wrong key or damaged text)
    // Firmware image parsers and patching (app/firmware/images).
    QVN_ERR_FIRMWARE_BODY = -193,          // firmware image: body malformed, truncated, or failing its checks
    QVN_ERR_HEX_LINE_TOO_LONG = -197,      // firmware image: Intel HEX record over 260 bytes
    QVN_ERR_HEX_CHECKSUM = -91,            // firmware image: Intel HEX record bytes do not sum to zero
    QVN_ERR_SHA256_FAILED = -192,          // firmware image: the SHA-256 digest could not be computed
    QVN_ERR_IMAGE_LAYOUT = -186,           // firmware image: architecture unknown, or its vector table not found
    QVN_ERR_BOOT_ARCHITECTURE = -495,      // firmware image: bootloader of an architecture that cannot be merged
    QVN_ERR_BOOT_TOO_BIG = -180,           // firmware image: bootloader larger than the boot-boot payload room
    // Programmer file manager (app/firmware/filemanager).
    QVN_ERR_PLATFORM_MISMATCH = -476,      // programming files: device and file platform ids unknown or not matching
    // Custom gauges (app/gauges).
    QVN_ERR_GAUGE_FILE_CONTENT = -32700,   // custom gauge file: not JSON, a member missing or no number, or a data type outside 0-254
    QVN_ERR_GAUGE_FOLDER = -32700,         // custom gauge folder: cannot be queried or listed
    QVN_ERR_GAUGE_FILE_NOT_REMOVED = -172, // custom gauge file: no such file, or it could not be removed
    QVN_ERR_GAUGE_FILE_NOT_WRITTEN = -171, // custom gauge file: no folder, a name that is no file name, or the write failed
    // Gateway translation engine (standards/translation).
    QVN_TR_FIELD_EMPTY = 101,               // translation: a sentence field left empty, no valid value (not a failure)
    QVN_ERR_TR_CHAIN_REFERENCE = -877,      // translation: a chained unit row does not end at the wanted reference
    QVN_ERR_TR_NOT_ENABLED = -879,          // translation: record not enabled, or an engine-instance field failed
    QVN_ERR_TR_NOTHING_TO_SEND = -882,      // translation: no field of the message carried data, or no fields
    QVN_ERR_TR_CRITICAL_FIELD = -883,       // translation: a critical field failed, or a multi-sentence count of 0
    QVN_ERR_TR_SEQUENCE_ID = -884,          // translation: multi-sentence id differs from the message's
    QVN_ERR_TR_SEQUENCE = -885,             // translation: no message assembling, or sentence number out of order
    QVN_ERR_TR_UNIT_LETTER = -887,          // translation: no unit row matches the unit letter received
    QVN_ERR_TR_FIELD_WRITTEN = -888,        // translation: sentence field already written
    QVN_ERR_TR_FIELD_POSITION = -889,       // translation: sentence field position outside the 24 fields
    QVN_ERR_TR_MALFORMED_FIELD = -890,      // translation: malformed field text, or a data type without conversion
    QVN_ERR_TR_NO_RECORD = -891,            // translation: no such record, or a multi-sentence counter missing
    QVN_ERR_TR_SHORT_FIELD = -893,          // translation: empty or too short field text
    QVN_ERR_TR_TYPE_NOT_CARRIED = -896,     // translation: data type not carried by the current sentence
    QVN_ERR_TR_PGN_NOT_BUILT = -958,        // translation: a critical field failed or no counted field succeeded
    QVN_ERR_TR_EXPANSION_FULL = -1384,      // translation: more than 6 expansion values
    QVN_ERR_TR_STREAM_TOO_LONG = -1397,     // translation: stream bytes do not fit the PGN buffer
    QVN_ERR_TR_TEXT_TOO_LONG = -1398,       // translation: sentence text longer than 100 characters
    QVN_ERR_TR_NO_KEY = -1786,              // translation: no reference value or instance for a PGN key field
    QVN_ERR_TR_ANGLE_RANGE = -1794,         // translation: angle above twice its half range
    QVN_ERR_TR_NO_TUPLE_SIZE = -1995,       // translation: multi-sentence record without tuple size
    QVN_ERR_TR_MISSING = -1998,             // translation: missing record or argument
    QVN_ERR_TR_PGN_TOO_LONG = -957,         // translation: a PGN would not fit 224 bytes
    // Device configuration (app/config).
    QVN_ERR_CFG_NOT_SUPPORTED = -1999,      // configuration: the family's document or task has no such operation
    QVN_ERR_CFG_NO_DATABASE = -2077,        // configuration: the device's family keeps no configuration database
    QVN_ERR_CFG_DOCUMENT_GONE = -198,       // configuration: the written document was closed before its write ended
    QVN_ERR_CFG_TASK_REFUSED = -2071,       // configuration: the device task thread did not take a transfer
    QVN_ERR_CFG_PCODE_RANGE = -2072,        // configuration: a P-code enable above 2 (none is sent)
    QVN_ERR_CFG_WRONG_DEVICE = -3308,       // configuration: another device than the chosen one holds its place
    // Device maintenance tasks (app/maintenance).
    QVN_ERR_TASK_EXCEPTION = -1,              // maintenance: a task stopped on an exception that carried no code
    QVN_ERR_UPDATE_BAD_VALUE = -1,            // property update: a value that is not a whole number in its field's range
    QVN_ERR_UPDATE_BAD_FIELD = -2,            // property update: installation description other than 1 or 2
    QVN_ERR_UPDATE_NOT_SENT = -1092,          // property update: the runtime or the gateway failed before an answer
    QVN_ERR_UPDATE_NOT_TAKEN = -3306,         // property update: the device reports another value than the one sent
    QVN_ERR_UPDATE_WRONG_DEVICE = -3307,      // property update: another device than the edited one answers in its place
    QVN_ERR_FW_VERSION_ZERO = -399,           // firmware run: version check asked for version 0
    QVN_ERR_FW_NO_SERIAL_NUMBER = -482,       // firmware run: the IP device reports no serial number
    QVN_ERR_FW_UNKNOWN_MODEL = -2077,         // firmware run: the model has no configuration translation type
    QVN_ERR_FW_VERSION_UNCHANGED = -2689,     // firmware run: the device still reports its old version
    QVN_ERR_FW_VERSION_UNEXPECTED = -2690,    // firmware run: the device reports neither the old nor the new version
    QVN_ERR_FW_PROGRAMMING_FAILED = -3296,    // firmware run: the programmer did not complete the programming
    QVN_ERR_FW_RUN_ACTIVE = -3297,            // firmware run: another run or transfer is under way
    QVN_ERR_FW_FILE_REFUSED = -3298,          // firmware run: a chosen file does not fit the device
    QVN_ERR_KVR_BUSY = -3301,                 // file sender: a transfer is already under way
    QVN_ERR_KVR_NAME_TOO_LONG = -3302,        // file sender: the file name does not fit the start record
    QVN_ERR_KVR_NO_LINK = -3303,              // file sender: the serial runtime has no BST link
    QVN_ERR_FW_WRONG_IP_DEVICE = -3304,       // firmware run: the host answering to the IP device's name is another device
    QVN_ERR_FW_IP_DEVICE_NO_LINK = -3305,     // firmware run: no link to the host answering to the IP device's name
    QVN_ERR_FW_RUN_CANCELLED = -3310,         // firmware run: the user stopped the programming
    QVN_ERR_FW_DEVICE_NEWER = -3311,          // firmware run: the device now runs a newer version than the one asked
    QVN_ERR_FW_WRONG_DEVICE = -3312,          // firmware run: another device than the one chosen answers on its port
    QVN_ERR_FW_DEVICE_OLDER = -3313,          // firmware run: a downgrade would write a newer version than the device runs
    // FTP client and web API client of IP devices (app/maintenance/ftp, app/maintenance/webapi).
    QVN_ERR_FTP_NOT_CONNECTED = -1998,        // FTP: no session open
    QVN_ERR_FTP_CONNECT = -3598,              // FTP: the device's server could not be reached or refused the login
    QVN_ERR_FTP_GET = -3595,                  // FTP: a file could not be downloaded
    QVN_ERR_FTP_PUT = -3596,                  // FTP: a file could not be uploaded
    QVN_ERR_FTP_REMOVE_FILE = -3587,          // FTP: a file could not be removed or renamed
    QVN_ERR_FTP_CREATE_DIRECTORY = -3585,     // FTP: a folder could not be made
    QVN_ERR_FTP_REMOVE_DIRECTORY = -3586,     // FTP: a folder could not be entered or removed
    QVN_ERR_FTP_LIST = -3584,                 // FTP: a folder listing failed
    QVN_ERR_FTP_FILE_TOO_BIG = -3571,         // FTP: a download grew past the largest such file; stopped there
    QVN_ERR_FTP_TREE_TOO_DEEP = -3572,        // FTP: a folder walk reached folders deeper than it goes
    QVN_ERR_FTP_TREE_TOO_MANY_ENTRIES = -3573, // FTP: a folder walk listed more entries than it takes
    QVN_ERR_FTP_TREE_TOO_MANY_FOLDERS = -3574, // FTP: a folder walk entered more folders than it takes
    QVN_ERR_FTP_TREE_TOO_SLOW = -3575,        // FTP: a folder walk took longer than it is given
    QVN_ERR_HTTP_OPEN = -3598,                // web API: no usable device address
    QVN_ERR_HTTP_SEND = -3593,                // web API: the request failed or the status was not 200
    QVN_ERR_HTTP_TIMEOUT = -1158,             // web API: no reply code in time
    QVN_ERR_HTTP_REPLY = -32700,              // web API: a reply that is not JSON or not the expected one
    QVN_FTP_CONNECT_FAILED_ROW = 3502,        // FTP task: log row kind of a failed connection attempt (not a failure code)
    QVN_ERR_FTP_CONFIG_REFUSED = -1,          // FTP task: the device's configuration is not downloaded for its model
    QVN_ERR_FTP_START_WAIT = -3299,           // FTP task: the device did not answer pings again in time
    QVN_ERR_FTP_TASK_EXCEPTION = -32700,      // FTP task: a transfer stopped on an exception without a code
    // New codes go above this line, grouped by the module that produces them.
};
