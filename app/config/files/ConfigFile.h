#pragma once
#include "common/json/JsonShape.h"
#include "standards/database/DBImageFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct NoCharacter_s; // LegacyCodePage.h

// A configuration file (".quoc"): the Config controller's "selected_data" reply of a document,
// without degree signs, as one length-prefixed string (ArchiveString.h) with nothing before or
// after it: in the legacy code page (LegacyCodePage.h) when the text fits it, as every file of
// the first versions did, else in the wide form (UTF-16), which holds every character. The
// program holds the text in UTF-8.

// What a configuration can hold, by what a device takes. A gateway document takes a database
// image of at most kDBStorageSize bytes (written as twice as many hexadecimal characters), and
// its tables a row per PGN or sentence such an image describes (16- and 20-byte entries), about
// a dozen values a row; an engine monitor's settings are a value per control. The largest
// configuration of any family nests 5 deep, holds about 1,500 values and takes about 45 KB. A
// file beyond these bounds is no configuration: it is refused before the JSON reader sees it,
// which descends once per level of nesting and builds a node per value, so that reading the
// largest file taken stays well under a second.
constexpr std::uint64_t kConfigFileMaxBytes = 1024u * 1024u;
constexpr int kConfigMaxNesting = 16;
constexpr std::size_t kConfigMaxValues = 32u * 1024u;
constexpr std::size_t kConfigMaxTextBytes = 2u * StandardsLib::kDBStorageSize;
// The three bounds above, as every reader of a configuration's text checks them.
CommonLib::JsonLimits_s configJsonLimits();

// True when the file name ends in ".quoc", in any case.
bool isConfigFileName(std::string_view path);

// The file's bytes for the text (narrow where the code page holds every character, wide
// otherwise), and the text of a file's bytes (either form; a byte or code unit of no character
// read as U+FFFD, noted in noCharacters when given); QVN_ERR_CFG_FILE_TRUNCATED for bytes that
// end too early.
std::string encodeConfigFile(std::string_view text);
int decodeConfigFile(
    std::string_view bytes, std::string& text, std::vector<NoCharacter_s>* noCharacters = nullptr);

// Reads a configuration file. QVN_ERR_CFG_FILE_NOT_QUOC for another name,
// QVN_ERR_FILE_CANNOT_OPEN, QVN_ERR_CFG_FILE_NOT_REGULAR for a folder or device,
// QVN_ERR_FILE_TOO_BIG above kConfigFileMaxBytes, or the decoding's code; text is then empty.
int readConfigFile(const std::string& path, std::string& text, std::vector<NoCharacter_s>* noCharacters = nullptr);

// What to tell the user of the bytes or code units of no character that a file's text held: how
// many, the first and its line, what stands in their place; empty when there are none.
std::string noCharactersText(const std::string& text, const std::vector<NoCharacter_s>& noCharacters);

// Writes the file through a new file beside it that then takes its name, so that a failed save
// leaves the file that was there as it was. QVN_ERR_CFG_FILE_NOT_WRITTEN on failure, with errno
// giving what the system said.
int writeConfigFile(const std::string& path, std::string_view text);

// What to tell the user about a code of the two calls above or of readConfigFileModel, with what
// the reading found or the system said of a write (why) where there is something to tell. The
// path is shown as a box holds it, shortened in its middle beyond kShownPathLength characters.
inline constexpr std::size_t kShownPathLength = 160;
std::string configFileErrorText(int code, const std::string& path, const std::string& why = {});
